#pragma once

// What the tables of vst3-teardown-host runs share: the bounds a step is held to, the step lines the
// host prints, and a fixture that runs the selected cases a few at a time, each in a process of its own.
#include "CountlyDestination.h"
#include "HostProcessQueue.h"
#include "StoredConsent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace ardix::sdkhost
{
// While another instance keeps JUCE going, a step has nothing to wait for: it takes a millisecond or
// two, and a loaded two-core machine may hold a process back a few hundred more. A wait for the
// analytics' stop, the network or a folder held by another process shows as most of a second or more.
constexpr auto boundWhileAnotherLives = std::chrono::milliseconds(500);
// The module's last instance waits for the analytics to stop; the rest is a margin for a busy machine.
// A hang shows as seconds.
constexpr auto boundForTheLastInstance =
    std::chrono::milliseconds(quorindal::analytics::CountlyDestination::stopBudgetMilliseconds) +
    std::chrono::milliseconds(550);
// A case that returns takes well under a second; one still running by now hangs.
constexpr auto timeLimit = std::chrono::seconds(10);
// Few enough that a hung host, which spins, leaves the others their time on a two-core machine.
constexpr size_t hostsAtATime = 4;

/** A shipped plug-in, as the tables name it; a table's target knows where its bundle is. */
struct Product
{
    const char* name;
    const char* id;
    const char* bundle;
};

inline const Product products[] = {{"Tolvan EQ", "TolvanEq", TOLVAN_EQ_BUNDLE},
                                   {"Corvane Compressor", "CorvaneCompressor", CORVANE_COMPRESSOR_BUNDLE}};

/** A teardown order, as the tables name it. */
struct Order
{
    const char* word; // as the host programs take it
    const char* name;
    const char* id;
};

inline const Order orders[] = {
    {"terminate-both-first", "both terminated first", "BothTerminatedFirst"},
    {"component-released-first", "component released first", "ComponentReleasedFirst"},
    {"controller-terminated-first", "controller terminated first", "ControllerTerminatedFirst"},
    {"controller-released-first", "controller released first", "ControllerReleasedFirst"},
};

/** Where a case's host finds its analytics: under the HOME of its own that caseHome() makes. */
constexpr char analyticsFolderInHome[] = ".config/Quorindal/Ardix Plug-In Suite/Analytics";

/** A HOME of its own for the case `id`, in the test process's HOME, with the user's consent to the
    analytics stored there when `consent`. */
inline juce::File caseHome(const std::string& id, bool consent)
{
    const auto home = juce::File(std::getenv("HOME")).getChildFile(id);
    home.createDirectory();
    if (consent)
        analyticsTest::writeStoredConsent(home.getChildFile(analyticsFolderInHome), true);
    return home;
}

struct Step
{
    std::string instance; // "measured", "other" or "module"; in two products: "first", "second" and so on
    std::string name;
    double milliseconds;
};

/** The steps a host printed. The plug-in logs to the same pipe, and a message whose line it has not
    ended yet may stand before a step on its line: a step is looked for at the end of each line (only
    there, as the matcher recurses once per character and a message can be long). */
inline std::vector<Step> stepsPrinted(const std::string& output)
{
    static const std::regex step(
        R"((measured|other|module|first|second|another-second|first-again) (\S+) ([0-9.]+) ms$)");
    constexpr size_t longestStep = 100;
    std::vector<Step> steps;
    std::istringstream lines(output);
    std::smatch match;
    for (std::string text; std::getline(lines, text);)
        if (const auto end = text.substr(text.size() > longestStep ? text.size() - longestStep : 0);
            std::regex_search(end, match, step))
            steps.push_back({match[1], match[2], std::stod(match[3])});
    return steps;
}

/** The host was not killed, exited 0 and timed every step: six an instance (its making and five of
    teardown), then the module's exit and unload. */
inline testing::AssertionResult returnedFromEveryStep(const HostProcess& host, bool anotherLivesOn)
{
    if (host.wasKilled())
        return testing::AssertionFailure()
               << "hangs, killed after " << std::chrono::seconds(timeLimit).count()
               << " s. Steps that returned:\n"
               << host.getOutput();
    if (host.getExitCode() != 0)
        return testing::AssertionFailure()
               << "the host failed, "
               << (host.getExitCode() < 0 ? "died of a signal"
                                          : "exit code " + std::to_string(host.getExitCode()))
               << ":\n"
               << host.getOutput();
    const auto steps = stepsPrinted(host.getOutput()).size();
    if (steps != (anotherLivesOn ? 14u : 8u))
        return testing::AssertionFailure() << steps << " steps timed:\n" << host.getOutput();
    return testing::AssertionSuccess();
}

/** Each step within its bound: the measured instance's steps while another lives on (its making
    included) have nothing to wait for; the others may wait for the analytics to stop, or for JUCE to
    start as the module's first instance is made. */
inline void expectStepsWithinBounds(const HostProcess& host, bool anotherLivesOn, const std::string& caseName)
{
    for (const auto& step : stepsPrinted(host.getOutput()))
    {
        const auto bound =
            step.instance == "measured" && anotherLivesOn ? boundWhileAnotherLives : boundForTheLastInstance;
        EXPECT_LE(step.milliseconds, static_cast<double>(bound.count()))
            << caseName << ": " << step.instance << " " << step.name << " took " << step.milliseconds
            << " ms\n"
            << host.getOutput();
    }
}

/** A table of host runs. The cases this run selected go to one queue when the suite starts, so that
    they run a few at a time while the tests wait for theirs in turn. A `Case` has id(), the last part
    of its test's name, and job(), which also lays out the HOME it runs in; `allCases` lists them. */
template <typename Case, std::vector<Case> (*allCases)()>
class HostRunTable : public testing::TestWithParam<Case>
{
protected:
    static void SetUpTestSuite()
    {
        std::map<std::string, Case> byId;
        for (const auto& row : allCases())
            byId.emplace(row.id(), row);
        std::vector<HostProcessQueue::Job> jobs;
        const auto* suite = testing::UnitTest::GetInstance()->current_test_suite();
        for (int i = 0; i < suite->total_test_count(); ++i)
        {
            const auto* test = suite->GetTestInfo(i);
            const std::string name = test->name();
            const auto found = byId.find(name.substr(name.rfind('/') + 1));
            if (test->should_run() && found != byId.end())
            {
                queueIndex[found->first] = jobs.size();
                jobs.push_back(found->second.job());
            }
        }
        queue = std::make_unique<HostProcessQueue>(std::move(jobs), hostsAtATime, timeLimit);
    }

    static void TearDownTestSuite()
    {
        queue.reset();
        queueIndex.clear();
    }

    static const HostProcess& runOf(const Case& row) { return queue->waitFor(queueIndex.at(row.id())); }

private:
    static inline std::unique_ptr<HostProcessQueue> queue;
    static inline std::map<std::string, size_t> queueIndex;
};
} // namespace ardix::sdkhost
