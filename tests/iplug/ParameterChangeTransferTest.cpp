/*
 * Tests the parameter change ring. It covers the capacity of twice the parameter count, rejection
 * of new changes while full, conversion to and from ParameterChanges, the reader-side and
 * writer-side ways of discarding, and ordering when one thread adds while another reads. drain
 * reads with getNextChange until it reports nothing and returns the changes in the order read.
 */
#include "vst3/ParameterChangeTransfer.h"

#include <gtest/gtest.h>

#include <thread>
#include <tuple>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
using Change = std::tuple<ParamID, ParamValue, int32>;

std::vector<Change> drain(ParameterChangeTransfer& transfer)
{
    std::vector<Change> changes;
    ParamID id = 0;
    ParamValue value = 0.0;
    int32 offset = 0;
    while (transfer.getNextChange(id, value, offset))
        changes.emplace_back(id, value, offset);
    return changes;
}
} // namespace

TEST(ParameterChangeTransferTest, HoldsTwiceTheParameterCountAndDropsTheNewest)
{
    // Two parameters give 4 slots. The fifth add returns false, and the four changes already
    // queued stay intact, so the oldest ones survive.
    ParameterChangeTransfer transfer(2);
    EXPECT_EQ(transfer.getCapacity(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(transfer.addChange(i, i * 0.25, i));
    EXPECT_FALSE(transfer.addChange(99, 1.0, 0));
    EXPECT_EQ(drain(transfer), (std::vector<Change>{{0, 0.0, 0}, {1, 0.25, 1}, {2, 0.5, 2}, {3, 0.75, 3}}));

    // room again once read, across the wrap of the slots
    for (int round = 0; round < 3; ++round)
    {
        // Each round adds and reads one change, so after a full drain the ring must keep finding
        // room as it is reused.
        EXPECT_TRUE(transfer.addChange(7, 0.1 * round, round));
        EXPECT_EQ(drain(transfer), (std::vector<Change>{{7, 0.1 * round, round}}));
    }
}

TEST(ParameterChangeTransferTest, WithoutRoomEverythingIsDropped)
{
    // A default-constructed transfer has no slots: every add fails and nothing can be read.
    ParameterChangeTransfer transfer;
    EXPECT_FALSE(transfer.addChange(1, 0.5, 0));
    EXPECT_TRUE(drain(transfer).empty());
}

TEST(ParameterChangeTransferTest, TransferToKeepsOffsetsPerParameter)
{
    ParameterChangeTransfer transfer(4);
    // Id 3 appears twice with 0x10000 between. transferChangesTo still puts both points of 3 into
    // one queue, placed first because 3 came first, and the offset-64 point stays that queue's
    // second point.
    transfer.addChange(3, 0.2, 0);
    transfer.addChange(0x10000, 1.0, 0);
    transfer.addChange(3, 0.4, 64);
    ParameterChanges changes(4);
    transfer.transferChangesTo(changes);

    ASSERT_EQ(changes.getParameterCount(), 2);
    IParamValueQueue* three = changes.getParameterData(0);
    EXPECT_EQ(three->getParameterId(), 3u);
    ASSERT_EQ(three->getPointCount(), 2);
    int32 offset = 0;
    ParamValue value = 0.0;
    three->getPoint(1, offset, value);
    EXPECT_EQ(offset, 64);
    EXPECT_EQ(value, 0.4);
    EXPECT_EQ(changes.getParameterData(1)->getParameterId(), 0x10000u);
    // Transferring also empties the ring.
    EXPECT_TRUE(drain(transfer).empty());
}

TEST(ParameterChangeTransferTest, TransferFromTakesEveryPoint)
{
    ParameterChanges changes(2);
    int32 index = 0;
    // Two queues with three points in all. The 4 slots from two parameters hold them all.
    IParamValueQueue* queue = changes.addParameterData(1, index);
    queue->addPoint(0, 0.1, index);
    queue->addPoint(10, 0.2, index);
    changes.addParameterData(2, index)->addPoint(5, 0.3, index);

    ParameterChangeTransfer transfer(2);
    transfer.transferChangesFrom(changes);
    // Changes come out queue by queue, with each queue's points in their stored order.
    EXPECT_EQ(drain(transfer), (std::vector<Change>{{1, 0.1, 0}, {1, 0.2, 10}, {2, 0.3, 5}}));
}

TEST(ParameterChangeTransferTest, RemovingChanges)
{
    ParameterChangeTransfer transfer(4);
    transfer.addChange(1, 0.1, 0);
    transfer.removeChanges(); // reader side
    EXPECT_TRUE(drain(transfer).empty());

    transfer.addChange(1, 0.1, 0);
    transfer.addChange(2, 0.2, 0);
    transfer.dropPendingChanges(); // writer side: only what was queued before
    transfer.addChange(3, 0.3, 0);
    EXPECT_EQ(drain(transfer), (std::vector<Change>{{3, 0.3, 0}}));
}

// Run under ThreadSanitizer in CI: the ring's indices are the only synchronisation.
TEST(ParameterChangeTransferTest, TwoThreadsSeeEveryChangeInOrder)
{
    constexpr int kChanges = 200000;
    // Only 16 slots for 200000 changes, so the producer fills the ring again and again and yields
    // until there is room. The reader checks that each change arrives once, in order, with its
    // value and offset intact.
    ParameterChangeTransfer transfer(8);
    std::thread producer(
        [&]
        {
            for (int i = 0; i < kChanges; ++i)
            {
                while (!transfer.addChange(static_cast<ParamID>(i), i * 0.5, i % 512))
                    std::this_thread::yield();
            }
        });

    int expected = 0;
    bool inOrder = true;
    while (expected < kChanges)
    {
        ParamID id = 0;
        ParamValue value = 0.0;
        int32 offset = 0;
        if (!transfer.getNextChange(id, value, offset))
        {
            std::this_thread::yield();
            continue;
        }
        inOrder = inOrder && id == static_cast<ParamID>(expected) && value == expected * 0.5 &&
                  offset == expected % 512;
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(drain(transfer).empty());
}

TEST(ParameterChangeTransferTest, TwoThreadsWithTheWriterDropping)
{
    constexpr int kChanges = 100000;
    ParameterChangeTransfer transfer(8);
    std::thread producer(
        [&]
        {
            // Ids start at 1 so that 0 can serve as the end mark.
            for (int i = 1; i <= kChanges; ++i)
            {
                transfer.addChange(static_cast<ParamID>(i), 0.0, 0);
                // Every 97th id, whatever is still unread is dropped. The reader may miss ids but
                // must never see them out of order.
                if (i % 97 == 0)
                    transfer.dropPendingChanges();
            }
            while (!transfer.addChange(0, 1.0, 0)) // end mark, never dropped
                std::this_thread::yield();
        });

    ParamID last = 0;
    bool increasing = true;
    for (;;)
    {
        ParamID id = 0;
        ParamValue value = 0.0;
        int32 offset = 0;
        if (!transfer.getNextChange(id, value, offset))
        {
            std::this_thread::yield();
            continue;
        }
        if (id == 0)
            break;
        // Strictly increasing ids show that dropping never reorders or repeats what the reader
        // sees.
        increasing = increasing && id > last;
        last = id;
    }
    producer.join();
    EXPECT_TRUE(increasing);
}
