#include "AAXWrapper_Module.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace
{
std::once_flag stored;
std::atomic<void*> moduleBase{nullptr};
// The loader's own text, kept while the library is loaded: storing the handle allocates nothing, so
// InitDll and the creation procedures cannot run out of memory here.
const char* modulePath = "";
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
    return AAXWrapper_GetModuleHandle() ? modulePath : "";
}

void AAXWrapper_SetWindowClock(AAXWrapper_WindowClock clock)
{
    windowClock.store(clock, std::memory_order_release);
}

AAXWrapper_WindowClock AAXWrapper_GetWindowClock()
{
    return windowClock.load(std::memory_order_acquire);
}
