// Compiled into each AAX module: the registration entry's description, the VST3 module entries and
// the timer pump. The product supplies AAXWrapper_GetEffectValues and GetPluginFactory.
#include "AAXWrapper_ModuleEntry.h"

#include "AAXWrapper_Description.h"
#include "AAXWrapper_Module.h"

#include "AAX_Exports.h"

#include "vst3/ModuleEntry.h"
#include "vst3/TimerRunLoop.h"

AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
    return GetEffectDescriptions(collection, AAXWrapper_GetEffectValues());
}

SMTG_EXPORT_SYMBOL bool InitDll()
{
    AAXWrapper_StoreModuleHandle();
    return true;
}

SMTG_EXPORT_SYMBOL bool ExitDll()
{
    return true;
}

AAXWRAPPER_EXPORT void AAXWrapper_AdvanceTimers(uint32_t milliseconds)
{
    // The host's main loop calls this: a tick that throws (memory running out, as a rule) ends the call
    // instead of reaching the host, and the ticks still due fire on the next one.
    try
    {
        const AAXWrapper_WindowClock windowClock = AAXWrapper_GetWindowClock();
        if (!windowClock)
        {
            Steinberg::TimerRunLoop::current().advance(milliseconds);
            return;
        }
        // One millisecond at a time, so that the timers and the window timers fire in the order their
        // times fall (a meter message before the redraw of the same instant).
        for (uint32_t ms = 0; ms < milliseconds; ++ms)
        {
            Steinberg::TimerRunLoop::current().advance(1);
            windowClock(1);
        }
    }
    catch (...)
    {
    }
}
