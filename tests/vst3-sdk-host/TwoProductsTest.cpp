// Both shipped plug-ins in one host process: the EQ torn down, exited and unloaded while a compressor
// lives, the compressor used on, then the EQ loaded again. Each module must run its own code to the end,
// whether the host loads it with RTLD_LOCAL or RTLD_GLOBAL. Every case runs vst3-two-products-host in a
// process of its own, with a HOME of its own, and kills it at a time limit, so that a crash or a hang fails
// its case instead of the test run.
#include "HostProcessQueue.h"
#include "StepBounds.h"
#include "StoredConsent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

namespace
{
using ardix::sdkhost::HostProcess;
using ardix::sdkhost::HostProcessQueue;
using namespace ardix::sdkhost::stepBounds;

struct TwoProductsCase
{
    bool global;
    bool consent;

    std::string name() const
    {
        return std::string(global ? "RTLD_GLOBAL" : "RTLD_LOCAL") +
               (consent ? ", consent granted" : ", no consent stored");
    }

    std::string id() const
    {
        return std::string(global ? "Global" : "Local") + (consent ? "_ConsentGranted" : "_NoConsent");
    }

    HostProcessQueue::Job job() const
    {
        const auto home = juce::File(std::getenv("HOME")).getChildFile(id());
        home.createDirectory();
        if (consent)
            analyticsTest::writeStoredConsent(
                home.getChildFile(".config/Quorindal/Ardix Plug-In Suite/Analytics"), true);
        return {{TWO_PRODUCTS_HOST, TOLVAN_EQ_BUNDLE, CORVANE_COMPRESSOR_BUNDLE, global ? "global" : "local"},
                home.getFullPathName().toStdString()};
    }
};

// GoogleTest names a failed case's parameter with this.
void PrintTo(const TwoProductsCase& row, std::ostream* out)
{
    *out << row.name();
}

const TwoProductsCase cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};

struct Step
{
    std::string line; // "<subject> <step>"
    double milliseconds;
};

std::vector<Step> stepsPrinted(const std::string& output)
{
    static const std::regex line(R"(^(\S+ \S+) ([0-9.]+) ms$)");
    std::vector<Step> steps;
    std::istringstream lines(output);
    std::smatch match;
    for (std::string text; std::getline(lines, text);)
        if (std::regex_match(text, match, line))
            steps.push_back({match[1], std::stod(match[2])});
    return steps;
}

std::vector<std::string> expectedSteps()
{
    const auto tornDown = [](const std::string& subject)
    {
        std::vector<std::string> steps;
        for (const char* step : {"disconnect", "terminate-component", "terminate-controller",
                                 "release-component", "release-controller"})
            steps.push_back(subject + " " + step);
        return steps;
    };
    std::vector<std::vector<std::string>> parts{
        {"first load", "second load", "first make", "second make"},
        tornDown("first"),
        {"first exit", "first unload", "another-second make"},
        tornDown("another-second"),
        tornDown("second"),
        {"second exit", "second unload", "first-again load", "first-again make"},
        tornDown("first-again"),
        {"first-again exit", "first-again unload"}};
    std::vector<std::string> steps;
    for (const auto& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

class TwoProductsTest : public testing::TestWithParam<TwoProductsCase>
{
protected:
    // The cases this run selected (CTest runs one a process) go to one queue, a few at a time.
    static void SetUpTestSuite()
    {
        std::vector<HostProcessQueue::Job> jobs;
        const auto* suite = testing::UnitTest::GetInstance()->current_test_suite();
        for (int i = 0; i < suite->total_test_count(); ++i)
        {
            const auto* test = suite->GetTestInfo(i);
            const std::string name = test->name();
            for (const auto& row : cases)
                if (test->should_run() && name.substr(name.rfind('/') + 1) == row.id())
                {
                    queueIndex[row.id()] = jobs.size();
                    jobs.push_back(row.job());
                }
        }
        queue = std::make_unique<HostProcessQueue>(std::move(jobs), hostsAtATime, timeLimit);
    }

    static void TearDownTestSuite()
    {
        queue.reset();
        queueIndex.clear();
    }

    static const HostProcess& runOf(const TwoProductsCase& row)
    {
        return queue->waitFor(queueIndex.at(row.id()));
    }

    static inline std::unique_ptr<HostProcessQueue> queue;
    static inline std::map<std::string, size_t> queueIndex;
};

TEST_P(TwoProductsTest, EachModuleRunsItsOwnCodeToTheEnd)
{
    const auto& row = GetParam();
    const auto& host = runOf(row);
    ASSERT_FALSE(host.wasKilled()) << row.name() << ": hangs, killed after "
                                   << std::chrono::seconds(timeLimit).count() << " s. Steps that returned:\n"
                                   << host.getOutput();
    ASSERT_EQ(host.getExitCode(), 0) << row.name() << ": the host failed or crashed. Steps that returned:\n"
                                     << host.getOutput();

    const auto steps = stepsPrinted(host.getOutput());
    std::vector<std::string> names;
    for (const auto& step : steps)
        names.push_back(step.line);
    ASSERT_EQ(names, expectedSteps()) << row.name() << ":\n" << host.getOutput();
    for (const auto& step : steps)
    {
        // The second module's other instance is made and torn down while its first lives.
        const bool anotherLives = step.line.rfind("another-second ", 0) == 0;
        const auto bound = anotherLives ? boundWhileAnotherLives : boundForTheLastInstance;
        EXPECT_LE(step.milliseconds, static_cast<double>(bound.count()))
            << row.name() << ": " << step.line << " took " << step.milliseconds << " ms\n"
            << host.getOutput();
    }
}

INSTANTIATE_TEST_SUITE_P(Vst3, TwoProductsTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<TwoProductsCase>& row) { return row.param.id(); });
} // namespace
