#include "AAXWrapper_Module.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

namespace
{
std::once_flag stored;
std::atomic<void*> moduleBase{nullptr};
std::string modulePath;
std::atomic<AAXWrapper_WindowClock> windowClock{nullptr};
} // namespace

void AAXWrapper_StoreModuleHandle()
{
    std::call_once(stored,
                   []
                   {
                       Dl_info info{};
                       if (dladdr(reinterpret_cast<void*>(&AAXWrapper_StoreModuleHandle), &info) == 0)
                           return;
                       modulePath = info.dli_fname ? info.dli_fname : "";
                       moduleBase.store(info.dli_fbase, std::memory_order_release);
                   });
}

void* AAXWrapper_GetModuleHandle()
{
    return moduleBase.load(std::memory_order_acquire);
}

const char* AAXWrapper_GetModulePath()
{
    return AAXWrapper_GetModuleHandle() ? modulePath.c_str() : "";
}

void AAXWrapper_SetWindowClock(AAXWrapper_WindowClock clock)
{
    windowClock.store(clock, std::memory_order_release);
}

AAXWrapper_WindowClock AAXWrapper_GetWindowClock()
{
    return windowClock.load(std::memory_order_acquire);
}
