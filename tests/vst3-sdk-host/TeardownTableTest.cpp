// Hosts tear VST3 instances down in different orders, and each order must return. Every case runs
// vst3-teardown-host on a shipped bundle in a process of its own, with a HOME of its own, and kills it at
// a time limit, so that a hang fails its case instead of the test run.
#include "HostRunTable.h"

#include <gtest/gtest.h>

namespace
{
using ardix::sdkhost::HostProcessQueue;
using ardix::sdkhost::HostRunTable;
using ardix::sdkhost::Order;
using ardix::sdkhost::orders;
using ardix::sdkhost::Product;
using ardix::sdkhost::products;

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
        const auto home = ardix::sdkhost::caseHome(id(), consent);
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

class TeardownTableTest : public HostRunTable<TeardownCase, allCases>
{
};

TEST_P(TeardownTableTest, EveryStepReturnsInTime)
{
    const auto& teardown = GetParam();
    const auto& host = runOf(teardown);
    ASSERT_TRUE(ardix::sdkhost::returnedFromEveryStep(host, teardown.anotherLivesOn)) << teardown.name();
    ardix::sdkhost::expectStepsWithinBounds(host, teardown.anotherLivesOn, teardown.name());
}

INSTANTIATE_TEST_SUITE_P(Vst3, TeardownTableTest, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<TeardownCase>& row) { return row.param.id(); });
} // namespace
