// Hosts tear VST3 instances down in different orders, and each order must return. Every case runs
// vst3-teardown-host on a shipped bundle in a process of its own, with a HOME of its own, and kills it at
// a time limit, so that a hang fails its case instead of the test run.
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

struct Product
{
    const char* name;
    const char* id;
    const char* bundle;
};

struct Order
{
    const char* word; // as vst3-teardown-host takes it
    const char* name;
    const char* id;
};

const Product products[] = {{"Tolvan EQ", "TolvanEq", TOLVAN_EQ_BUNDLE},
                            {"Corvane Compressor", "CorvaneCompressor", CORVANE_COMPRESSOR_BUNDLE}};

const Order orders[] = {
    {"terminate-both-first", "both terminated first", "BothTerminatedFirst"},
    {"component-released-first", "component released first", "ComponentReleasedFirst"},
    {"controller-terminated-first", "controller terminated first", "ControllerTerminatedFirst"},
    {"controller-released-first", "controller released first", "ControllerReleasedFirst"},
};

struct TeardownCase
{
    Product product;
    Order order;
    bool otherThread;
    bool anotherLivesOn;
    bool consent;

    std::string name() const
    {
        return std::string(product.name) + ", " + order.name +
               (otherThread ? ", other thread" : ", same thread") +
               (anotherLivesOn ? ", another instance lives on" : ", last instance") +
               (consent ? ", consent granted" : ", no consent stored");
    }

    std::string id() const
    {
        return std::string(product.id) + "_" + order.id + (otherThread ? "_OtherThread" : "_SameThread") +
               (anotherLivesOn ? "_AnotherLivesOn" : "_LastInstance") +
               (consent ? "_ConsentGranted" : "_NoConsent");
    }

    HostProcessQueue::Job job() const
    {
        const auto home = juce::File(std::getenv("HOME")).getChildFile(id());
        home.createDirectory();
        if (consent)
            analyticsTest::writeStoredConsent(
                home.getChildFile(".config/Quorindal/Ardix Plug-In Suite/Analytics"), true);
        return {{TEARDOWN_HOST, product.bundle, order.word, otherThread ? "other-thread" : "same-thread",
                 anotherLivesOn ? "another-lives-on" : "last-instance"},
                home.getFullPathName().toStdString()};
    }
};

// GoogleTest names a failed case's parameter with this.
void PrintTo(const TeardownCase& teardown, std::ostream* out)
{
    *out << teardown.name();
}

std::vector<TeardownCase> allCases()
{
    std::vector<TeardownCase> cases;
    for (const auto& product : products)
        for (const auto& order : orders)
            for (const bool otherThread : {false, true})
                for (const bool anotherLivesOn : {false, true})
                    for (const bool consent : {true, false})
                        cases.push_back({product, order, otherThread, anotherLivesOn, consent});
    return cases;
}

struct Step
{
    std::string instance; // "measured", "other" or "module"
    std::string name;
    double milliseconds;
};

std::vector<Step> stepsPrinted(const std::string& output)
{
    static const std::regex line(R"(^(measured|other|module) (\S+) ([0-9.]+) ms$)");
    std::vector<Step> steps;
    std::istringstream lines(output);
    std::smatch match;
    for (std::string text; std::getline(lines, text);)
        if (std::regex_match(text, match, line))
            steps.push_back({match[1], match[2], std::stod(match[3])});
    return steps;
}

class TeardownTableTest : public testing::TestWithParam<TeardownCase>
{
protected:
    // The cases this run selected go to one queue, so that they run a few at a time.
    static void SetUpTestSuite()
    {
        std::map<std::string, TeardownCase> byId;
        for (const auto& teardown : allCases())
            byId.emplace(teardown.id(), teardown);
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

    static const HostProcess& runOf(const TeardownCase& teardown)
    {
        return queue->waitFor(queueIndex.at(teardown.id()));
    }

    static inline std::unique_ptr<HostProcessQueue> queue;
    static inline std::map<std::string, size_t> queueIndex;
};

TEST_P(TeardownTableTest, EveryStepReturnsInTime)
{
    const auto& teardown = GetParam();
    const auto& host = runOf(teardown);
    ASSERT_FALSE(host.wasKilled()) << teardown.name() << ": hangs, killed after "
                                   << std::chrono::seconds(timeLimit).count() << " s. Steps that returned:\n"
                                   << host.getOutput();
    ASSERT_EQ(host.getExitCode(), 0) << teardown.name() << ": the host failed:\n" << host.getOutput();

    // Five steps an instance, then the module's exit and unload: none may go untimed.
    const auto steps = stepsPrinted(host.getOutput());
    ASSERT_EQ(steps.size(), teardown.anotherLivesOn ? 12u : 7u) << teardown.name() << ":\n"
                                                                << host.getOutput();
    for (const auto& step : steps)
    {
        const auto bound = step.instance == "measured" && teardown.anotherLivesOn ? boundWhileAnotherLives
                                                                                  : boundForTheLastInstance;
        EXPECT_LE(step.milliseconds, static_cast<double>(bound.count()))
            << teardown.name() << ": " << step.instance << " " << step.name << " took " << step.milliseconds
            << " ms\n"
            << host.getOutput();
    }
}

INSTANTIATE_TEST_SUITE_P(Vst3, TeardownTableTest, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<TeardownCase>& row) { return row.param.id(); });
} // namespace
