#include "AnalyticsTestSupport.h"
#include "EventsFile.h"
#include "ScopedFileLock.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <thread>

namespace
{
using analyticsTest::Event;
using analyticsTest::makeEvent;
using analyticsTest::pairs;
using analyticsTest::ScopedLogCapture;
using quorindal::analytics::EventsFile;

class EventsFileTest : public testing::Test
{
protected:
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    std::vector<juce::String> namesIn(const std::deque<Event>& events)
    {
        std::vector<juce::String> names;
        for (const auto& event : events)
            names.push_back(event.name);
        return names;
    }

    std::deque<Event> numberedEvents(int first, int count)
    {
        std::deque<Event> events;
        for (int i = first; i < first + count; ++i)
            events.push_back(makeEvent("event-" + juce::String(i), 0));
        return events;
    }

    juce::File folder = juce::File::createTempFile("analytics");
    EventsFile eventsFile{folder};
};

TEST_F(EventsFileTest, HasTheExactFormat)
{
    Event event{
        "instance-start", 0, 4294967295u, pairs({{"timestamp", "1700000000"}, {"_seg_id", "x"}}), "uid", {}};
    Event sessionEnd{"", 2, 17u, pairs({{"session_duration", "60"}}), "uid", {}};
    ASSERT_TRUE(eventsFile.save({event, sessionEnd}).wasOk());

    juce::MemoryBlock bytes;
    eventsFile.getFile().loadFileAsData(bytes);
    const juce::String expected = "{\r\n"
                                  "  \"events\": [\r\n"
                                  "    {\r\n"
                                  "      \"name\": \"instance-start\",\r\n"
                                  "      \"eventType\": 0,\r\n"
                                  "      \"timestamp\": 4294967295,\r\n"
                                  "      \"parameters\": [\r\n"
                                  "        {\r\n"
                                  "          \"key\": \"timestamp\",\r\n"
                                  "          \"value\": \"1700000000\"\r\n"
                                  "        },\r\n"
                                  "        {\r\n"
                                  "          \"key\": \"_seg_id\",\r\n"
                                  "          \"value\": \"x\"\r\n"
                                  "        }\r\n"
                                  "      ],\r\n"
                                  "      \"userID\": \"uid\",\r\n"
                                  "      \"userProperties\": []\r\n"
                                  "    },\r\n"
                                  "    {\r\n"
                                  "      \"name\": \"\",\r\n"
                                  "      \"eventType\": 2,\r\n"
                                  "      \"timestamp\": 17,\r\n"
                                  "      \"parameters\": [\r\n"
                                  "        {\r\n"
                                  "          \"key\": \"session_duration\",\r\n"
                                  "          \"value\": \"60\"\r\n"
                                  "        }\r\n"
                                  "      ],\r\n"
                                  "      \"userID\": \"uid\",\r\n"
                                  "      \"userProperties\": []\r\n"
                                  "    }\r\n"
                                  "  ]\r\n"
                                  "}";
    EXPECT_EQ(bytes.toString(), expected);

    const auto restored = eventsFile.takeAll();
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0].timestamp, 4294967295u);
    EXPECT_EQ(restored[0].parameters["_seg_id"], "x");
    EXPECT_EQ(restored[1].eventType, 2);
    EXPECT_EQ(restored[1].userID, "uid");
    EXPECT_FALSE(eventsFile.getFile().exists());
}

TEST_F(EventsFileTest, SavingAddsToWhatIsStoredAndKeepsTheNewest)
{
    ASSERT_TRUE(eventsFile.save(numberedEvents(0, 600)).wasOk());
    ASSERT_TRUE(eventsFile.save(numberedEvents(600, 600)).wasOk());

    const auto stored = eventsFile.takeAll();
    ASSERT_EQ(stored.size(), EventsFile::maximumEvents);
    EXPECT_EQ(stored.front().name, "event-200");
    EXPECT_EQ(stored.back().name, "event-1199");
}

TEST_F(EventsFileTest, SavesFromSeveralWritersAtOnceAreAllKept)
{
    // Each thread stands for another plug-in binary or process: each locks the folder on its own.
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer)
        writers.emplace_back(
            [this, writer]
            {
                const EventsFile ownHandle(folder);
                for (int batch = 0; batch < 10; ++batch)
                    ownHandle.save(numberedEvents(writer * 100 + batch * 5, 5));
            });
    for (auto& writer : writers)
        writer.join();

    auto names = namesIn(eventsFile.takeAll());
    EXPECT_EQ(names.size(), 200u);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

TEST_F(EventsFileTest, WithoutTheFolderInTimeEventsGoToFilesOfTheirOwnThatTakingTakesInAfterTheMainOne)
{
    using namespace std::chrono_literals;
    auto otherProcess = std::make_unique<quorindal::analytics::ScopedFileLock>(folder);
    ASSERT_TRUE(otherProcess->isLocked());

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(eventsFile.save(numberedEvents(0, 2), start + 100ms).wasOk());
    EXPECT_LE(std::chrono::steady_clock::now() - start, 1s) << "gives up at the deadline";
    ASSERT_TRUE(eventsFile.save(numberedEvents(2, 1), std::chrono::steady_clock::now()).wasOk());
    EXPECT_FALSE(eventsFile.getFile().exists());
    EXPECT_EQ(eventsFile.getSeparateFiles().size(), 2);

    EXPECT_TRUE(eventsFile.takeAll(std::chrono::steady_clock::now() + 50ms).empty());
    EXPECT_EQ(eventsFile.getSeparateFiles().size(), 2) << "nothing taken without the lock";

    otherProcess.reset();
    ASSERT_TRUE(eventsFile.save(numberedEvents(10, 1)).wasOk());
    EXPECT_THAT(namesIn(eventsFile.takeAll()), testing::ElementsAre("event-10", "event-0", "event-1", "event-2"));
    EXPECT_FALSE(eventsFile.getFile().exists());
    EXPECT_TRUE(eventsFile.getSeparateFiles().isEmpty());
}

TEST_F(EventsFileTest, AnUnreadableFileIsLoggedAndDeleted)
{
    eventsFile.getFile().replaceWithText("{ broken");
    ScopedLogCapture log;
    EXPECT_TRUE(eventsFile.takeAll().empty());
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_EQ(log.lines[0], "Failed to parse events");
    EXPECT_FALSE(eventsFile.getFile().exists());
}

TEST_F(EventsFileTest, MissingMembersTakeTheirDefaults)
{
    eventsFile.getFile().replaceWithText(R"({"events": [{"name": "a"}, {"eventType": 3}]})");
    const auto events = eventsFile.takeAll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].eventType, 0) << "no eventType: a usage event";
    EXPECT_EQ(events[0].timestamp, 0u);
    EXPECT_EQ(events[1].name, "");
    EXPECT_EQ(events[1].eventType, 3);

    eventsFile.getFile().replaceWithText(R"({"other": 1})");
    EXPECT_TRUE(eventsFile.takeAll().empty());
}

} // namespace
