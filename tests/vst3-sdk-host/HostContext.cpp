/*
 * Implements the host application interface handed to a plug-in's component and controller. It
 * reports a fixed name, creates no objects, and counts references without ever deleting itself.
 */
#include "HostContext.h"

namespace ardix::sdkhost
{
using namespace Steinberg;

tresult PLUGIN_API HostContext::getName(Vst::String128 name)
{
    static constexpr char hostName[] = "Ardix VST3 SDK Host";
    // sizeof includes the terminating zero, so all 20 characters are copied, well within the 128
    // that String128 holds.
    for (size_t i = 0; i < sizeof hostName; ++i)
        name[i] = static_cast<Vst::TChar>(hostName[i]);
    return kResultOk;
}

// No message or attribute list: JUCE's component and controller in one module connect directly.
tresult PLUGIN_API HostContext::createInstance(TUID, TUID, void** object)
{
    *object = nullptr;
    return kNotImplemented;
}

tresult PLUGIN_API HostContext::queryInterface(const TUID interfaceId, void** object)
{
    // Both interface ids get the same pointer, and each successful query adds a reference.
    if (FUnknownPrivate::iidEqual(interfaceId, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(interfaceId, Vst::IHostApplication::iid))
    {
        addRef();
        *object = static_cast<Vst::IHostApplication*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API HostContext::addRef()
{
    return static_cast<uint32>(++references);
}

uint32 PLUGIN_API HostContext::release()
{
    // Reaching zero deletes nothing, because the host owns this object.
    return static_cast<uint32>(--references);
}
} // namespace ardix::sdkhost
