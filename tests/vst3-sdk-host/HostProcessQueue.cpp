/*
 * Starts jobs in their given order, keeping at most maximumRunning of them alive at once. waitFor
 * repeatedly starts whatever fits, polls every started process and sleeps 5 ms, until the
 * requested job has ended. Waiting for a later job therefore runs the earlier ones first.
 */
#include "HostProcessQueue.h"

#include <thread>

namespace ardix::sdkhost
{
HostProcessQueue::HostProcessQueue(std::vector<Job> jobsToRun, size_t maximum,
                                   std::chrono::milliseconds limit)
    : jobs(std::move(jobsToRun)), processes(jobs.size()), maximumRunning(maximum), timeLimit(limit)
{
}

const HostProcess& HostProcessQueue::waitFor(size_t index)
{
    for (;;)
    {
        startWhatFits();
        for (auto& process : processes)
            if (process != nullptr)
                process->poll(timeLimit);
        // The job's slot stays null until its turn to start comes.
        if (processes[index] != nullptr && processes[index]->hasEnded())
            return *processes[index];
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void HostProcessQueue::startWhatFits()
{
    size_t running = 0;
    for (const auto& process : processes)
        running += process != nullptr && !process->hasEnded() ? 1 : 0;
    // For example, with a maximum of 4 and 3 processes still running, one more job starts on this
    // pass.
    for (; running < maximumRunning && nextToStart < jobs.size(); ++running, ++nextToStart)
    {
        const auto& job = jobs[nextToStart];
        processes[nextToStart] = std::make_unique<HostProcess>(
            job.arguments, HostProcess::Settings{job.home, job.environment, job.fileSizeLimit});
    }
}
} // namespace ardix::sdkhost
