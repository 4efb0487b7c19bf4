#include "HostProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ardix::sdkhost
{
namespace
{
std::vector<std::string> environmentWithHome(const std::string& home)
{
    std::vector<std::string> variables{"HOME=" + home};
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp(*variable, "HOME=", 5) != 0)
            variables.emplace_back(*variable);
    return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (auto& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}
} // namespace

HostProcess::HostProcess(const std::vector<std::string>& arguments, const std::string& home)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        output = "cannot make a pipe\n";
        finish(-1);
        return;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);

    auto words = arguments;
    auto environment = environmentWithHome(home);
    const auto argv = pointersTo(words);
    const auto envp = pointersTo(environment);
    const int failure = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    outputPipe = pipeEnds[0];
    ::fcntl(outputPipe, F_SETFL, O_NONBLOCK);
    if (failure != 0)
    {
        pid = -1;
        output = std::string("cannot start ") + argv[0] + ": " + std::strerror(failure) + "\n";
        finish(-1);
    }
}

HostProcess::~HostProcess()
{
    if (!ended)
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
    if (::waitpid(pid, &status, WNOHANG) == pid)
        finish(status);
    else if (std::chrono::steady_clock::now() - started >= timeLimit)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        killed = true;
        finish(-1);
    }
    return ended;
}

void HostProcess::readOutput()
{
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(outputPipe, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            output.append(buffer, static_cast<size_t>(got));
}

void HostProcess::finish(int status)
{
    if (outputPipe >= 0)
        readOutput();
    exitCode = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended = true;
}
} // namespace ardix::sdkhost
