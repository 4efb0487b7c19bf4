/*
 * Holds up getaddrinfo calls for one host name across the whole process: getaddrinfo is defined
 * here, and every other name is forwarded to the next definition, found with dlsym(RTLD_NEXT). A
 * single Hold, guarded by its mutex, carries the held name, a deadline and a count of lookups
 * begun. HeldLookup's constructor fills it and waitUntilBegun waits on the count. The destructor
 * clears the name and wakes any held lookup, which then answers EAI_NONAME.
 */
#include "HeldLookup.h"

#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <netdb.h>

namespace analyticsTest
{
namespace
{
struct Hold
{
    std::mutex lock;
    std::condition_variable changed;
    std::string name; // empty: nothing held
    std::chrono::steady_clock::time_point releasedBy;
    int begun = 0;
};

Hold& hold()
{
    // A function-local static, built on first use, so a lookup made before any HeldLookup exists
    // still finds it.
    static Hold shared;
    return shared;
}

using GetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
} // namespace

HeldLookup::HeldLookup(std::string name, std::chrono::milliseconds longest)
{
    auto& shared = hold();
    const std::lock_guard<std::mutex> guard(shared.lock);
    shared.name = std::move(name);
    shared.releasedBy = std::chrono::steady_clock::now() + longest;
    shared.begun = 0;
}

HeldLookup::~HeldLookup()
{
    auto& shared = hold();
    {
        const std::lock_guard<std::mutex> guard(shared.lock);
        shared.name.clear();
    }
    shared.changed.notify_all();
}

bool HeldLookup::waitUntilBegun(std::chrono::milliseconds timeout) const
{
    auto& shared = hold();
    std::unique_lock<std::mutex> guard(shared.lock);
    return shared.changed.wait_for(guard, timeout, [&] { return shared.begun > 0; });
}
} // namespace analyticsTest

// In place of the C library's, for every caller in the process (libcurl's resolver thread among them).
extern "C" __attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service,
                                                                  const addrinfo* hints, addrinfo** result)
{
    auto& shared = analyticsTest::hold();
    {
        std::unique_lock<std::mutex> guard(shared.lock);
        if (node != nullptr && !shared.name.empty() && shared.name == node)
        {
            // Copied so that a held lookup ends when the name is cleared or replaced, or at the
            // deadline, whichever comes first.
            const std::string held = shared.name;
            ++shared.begun;
            shared.changed.notify_all();
            shared.changed.wait_until(guard, shared.releasedBy, [&] { return shared.name != held; });
            return EAI_NONAME;
        }
    }
    static const auto real = reinterpret_cast<analyticsTest::GetAddrInfo>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, result);
}
