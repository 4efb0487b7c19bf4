// Both shipped plug-ins in one host process: the EQ torn down, exited and unloaded while a compressor
// lives, the compressor used on, then the EQ loaded again. Each module must run its own code to the end,
// whether the host loads it with RTLD_LOCAL or RTLD_GLOBAL. Every case runs vst3-two-products-host in a
// process of its own, with a HOME of its own, and kills it at a time limit, so that a crash or a hang fails
// its case instead of the test run.
#include "HostRunTable.h"

#include <gtest/gtest.h>


namespace
{
using ardix::sdkhost::boundForTheLastInstance;
using ardix::sdkhost::boundWhileAnotherLives;
using ardix::sdkhost::HostProcessQueue;
using ardix::sdkhost::HostRunTable;
using ardix::sdkhost::stepsPrinted;
using ardix::sdkhost::timeLimit;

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
        const auto home = ardix::sdkhost::caseHome(id(), consent);
        return {{TWO_PRODUCTS_HOST, TOLVAN_EQ_BUNDLE, CORVANE_COMPRESSOR_BUNDLE, global ? "global" : "local"},
                home.getFullPathName().toStdString()};
    }
};

// GoogleTest names a failed case's parameter with this.
void PrintTo(const TwoProductsCase& row, std::ostream* out)
{
    *out << row.name();
}

std::vector<TwoProductsCase> allCases()
{
    return {{false, true}, {false, false}, {true, true}, {true, false}};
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

class TwoProductsTest : public HostRunTable<TwoProductsCase, allCases>
{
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
        names.push_back(step.instance + " " + step.name);
    ASSERT_EQ(names, expectedSteps()) << row.name() << ":\n" << host.getOutput();
    for (const auto& step : steps)
    {
        // The second module's other instance is made and torn down while its first lives.
        const bool anotherLives = step.instance == "another-second";
        const auto bound = anotherLives ? boundWhileAnotherLives : boundForTheLastInstance;
        EXPECT_LE(step.milliseconds, static_cast<double>(bound.count()))
            << row.name() << ": " << step.instance << " " << step.name << " took " << step.milliseconds << " ms\n"
            << host.getOutput();
    }
}

INSTANTIATE_TEST_SUITE_P(Vst3, TwoProductsTest, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<TwoProductsCase>& row) { return row.param.id(); });
} // namespace
