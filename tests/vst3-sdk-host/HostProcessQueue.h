#pragma once

#include "HostProcess.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ardix::sdkhost
{
/** Runs host processes a few at a time, in the order given: while a caller waits for one, the next
    ones run too. A process still running at the time limit is killed. */
class HostProcessQueue
{
public:
    struct Job
    {
        std::vector<std::string> arguments; // the program first
        std::string home;
        std::vector<std::string> environment = {}; // "NAME=value" each, see HostProcess::Settings
        std::optional<off_t> fileSizeLimit = {};
    };

    HostProcessQueue(std::vector<Job> jobs, size_t maximumRunning, std::chrono::milliseconds timeLimit);

    /** Blocks until job `index` has ended or was killed. */
    const HostProcess& waitFor(size_t index);

private:
    void startWhatFits();

    std::vector<Job> jobs;
    std::vector<std::unique_ptr<HostProcess>> processes; // by job, null until started
    size_t maximumRunning;
    std::chrono::milliseconds timeLimit;
    size_t nextToStart = 0;
};
} // namespace ardix::sdkhost
