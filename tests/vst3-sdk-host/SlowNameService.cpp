// A name service that holds up the lookup of one host name, for a host process started with this library
// in LD_PRELOAD: no root and no network needed. Every other name goes to the real getaddrinfo.
//
//   ARDIX_SLOW_LOOKUP_NAME   the name held up
//   ARDIX_SLOW_LOOKUP_ANSWER never | no-such-name | loopback (127.0.0.1, at the port asked for)
//   ARDIX_SLOW_LOOKUP_DELAY  milliseconds before the answer
//   ARDIX_SLOW_LOOKUP_MARKS  a folder where "lookup-began" is made as the lookup starts and
//                            "lookup-answered" just before the answer returns
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <string>
#include <unistd.h>

namespace
{
using GetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

GetAddrInfo realGetAddrInfo()
{
    static const auto real = reinterpret_cast<GetAddrInfo>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return real;
}

void mark(const char* name)
{
    const char* folder = std::getenv("ARDIX_SLOW_LOOKUP_MARKS");
    if (folder == nullptr)
        return;
    const auto path = std::string(folder) + "/" + name;
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file >= 0)
        ::close(file);
}

void sleepFor(long milliseconds)
{
    timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR)
    {
    }
}
} // namespace

extern "C" __attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service,
                                                                  const addrinfo* hints, addrinfo** result)
{
    const char* heldUp = std::getenv("ARDIX_SLOW_LOOKUP_NAME");
    if (node == nullptr || heldUp == nullptr || std::strcmp(node, heldUp) != 0)
        return realGetAddrInfo()(node, service, hints, result);

    mark("lookup-began");
    const char* answer = std::getenv("ARDIX_SLOW_LOOKUP_ANSWER");
    if (answer == nullptr || std::strcmp(answer, "never") == 0)
        for (;;)
            ::pause();

    const char* delay = std::getenv("ARDIX_SLOW_LOOKUP_DELAY");
    sleepFor(delay != nullptr ? std::atol(delay) : 0);
    mark("lookup-answered");
    if (std::strcmp(answer, "loopback") != 0)
        return EAI_NONAME;
    // A numeric address: the real function answers it without asking any name server.
    addrinfo numeric{};
    if (hints != nullptr)
        numeric = *hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    return realGetAddrInfo()("127.0.0.1", service, &numeric, result);
}
