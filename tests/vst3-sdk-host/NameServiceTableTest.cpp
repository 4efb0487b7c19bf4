// Closing a project never waits on the name service. A shipped plug-in reports to a server by its name;
// with consent stored and an unsent event in events.json, its analytics send at once when an instance
// is made, and the first thing that request does is look the name up. Each case has the test's name
// service (an LD_PRELOAD library) hold that lookup up, never answering or answering late, and tears
// two instances down while it is in progress, in a process of its own killed at a time limit: every
// step must keep the teardown table's bounds, the last release included, and the event must stay in
// the folder for a later run.
#include "AnalyticsParameters.h"
#include "EventsFile.h"
#include "HostRunTable.h"
#include "TakenEvents.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using ardix::sdkhost::analyticsFolderInHome;
using ardix::sdkhost::HostProcessQueue;
using ardix::sdkhost::HostRunTable;
using ardix::sdkhost::Order;
using ardix::sdkhost::orders;
using ardix::sdkhost::Product;
using ardix::sdkhost::products;

constexpr char unsentEvent[] = "unsent-before-the-lookup";
// Well past the bound of the last instance's steps, so that a release that waits for the answer fails.
constexpr char answerDelayMilliseconds[] = "3000";

/** The name of the server the shipped plug-ins report to. */
juce::String serverName()
{
    return ardixPluginSuite::getAnalyticsParameters().serverUrl.getDomain();
}

struct Answer
{
    const char* word; // as the test's name service takes it
    const char* name;
    const char* id;
};

const Answer answers[] = {
    {"never", "the lookup never answers", "NeverAnswers"},
    {"no-such-name", "no such name, after 3 s", "NoSuchNameLate"},
    // The request then goes on to this machine, which is no Countly server.
    {"loopback", "a loopback address, after 3 s", "LoopbackLate"},
};

struct LookupCase
{
    Product product;
    Answer answer;
    Order order;

    bool answers() const { return std::string(answer.word) != "never"; }

    std::string name() const { return std::string(product.name) + ", " + answer.name + ", " + order.name; }

    std::string id() const { return std::string(product.id) + "_" + answer.id + "_" + order.id; }

    juce::File home() const { return juce::File(std::getenv("HOME")).getChildFile(id()); }
    juce::File analyticsFolder() const { return home().getChildFile(analyticsFolderInHome); }
    juce::File marks() const { return home().getChildFile("lookup-marks"); }

    /** Consent stored and one unsent event in events.json, so that the worker sends as it starts. */
    HostProcessQueue::Job job() const
    {
        ardix::sdkhost::caseHome(id(), true);
        marks().deleteRecursively();
        marks().createDirectory();
        const juce::AnalyticsDestination::AnalyticsEvent event{unsentEvent, 0, 1234u, {}, "user", {}};
        EXPECT_TRUE(quorindal::analytics::EventsFile(analyticsFolder()).save({event}).wasOk()) << name();

        std::vector<std::string> arguments{
            LOOKUP_TEARDOWN_HOST, product.bundle, order.word,
            marks().getChildFile("lookup-began").getFullPathName().toStdString()};
        if (answers())
            arguments.push_back(marks().getChildFile("lookup-answered").getFullPathName().toStdString());
        return {arguments,
                home().getFullPathName().toStdString(),
                {std::string("LD_PRELOAD=") + SLOW_NAME_SERVICE,
                 "ARDIX_SLOW_LOOKUP_NAME=" + serverName().toStdString(),
                 std::string("ARDIX_SLOW_LOOKUP_ANSWER=") + answer.word,
                 std::string("ARDIX_SLOW_LOOKUP_DELAY=") + answerDelayMilliseconds,
                 "ARDIX_SLOW_LOOKUP_MARKS=" + marks().getFullPathName().toStdString()}};
    }
};

// GoogleTest names a failed case's parameter with this.
void PrintTo(const LookupCase& lookup, std::ostream* out)
{
    *out << lookup.name();
}

std::vector<LookupCase> allCases()
{
    std::vector<LookupCase> cases;
    for (const auto& product : products)
        for (const auto& answer : answers)
            for (const auto& order : orders)
                cases.push_back({product, answer, order});
    return cases;
}

class NameServiceTableTest : public HostRunTable<LookupCase, allCases>
{
};

TEST_P(NameServiceTableTest, TheLastInstanceGoesWithinItsBoundAndTheEventStays)
{
    const auto& lookup = GetParam();
    if (serverName().containsOnly("0123456789.") || serverName().startsWithChar('['))
        GTEST_SKIP() << "this build reports to an address, which needs no lookup";

    const auto& host = runOf(lookup);
    ASSERT_FALSE(host.wasKilled()) << lookup.name() << ": hangs, killed after "
                                   << std::chrono::seconds(ardix::sdkhost::timeLimit).count()
                                   << " s. Steps that returned:\n"
                                   << host.getOutput();
    // 3: the lookup never began, or its late answer never came.
    ASSERT_EQ(host.getExitCode(), 0) << lookup.name() << ":\n" << host.getOutput();
    // Each instance made and torn down in five steps, then the module's exit and unload.
    std::map<std::string, int> stepsBy;
    for (const auto& step : ardix::sdkhost::stepsPrinted(host.getOutput()))
        ++stepsBy[step.instance];
    ASSERT_EQ(stepsBy, (std::map<std::string, int>{{"measured", 6}, {"module", 2}, {"other", 6}}))
        << lookup.name() << ":\n"
        << host.getOutput();
    ardix::sdkhost::expectStepsWithinBounds(host, true, lookup.name());

    // In events.json, or in a file of its own beside it when the folder was held.
    bool kept = false;
    const auto taken = quorindal::analytics::EventsFile(lookup.analyticsFolder()).take();
    for (const auto& event : taken.getEvents())
        kept = kept || event.name == unsentEvent;
    EXPECT_TRUE(kept) << lookup.name() << ": the event is lost\n" << host.getOutput();
}

INSTANTIATE_TEST_SUITE_P(Vst3, NameServiceTableTest, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<LookupCase>& row) { return row.param.id(); });
} // namespace
