#include "AnalyticsTestSupport.h"
#include "CountlyDestination.h"
#include "EventsFile.h"
#include "HostileFiles.h"
#include "JsonDocument.h"
#include "ScopedFileLock.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <thread>

namespace
{
using namespace analyticsTest;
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

    /** Usage events "event-<i>", each logged at millisecond 1000 + i. */
    std::deque<Event> numberedEvents(int first, int count)
    {
        std::deque<Event> events;
        for (int i = first; i < first + count; ++i)
        {
            events.push_back(makeEvent("event-" + juce::String(i), 0));
            events.back().timestamp = static_cast<juce::uint32>(1000 + i);
        }
        return events;
    }

    /** A session's begin, a usage event and its end, named "<name> begin" and so on, logged from
        millisecond `start` on. */
    static std::deque<Event> session(const juce::String& name, juce::uint32 start)
    {
        std::deque<Event> events{makeEvent(name + " begin", 1), makeEvent(name + " use", 0),
                                 makeEvent(name + " end", 2)};
        for (auto& event : events)
            event.timestamp = start++;
        return events;
    }

    /** Saves `events` as a process does that finds the folder held by another. */
    void saveBeside(const std::deque<Event>& events)
    {
        const quorindal::analytics::ScopedFileLock otherProcess(folder);
        ASSERT_TRUE(eventsFile.save(events, std::chrono::steady_clock::now()).wasOk());
    }

    static std::vector<std::vector<juce::String>> namesOfRequests(const std::deque<Event>& events)
    {
        juce::Array<Event> batch;
        for (const auto& event : events)
            batch.add(event);
        std::vector<std::vector<juce::String>> requests;
        for (const auto& part : quorindal::analytics::CountlyDestination::splitIntoRequests(batch))
        {
            requests.emplace_back();
            for (const auto& event : part)
                requests.back().push_back(event.name);
        }
        return requests;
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

TEST_F(EventsFileTest, WithoutTheFolderInTimeEventsGoToFilesOfTheirOwnThatTakingTakesIn)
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
    EXPECT_THAT(namesIn(eventsFile.takeAll()), testing::ElementsAre("event-0", "event-1", "event-2", "event-10"));
    EXPECT_FALSE(eventsFile.getFile().exists());
    EXPECT_TRUE(eventsFile.getSeparateFiles().isEmpty());
}

TEST_F(EventsFileTest, KeptEventsComeBackInTheOrderTheyWereLoggedAndSessionsPairAsWritten)
{
    // A process saves its sessions; a second one finds the folder held and keeps its own beside it; a
    // third saves after both. The kept file is older than the last save to "events.json".
    ASSERT_TRUE(eventsFile.save(session("first", 100)).wasOk());
    saveBeside(session("second", 200));
    ASSERT_TRUE(eventsFile.save(session("third", 300)).wasOk());

    const auto taken = eventsFile.takeAll();
    EXPECT_THAT(namesIn(taken), testing::ElementsAre("first begin", "first use", "first end", "second begin",
                                                     "second use", "second end", "third begin", "third use",
                                                     "third end"));
    EXPECT_THAT(namesOfRequests(taken),
                testing::ElementsAre(testing::ElementsAre("first begin", "first use", "first end"),
                                     testing::ElementsAre("second begin", "second use", "second end"),
                                     testing::ElementsAre("third begin", "third use", "third end")));
}

TEST_F(EventsFileTest, AnOlderSessionsEndKeptAsideNeverJoinsANewerSessionsBegin)
{
    // The end of a session whose begin went out before the server went away, kept aside; a newer
    // session saved later.
    auto end = makeEvent("older end", 2);
    end.timestamp = 4294967200u; // shortly before the millisecond counter wraps
    saveBeside({end});
    ASSERT_TRUE(eventsFile.save(session("newer", 50)).wasOk());

    EXPECT_THAT(namesOfRequests(eventsFile.takeAll()),
                testing::ElementsAre(testing::ElementsAre("older end"),
                                     testing::ElementsAre("newer begin", "newer use", "newer end")));
}

TEST_F(EventsFileTest, AnUnreadableFileIsLoggedNotTakenAndDeleted)
{
    struct Case
    {
        const char* what;
        std::function<bool(const juce::File&)> put;
    };
    const auto text = [](const juce::String& content)
    { return [content](const juce::File& file) { return file.replaceWithText(content); }; };
    const Case cases[] = {
        {"broken JSON", text("{ broken")},
        {"deep arrays", text(deepJsonArrays(60000))},
        {"deep objects", text(deepJsonObjects(60000))},
        {"random bytes",
         [](const juce::File& file)
         {
             juce::MemoryBlock bytes(4096);
             juce::Random random(7);
             random.fillBitsRandomly(bytes.getData(), bytes.getSize());
             return file.replaceWithData(bytes.getData(), bytes.getSize());
         }},
        {"a named pipe", putNamedPipe},
        {"a link to /dev/zero", putLinkToDevZero},
        {"longer than the bound",
         text(R"({"events": [)" + juce::String::repeatedString(" ", EventsFile::maximumFileBytes) + "]}")},
    };
    const auto separate = folder.getChildFile("events-00000000000000000001-00000000.json");
    for (const auto& c : cases)
        for (const auto& file : {eventsFile.getFile(), separate})
        {
            const auto what = juce::String(c.what) + " as " + file.getFileName();
            ASSERT_TRUE(c.put(file)) << what;
            // A readable file beside it still comes back.
            const auto other = file == separate ? eventsFile.getFile()
                                                : folder.getChildFile("events-00000000000000000002-00000000.json");
            ASSERT_TRUE(quorindal::JsonDocument(EventsFile::toJson(numberedEvents(0, 1))).writeToFile(other).wasOk());

            ScopedLogCapture log;
            EXPECT_THAT(namesIn(eventsFile.takeAll()), testing::ElementsAre("event-0")) << what;
            ASSERT_EQ(log.lines.size(), 2) << what;
            EXPECT_EQ(log.lines[0], "Failed to parse events") << what;
            EXPECT_FALSE(isNamedPipe(file) || isSymbolicLink(file) || file.exists()) << what;
            EXPECT_TRUE(eventsFile.getSeparateFiles().isEmpty()) << what;
        }
    EXPECT_TRUE(juce::File("/dev/zero").exists());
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
