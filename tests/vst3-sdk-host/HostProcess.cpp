/*
 * Starts a program with fork and execve, giving it its own HOME, extra environment variables and
 * an optional file-size limit. Its standard output and error share one pipe, which poll drains
 * without blocking. A second close-on-exec pipe carries the child's errno back if setup or exec
 * fails; the constructor reads that pipe until it gets an error or end-of-file. A successful exec
 * closes the write end, so end-of-file means the program started. finish drains the output pipe
 * one last time and records the exit code.
 */
#include "HostProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ardix::sdkhost
{
namespace
{
// Takes the text before the first '='; a string with no '=' is its own name.
std::string nameOf(const std::string& variable)
{
    return variable.substr(0, variable.find('='));
}

/** HOME and the settings' variables first, then the variables of this process that they do not replace. */
std::vector<std::string> environmentFor(const HostProcess::Settings& settings)
{
    std::vector<std::string> variables{"HOME=" + settings.home};
    variables.insert(variables.end(), settings.environment.begin(), settings.environment.end());
    // Drops any inherited variable that a given one has the same name as, so the parent's HOME
    // never reaches the child.
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string inherited(*variable);
        bool replaced = false;
        for (const auto& given : variables)
            replaced = replaced || nameOf(given) == nameOf(inherited);
        if (!replaced)
            variables.push_back(inherited);
    }
    return variables;
}

// The pointers point into the strings in `words`, so those strings must outlive the pointers and
// stay unchanged; execve needs the trailing null.
std::vector<char*> pointersTo(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (auto& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}
} // namespace

HostProcess::HostProcess(const std::vector<std::string>& arguments, const Settings& settings)
{
    // The child reports on `failure` when it cannot start the program; a successful exec closes it.
    int outputEnds[2];
    int failureEnds[2];
    // O_CLOEXEC keeps both pipes out of the started program; for the failure pipe, this is what
    // closes the write end on a successful exec.
    if (::pipe2(outputEnds, O_CLOEXEC) != 0)
    {
        output = "cannot make a pipe\n";
        finish(-1);
        return;
    }
    if (::pipe2(failureEnds, O_CLOEXEC) != 0)
    {
        ::close(outputEnds[0]);
        ::close(outputEnds[1]);
        output = "cannot make a pipe\n";
        finish(-1);
        return;
    }

    // Everything the child needs is made here: between fork and exec it may only make calls that are
    // async-signal-safe, as this process has other threads, whose locks nobody in the child would release.
    auto words = arguments;
    auto environment = environmentFor(settings);
    const auto argv = pointersTo(words);
    const auto envp = pointersTo(environment);
    // Soft and hard limits are set to the same value, so the child cannot raise its own limit.
    rlimit fileSize{};
    if (settings.fileSizeLimit)
        fileSize.rlim_cur = fileSize.rlim_max = static_cast<rlim_t>(*settings.fileSizeLimit);
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);

    pid = ::fork();
    if (pid == 0)
    {
        ::dup2(outputEnds[1], STDOUT_FILENO);
        ::dup2(outputEnds[1], STDERR_FILENO);
        // A write past the limit is then short, and the next fails with EFBIG, instead of a signal.
        if (settings.fileSizeLimit &&
            (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0 || ::sigaction(SIGXFSZ, &ignore, nullptr) != 0))
        {
            // Any errno from setrlimit or sigaction is reported like an exec failure, and the
            // child ends with 127.
            const int error = errno;
            [[maybe_unused]] const auto written = ::write(failureEnds[1], &error, sizeof error);
            ::_exit(127);
        }
        ::execve(argv[0], argv.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] const auto written = ::write(failureEnds[1], &error, sizeof error);
        ::_exit(127);
    }

    // errno is saved before the closes below can change it; it only matters when fork returned -1.
    const int forkError = errno;
    ::close(outputEnds[1]);
    ::close(failureEnds[1]);
    // Non-blocking, so readOutput returns when the pipe is empty instead of waiting for more
    // output.
    outputPipe = outputEnds[0];
    ::fcntl(outputPipe, F_SETFL, O_NONBLOCK);
    int failure = pid < 0 ? forkError : 0;
    if (pid > 0)
    {
        ssize_t got = 0;
        // Retries if a signal interrupts the read; the read blocks until the child writes an errno
        // or the exec closes the pipe.
        while ((got = ::read(failureEnds[0], &failure, sizeof failure)) < 0 && errno == EINTR)
        {
        }
        // A short read, including 0 bytes at end-of-file after a successful exec, counts as a
        // start.
        if (got != static_cast<ssize_t>(sizeof failure))
            failure = 0;
    }
    ::close(failureEnds[0]);
    if (failure != 0)
    {
        // Reaps the child that exited with 127, so it does not stay behind as a zombie.
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
        pid = -1;
        // For example: "cannot start /bin/x: No such file or directory".
        output = std::string("cannot start ") + argv[0] + ": " + std::strerror(failure) + "\n";
        finish(-1);
    }
}

HostProcess::~HostProcess()
{
    // A process that never started has pid -1 and is skipped; one still running is killed and
    // reaped.
    if (!ended && pid > 0)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    if (outputPipe >= 0)
        ::close(outputPipe);
}

bool HostProcess::poll(std::chrono::milliseconds timeLimit)
{
    if (ended)
        return true;
    readOutput();
    int status = 0;
    // WNOHANG returns at once; only a result equal to pid means the child has ended. The time
    // limit counts from construction.
    if (::waitpid(pid, &status, WNOHANG) == pid)
        finish(status);
    else if (std::chrono::steady_clock::now() - started >= timeLimit)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        // Killed at the limit, the process ends with exit code -1 through finish(-1).
        killed = true;
        finish(-1);
    }
    return ended;
}

void HostProcess::readOutput()
{
    char buffer[4096];
    ssize_t got = 0;
    // Reads until end-of-file or an empty pipe; an EINTR is retried instead of ending the loop.
    while ((got = ::read(outputPipe, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            output.append(buffer, static_cast<size_t>(got));
}

void HostProcess::finish(int status)
{
    if (outputPipe >= 0)
        readOutput();
    // A status of -1, or death by signal, gives -1; exit(3) gives 3.
    exitCode = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended = true;
}
} // namespace ardix::sdkhost
