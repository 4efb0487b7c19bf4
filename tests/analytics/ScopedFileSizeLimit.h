#pragma once

#include <csignal>
#include <sys/resource.h>

namespace analyticsTest
{
/** A disk that fills, without root: files of this process cannot grow past `bytes` for the object's
    life. With SIGXFSZ ignored, a write that crosses the limit is short and the next one fails with
    EFBIG, as on a full disk (where it is ENOSPC). The limit is the whole process's: nothing else may
    write files meanwhile. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore
        {
        };
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &previousAction);
        ::getrlimit(RLIMIT_FSIZE, &previousLimit);
        auto limited = previousLimit;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }

    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previousLimit);
        ::sigaction(SIGXFSZ, &previousAction, nullptr);
    }

    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    struct sigaction previousAction
    {
    };
    struct rlimit previousLimit
    {
    };
};
} // namespace analyticsTest
