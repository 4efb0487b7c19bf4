/*
 * Tests ParameterValueQueue and ParameterChanges, the per-block containers of parameter
 * automation. A queue keeps its points sorted by sample offset and reports the index where each
 * one landed. A changes object hands out at most its maximum number of queues, one per parameter
 * id. pointsOf lists a queue's points in index order and flags any index that getPoint rejects.
 */
#include "vst3/ParameterChanges.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
std::vector<std::pair<int32, ParamValue>> pointsOf(IParamValueQueue& queue)
{
    std::vector<std::pair<int32, ParamValue>> points;
    for (int32 i = 0; i < queue.getPointCount(); ++i)
    {
        // Starts at -1 so that a getPoint which fills nothing shows up in the result.
        int32 offset = -1;
        ParamValue value = -1.0;
        EXPECT_EQ(queue.getPoint(i, offset, value), kResultTrue);
        points.emplace_back(offset, value);
    }
    return points;
}
} // namespace

TEST(ParameterValueQueueTest, KeepsPointsInOffsetOrder)
{
    struct Case
    {
        std::vector<std::pair<int32, ParamValue>> added;
        std::vector<int32> indices;
        std::vector<std::pair<int32, ParamValue>> expected;
    };
    // In the second case, 20 lands at 0, then 0 goes in front of it at index 0, then 10 goes
    // between them at index 1. In the last case the second 5 lands at index 2, after the first 5.
    const std::vector<Case> cases = {
        {{{0, 0.1}, {10, 0.2}, {20, 0.3}}, {0, 1, 2}, {{0, 0.1}, {10, 0.2}, {20, 0.3}}},
        {{{20, 0.3}, {0, 0.1}, {10, 0.2}}, {0, 0, 1}, {{0, 0.1}, {10, 0.2}, {20, 0.3}}},
        // equal offsets keep their order of arrival, so the later value wins when both are applied
        {{{0, 0.1}, {0, 0.9}}, {0, 1}, {{0, 0.1}, {0, 0.9}}},
        {{{5, 0.5}, {0, 0.1}, {5, 0.6}}, {0, 0, 2}, {{0, 0.1}, {5, 0.5}, {5, 0.6}}},
    };
    for (const Case& c : cases)
    {
        ParameterValueQueue queue(7);
        std::vector<int32> indices;
        for (const auto& [offset, value] : c.added)
        {
            int32 index = -1;
            EXPECT_EQ(queue.addPoint(offset, value, index), kResultTrue);
            indices.push_back(index);
        }
        EXPECT_EQ(queue.getParameterId(), 7u);
        EXPECT_EQ(indices, c.indices);
        EXPECT_EQ(pointsOf(queue), c.expected);
    }
}

TEST(ParameterValueQueueTest, BadIndexAndClear)
{
    ParameterValueQueue queue(1);
    int32 index = 0;
    queue.addPoint(3, 0.5, index);
    int32 offset = 0;
    ParamValue value = 0.0;
    // Valid indices run from 0 to the point count minus one, so both -1 and 1 fall outside a
    // one-point queue.
    EXPECT_EQ(queue.getPoint(-1, offset, value), kResultFalse);
    EXPECT_EQ(queue.getPoint(1, offset, value), kResultFalse);
    queue.clear();
    EXPECT_EQ(queue.getPointCount(), 0);
    EXPECT_EQ(queue.getPoint(0, offset, value), kResultFalse);
}

// The room is fixed; a full queue still ends the block on the newest value.
TEST(ParameterValueQueueTest, FullQueueKeepsTheNewestValue)
{
    // The second argument fixes the room at three points, which the three adds below fill.
    ParameterValueQueue queue(1, 3);
    int32 index = -1;
    for (int32 offset : {0, 10, 20})
        ASSERT_EQ(queue.addPoint(offset, offset / 100.0, index), kResultTrue);

    // With no room left, a point later than the last one replaces it: 20 becomes 30 at index 2, so
    // the block still ends on 0.9.
    EXPECT_EQ(queue.addPoint(30, 0.9, index), kResultTrue);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(pointsOf(queue), (std::vector<std::pair<int32, ParamValue>>{{0, 0.0}, {10, 0.1}, {30, 0.9}}));

    EXPECT_EQ(queue.addPoint(5, 0.4, index), kResultFalse); // would land before the end
    EXPECT_EQ(index, -1);
    EXPECT_EQ(queue.getPointCount(), 3);
}

TEST(ParameterChangesTest, OneQueuePerParameter)
{
    ParameterChanges changes(3);
    EXPECT_EQ(changes.getMaxParameters(), 3);
    EXPECT_EQ(changes.getParameterCount(), 0);

    int32 index = -1;
    // The first new id gets index 0. Queues keep the order in which ids arrive, so 0x10000 after
    // 12 gets index 1.
    IParamValueQueue* gain = changes.addParameterData(12, index);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(index, 0);
    IParamValueQueue* bypass = changes.addParameterData(0x10000, index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(changes.addParameterData(12, index), gain); // existing queue
    EXPECT_EQ(index, 0);
    EXPECT_EQ(changes.getParameterCount(), 2);
    EXPECT_EQ(changes.getParameterData(1), bypass);
    EXPECT_EQ(bypass->getParameterId(), 0x10000u);
    // Index 2 lies beyond the two queues in use, even though a third queue could still be added.
    EXPECT_EQ(changes.getParameterData(2), nullptr);
    EXPECT_EQ(changes.getParameterData(-1), nullptr);

    changes.addParameterData(3, index);
    // All three queues are in use, so a fourth distinct id gets no queue and index -1.
    EXPECT_EQ(changes.addParameterData(4, index), nullptr); // every queue taken
    EXPECT_EQ(index, -1);
}

TEST(ParameterChangesTest, ClearQueueEmptiesForTheNextBlock)
{
    ParameterChanges changes(2);
    int32 index = 0;
    changes.addParameterData(5, index)->addPoint(0, 0.5, index);
    // clearQueue drops every queue so that the next block starts with none.
    changes.clearQueue();
    EXPECT_EQ(changes.getParameterCount(), 0);

    // A queue reused after clearing takes the new id and carries no leftover points.
    IParamValueQueue* queue = changes.addParameterData(6, index);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->getParameterId(), 6u);
    EXPECT_EQ(queue->getPointCount(), 0);
}

TEST(ParameterChangesTest, WithoutRoomNothingIsAdded)
{
    ParameterChanges changes;
    int32 index = 0;
    EXPECT_EQ(changes.addParameterData(1, index), nullptr);
    // A negative maximum gives no room, just as zero does.
    changes.setMaxParameters(-4);
    EXPECT_EQ(changes.addParameterData(1, index), nullptr);
    changes.setMaxParameters(1);
    EXPECT_NE(changes.addParameterData(1, index), nullptr);
}
