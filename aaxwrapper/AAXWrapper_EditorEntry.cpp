// Compiled into each AAX module: the host side of the module's stand-in window system, and its clock,
// which AAXWrapper_AdvanceTimers moves with the timers.
#include "AAXWrapper_Module.h"
#include "AAXWrapper_ModuleEntry.h"

#include "W32TestDriver.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

namespace
{
std::mutex hostWindowsLock;
std::set<w32test::HostWindow*>& HostWindows()
{
    static std::set<w32test::HostWindow*> windows;
    return windows;
}

void AdvanceWindowClock(uint32_t milliseconds)
{
    w32test::Advance(milliseconds);
}

// Registered while the module is loaded.
struct WindowClockRegistration
{
    WindowClockRegistration() { AAXWrapper_SetWindowClock(AdvanceWindowClock); }
    ~WindowClockRegistration() { AAXWrapper_SetWindowClock(nullptr); }
} windowClockRegistration;

w32test::HostWindow* Find(void* window)
{
    for (w32test::HostWindow* host : HostWindows())
    {
        if (host->Handle() == static_cast<HWND>(window))
            return host;
    }
    return nullptr;
}
} // namespace

// The host calls these: opening and reading a window answer null or false when memory runs out, they
// throw nothing at the host.

AAXWRAPPER_EXPORT void* AAXWrapper_OpenHostWindow(int32_t width, int32_t height)
try
{
    if (width <= 0 || height <= 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(hostWindowsLock);
    auto host = std::make_unique<w32test::HostWindow>(0, 0, width, height);
    if (!host->Handle())
        return nullptr;
    void* handle = host->Handle();
    HostWindows().insert(host.get());
    host.release();
    return handle;
}
catch (...)
{
    return nullptr;
}

AAXWRAPPER_EXPORT void AAXWrapper_CloseHostWindow(void* window)
{
    std::lock_guard<std::mutex> guard(hostWindowsLock);
    if (w32test::HostWindow* host = Find(window))
    {
        HostWindows().erase(host);
        delete host;
    }
}

AAXWRAPPER_EXPORT bool AAXWrapper_ReadHostWindow(void* window, uint32_t* pixels, int32_t width,
                                                 int32_t height)
try
{
    std::lock_guard<std::mutex> guard(hostWindowsLock);
    if (!pixels || !Find(window))
        return false;
    const w32test::Screen screen = w32test::ReadComposedScreen(static_cast<HWND>(window));
    if (screen.width != width || screen.height != height)
        return false;
    std::copy(screen.pixels.begin(), screen.pixels.end(), pixels);
    return true;
}
catch (...)
{
    return false;
}
