/*
 * Exercises the fixed-capacity event list. It accepts events until it is full: 2048 by default, or
 * the capacity given to the constructor. Past that it refuses events and the count stays the same.
 * Index checks apply to both the copying lookup and the pointer lookup. After clear, the list
 * takes as many events as it did at the start.
 */
#include "vst3/EventList.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Builds a zero-initialised note-on event, so every field the tests do not set is 0.
Event noteOn(int32 offset, int16 pitch)
{
    Event e{};
    e.type = Event::kNoteOnEvent;
    e.sampleOffset = offset;
    e.noteOn.pitch = pitch;
    return e;
}
} // namespace

TEST(EventListTest, Holds2048EventsAndRefusesMore)
{
    EventList list;
    EXPECT_EQ(list.getMaxSize(), 2048);
    for (int32 i = 0; i < 2048; ++i)
    {
        Event e = noteOn(i, static_cast<int16>(i % 128));
        ASSERT_EQ(list.addEvent(e), kResultTrue);
    }
    Event extra = noteOn(0, 60);
    EXPECT_EQ(list.addEvent(extra), kResultFalse);
    EXPECT_EQ(list.getEventCount(), 2048);

    Event e{};
    ASSERT_EQ(list.getEvent(2047, e), kResultTrue);
    EXPECT_EQ(e.sampleOffset, 2047);
    // The loop gave event 2047 the pitch 2047 % 128 = 127, so the last slot holds the last event
    // added.
    EXPECT_EQ(e.noteOn.pitch, 2047 % 128);
}

TEST(EventListTest, ChecksTheIndex)
{
    EventList list(4);
    Event e = noteOn(3, 64);
    list.addEvent(e);
    Event out{};
    EXPECT_EQ(list.getEvent(-1, out), kInvalidArgument);
    EXPECT_EQ(list.getEvent(1, out), kInvalidArgument);
    EXPECT_EQ(list.getEventByIndex(1), nullptr);
    ASSERT_NE(list.getEventByIndex(0), nullptr);
    EXPECT_EQ(list.getEventByIndex(0)->noteOn.pitch, 64);
}

TEST(EventListTest, ClearKeepsTheRoom)
{
    EventList list(2);
    Event e = noteOn(0, 1);
    list.addEvent(e);
    list.addEvent(e);
    list.clear();
    EXPECT_EQ(list.getEventCount(), 0);
    EXPECT_EQ(list.addEvent(e), kResultTrue);
    EXPECT_EQ(list.addEvent(e), kResultTrue);
    // clear resets the count to 0 but keeps the capacity of 2, so the third add is refused.
    EXPECT_EQ(list.addEvent(e), kResultFalse);
}
