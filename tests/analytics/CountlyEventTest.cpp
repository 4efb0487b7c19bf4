/*
 * Tests CountlyEvent. A new event counts once at the current second. toParameters lists dur and
 * sum when they are set, then timestamp, count and the "_seg_"-prefixed segments. Building an
 * event from makeEvent with those parameters restores the same key, timestamp and segments. toJson
 * writes key, dur, sum, count, timestamp and segmentation in that order.
 */
#include "AnalyticsTestSupport.h"
#include "CountlyEvent.h"
#include "JsonDocument.h"

#include <gmock/gmock.h>

namespace
{
using analyticsTest::makeEvent;
using analyticsTest::pairs;
using quorindal::JsonDocument;
using quorindal::analytics::CountlyEvent;

juce::int64 nowInSeconds()
{
    // Whole seconds, with the milliseconds truncated, to match the unit that event.timestamp is
    // compared in.
    return juce::Time::getCurrentTime().toMilliseconds() / 1000;
}

TEST(CountlyEventTest, ANewEventCountsOnceAtTheCurrentSecond)
{
    // The timestamp is checked between two readings, so a second that ends during construction
    // still passes.
    const auto before = nowInSeconds();
    const CountlyEvent event("a");
    EXPECT_EQ(event.key, "a");
    EXPECT_EQ(event.count, 1);
    EXPECT_TRUE(event.segmentation.isEmpty());
    EXPECT_FALSE(event.dur.has_value());
    EXPECT_GE(event.timestamp, before);
    EXPECT_LE(event.timestamp, nowInSeconds());
}

TEST(CountlyEventTest, ParametersListTimestampCountThenSegments)
{
    CountlyEvent event("instance-start");
    event.timestamp = 1700000000;
    const auto parameters = event.withSegment("id", "x").withSegment("name", "y").toParameters();
    EXPECT_THAT(analyticsTest::toVector(parameters.getAllKeys()),
                testing::ElementsAre("timestamp", "count", "_seg_id", "_seg_name"));
    EXPECT_THAT(analyticsTest::toVector(parameters.getAllValues()),
                testing::ElementsAre("1700000000", "1", "x", "y"));

    event.dur = 2.5;
    event.sum = 3.0;
    event.addSegment("a", "1");
    // Re-adding a name overwrites its value in place, so "_seg_a" appears once with "2".
    event.addSegment("a", "2"); // the first place, the later value
    const auto withExtras = event.toParameters();
    EXPECT_THAT(analyticsTest::toVector(withExtras.getAllKeys()),
                testing::ElementsAre("dur", "sum", "timestamp", "count", "_seg_a"));
    EXPECT_EQ(withExtras["_seg_a"], "2");
}

TEST(CountlyEventTest, JuceEventConvertsBackToTheSameEvent)
{
    CountlyEvent original("instance-start");
    original.timestamp = 1700000000;
    original = original.withSegment("id", "x").withSegment("name", "y");

    // The parameter texts, including the timestamp string, must be parsed back, or the 1700000000
    // and segment order checks below fail.
    const CountlyEvent converted(makeEvent("instance-start", 0, original.toParameters()));
    EXPECT_EQ(converted.key, "instance-start");
    EXPECT_EQ(converted.count, 1);
    EXPECT_EQ(converted.timestamp, 1700000000);
    ASSERT_EQ(converted.segmentation.size(), 2);
    EXPECT_EQ(converted.segmentation[0], std::make_pair(juce::String("id"), juce::String("x")));
    EXPECT_EQ(converted.segmentation[1], std::make_pair(juce::String("name"), juce::String("y")));
}

TEST(CountlyEventTest, ParameterNamesAreReadExactly)
{
    struct Case
    {
        const char* key;
        const char* value;
        int count;
        const char* segment;
    };
    // Every "_seg_" inside a name is dropped, so "x_seg_y" reads as segment "xy" and "_seg__seg_z"
    // as "z". A non-numeric count reads as 0, while "Count" does not match and leaves the default
    // 1.
    const Case cases[] = {
        {"x_seg_y", "v", 1, "xy"},    {"_seg__seg_z", "v", 1, "z"}, {"count", "3", 3, nullptr},
        {"count", "abc", 0, nullptr}, {"Count", "3", 1, nullptr},   {"other", "3", 1, nullptr},
    };
    for (const auto& c : cases)
    {
        const CountlyEvent event(makeEvent("e", 0, pairs({{c.key, c.value}})));
        EXPECT_EQ(event.count, c.count) << c.key;
        if (c.segment == nullptr)
            EXPECT_TRUE(event.segmentation.isEmpty()) << c.key;
        else
            EXPECT_EQ(event.segmentation[0].first, c.segment) << c.key;
    }
}

TEST(CountlyEventTest, TimestampsBeyond2038AreKept)
{
    // 4102444800 is above 2147483647, so it only survives if the timestamp and its JSON number
    // stay wider than 32 bits.
    const CountlyEvent event(makeEvent("e", 0, pairs({{"timestamp", "4102444800"}}))); // 2100-01-01
    EXPECT_EQ(event.timestamp, 4102444800);
    EXPECT_TRUE(JsonDocument(event.toJson()).toString(true).contains(R"("timestamp": 4102444800)"));
}

TEST(CountlyEventTest, WithoutATimestampItIsTheTimeOfConversion)
{
    const auto before = nowInSeconds();
    const CountlyEvent event(makeEvent("e", 0));
    EXPECT_GE(event.timestamp, before);
}

TEST(CountlyEventTest, JsonHasTheCountlyMembersInOrder)
{
    CountlyEvent event("a");
    event.timestamp = 1700000000;
    EXPECT_EQ(JsonDocument(event.toJson()).toString(true),
              R"({"key": "a", "count": 1, "timestamp": 1700000000, "segmentation": null})");

    event.dur = 1.5;
    event.sum = 2.0;
    event.addSegment("s", "1");
    event.addSegment("t", "2");
    // "s" keeps its first position and takes the later "3", ahead of "t".
    event.addSegment("s", "3");
    EXPECT_EQ(JsonDocument(event.toJson()).toString(true),
              R"({"key": "a", "dur": 1.5, "sum": 2.0, "count": 1, "timestamp": 1700000000, )"
              R"("segmentation": {"s": "3", "t": "2"}})");
}
} // namespace
