#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ardix::sdkhost
{
/** A host program running as a child process with a HOME of its own, its standard output and error
    collected together. Polled rather than waited for, so that a caller can keep several going and kill
    one that outlives its time limit. */
class HostProcess
{
public:
    struct Settings
    {
        std::string home;
        /** "NAME=value" each, added to the environment (LD_PRELOAD, say), replacing a variable of the
            same name. */
        std::vector<std::string> environment;
        /** The most the child may write into a file (RLIMIT_FSIZE): a write past it is short and the next
            one fails with EFBIG, as on a full disk (SIGXFSZ is ignored in the child). None: no limit. */
        std::optional<off_t> fileSizeLimit;
    };

    /** Starts `arguments` (the program first) with HOME set to `settings.home`. */
    HostProcess(const std::vector<std::string>& arguments, const Settings& settings);
    /** Kills the process if it still runs. */
    ~HostProcess();

    /** Collects what the process printed; kills it once it has run for `timeLimit`. True once it ended. */
    bool poll(std::chrono::milliseconds timeLimit);

    bool hasEnded() const { return ended; }
    /** The process was killed at its time limit. */
    bool wasKilled() const { return killed; }
    /** The exit code, or -1 when the process did not start, died of a signal or was killed. */
    int getExitCode() const { return exitCode; }
    const std::string& getOutput() const { return output; }

    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

private:
    void readOutput();
    void finish(int status);

    pid_t pid = -1;
    int outputPipe = -1;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool ended = false;
    bool killed = false;
    int exitCode = -1;
    std::string output;
};
} // namespace ardix::sdkhost
