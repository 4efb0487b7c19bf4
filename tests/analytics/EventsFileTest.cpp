/*
 * Tests the analytics' events file store, a shared folder that processes save events into under a
 * file lock. When the lock is not won by the deadline, a save falls back to a separately named
 * kept file. A take reads and holds files until removeSent deletes what went out. Each test gets a
 * fresh temporary folder and an EventsFile on it, and saveBeside holds the lock itself to force
 * the kept-file path. The tests cover the exact JSON written, the caps on events, bytes and
 * values, the logged-order merge of sources, concurrent writers and how unreadable files are
 * dropped.
 */
#include "AnalyticsTestSupport.h"
#include "CountlyDestination.h"
#include "EventsFile.h"
#include "EventsFileFixtures.h"
#include "HostileFiles.h"
#include "JsonDocument.h"
#include "ScopedFileLock.h"
#include "TakenEvents.h"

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
    // createTempFile only picks an unused name, so the folder is made here. TearDown removes it
    // with everything in it, so no test sees another's files.
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    /** What a take reads, taken for good: the files it held go. */
    std::deque<Event>
    takeAll(std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() +
                                                             std::chrono::seconds(2))
    {
        auto taken = eventsFile.take(deadline);
        auto events = taken.getEvents();
        // Removing the full count deletes every held file. A following take then starts from an
        // empty folder, unless something was saved since.
        taken.removeSent(events.size(), deadline);
        return events;
    }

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
            // Timestamps rise with i, so merging by logged time keeps the numbered order.
            events.back().timestamp = static_cast<juce::uint32>(1000 + i);
        }
        return events;
    }

    /** A session's begin, a usage event and its end, named "<name> begin" and so on, logged from
        millisecond `start` on. */
    static std::deque<Event> session(const juce::String& name, juce::uint32 start)
    {
        // The event types 1, 0 and 2 go with the begin, use and end names.
        std::deque<Event> events{makeEvent(name + " begin", 1), makeEvent(name + " use", 0),
                                 makeEvent(name + " end", 2)};
        // start++ gives the three events consecutive milliseconds, start to start + 2.
        for (auto& event : events)
            event.timestamp = start++;
        return events;
    }

    /** Saves `events` as a process does that finds the folder held by another. */
    void saveBeside(const std::deque<Event>& events)
    {
        // This scope holds the lock while save runs, so save cannot take the folder and keeps its
        // events in a separate file. A deadline of now makes it give up at once rather than wait.
        const quorindal::analytics::ScopedFileLock otherProcess(folder);
        ASSERT_TRUE(eventsFile.save(events, std::chrono::steady_clock::now()).wasOk());
    }

    static std::vector<std::vector<juce::String>> namesOfRequests(const std::deque<Event>& events)
    {
        juce::Array<Event> batch;
        for (const auto& event : events)
            batch.add(event);
        std::vector<std::vector<juce::String>> requests;
        // splitIntoRequests groups a batch into the requests the destination would send. Tests
        // compare those groupings by event name.
        for (const auto& part : quorindal::analytics::CountlyDestination::splitIntoRequests(batch))
        {
            requests.emplace_back();
            for (const auto& event : part)
                requests.back().push_back(event.name);
        }
        return requests;
    }

    // A fresh temporary path that does not exist yet; SetUp makes it a directory.
    juce::File folder = juce::File::createTempFile("analytics");
    // Declared after folder, because members initialise in declaration order and the EventsFile
    // needs the folder.
    EventsFile eventsFile{folder};
};

TEST_F(EventsFileTest, HasTheExactFormat)
{
    // 4294967295 is the largest uint32, so the timestamp must be written and read back without
    // sign or truncation.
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
    // The file uses two-space indentation and CRLF line ends. Members come in the order name,
    // eventType, timestamp, parameters, userID, userProperties, and parameters are key/value
    // objects in the order they were set.
    EXPECT_EQ(bytes.toString(), expected);

    const auto restored = takeAll();
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0].timestamp, 4294967295u);
    EXPECT_EQ(restored[0].parameters["_seg_id"], "x");
    EXPECT_EQ(restored[1].eventType, 2);
    EXPECT_EQ(restored[1].userID, "uid");
    // takeAll's removeSent deleted the file once all its events were counted as sent.
    EXPECT_FALSE(eventsFile.getFile().exists());
}

TEST_F(EventsFileTest, SavingAddsToWhatIsStoredAndKeepsTheNewest)
{
    ASSERT_TRUE(eventsFile.save(numberedEvents(0, 600)).wasOk());
    ASSERT_TRUE(eventsFile.save(numberedEvents(600, 600)).wasOk());

    const auto stored = takeAll();
    // 1200 events saved into a store capped at maximumEvents, so the oldest go. The expected
    // front, event-200, matches a cap of 1000: 1200 saved, the 200 oldest dropped.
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
                // Each thread builds its own EventsFile on the folder, so only the file lock
                // orders the writers, as it would across processes.
                const EventsFile ownHandle(folder);
                for (int batch = 0; batch < 10; ++batch)
                    ownHandle.save(numberedEvents(writer * 100 + batch * 5, 5));
            });
    for (auto& writer : writers)
        writer.join();

    auto names = namesIn(takeAll());
    // 4 writers times 10 batches of 5 gives 200 distinct names, under the cap, so none may be
    // dropped. Sorting and then unique shows that no event was written twice.
    EXPECT_EQ(names.size(), 200u);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

TEST_F(EventsFileTest, WithoutTheFolderInTimeEventsGoToFilesOfTheirOwnThatTakingTakesIn)
{
    using namespace std::chrono_literals;
    // The lock is held for the first half of the test, as another process would hold it.
    auto otherProcess = std::make_unique<quorindal::analytics::ScopedFileLock>(folder);
    ASSERT_TRUE(otherProcess->isLocked());

    const auto start = std::chrono::steady_clock::now();
    // With 100 ms to wait and the folder held, save gives up and writes a separate file. The 1 s
    // check bounds how long it blocked.
    ASSERT_TRUE(eventsFile.save(numberedEvents(0, 2), start + 100ms).wasOk());
    EXPECT_LE(std::chrono::steady_clock::now() - start, 1s) << "gives up at the deadline";
    // A deadline of now gives a second separate file, and events.json is still not created.
    ASSERT_TRUE(eventsFile.save(numberedEvents(2, 1), std::chrono::steady_clock::now()).wasOk());
    EXPECT_FALSE(eventsFile.getFile().exists());
    EXPECT_EQ(eventsFile.getSeparateFiles().size(), 2);

    // A take needs the lock too. Without it in 50 ms it returns nothing and leaves both kept
    // files.
    EXPECT_TRUE(takeAll(std::chrono::steady_clock::now() + 50ms).empty());
    EXPECT_EQ(eventsFile.getSeparateFiles().size(), 2) << "nothing taken without the lock";

    otherProcess.reset();
    // With the lock free, this save goes to events.json. The take then merges the kept files and
    // the main file by timestamp: 1000, 1001 and 1002, then 1010.
    ASSERT_TRUE(eventsFile.save(numberedEvents(10, 1)).wasOk());
    EXPECT_THAT(namesIn(takeAll()), testing::ElementsAre("event-0", "event-1", "event-2", "event-10"));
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

    const auto taken = takeAll();
    EXPECT_THAT(namesIn(taken),
                testing::ElementsAre("first begin", "first use", "first end", "second begin", "second use",
                                     "second end", "third begin", "third use", "third end"));
    // Each session comes back as a request of its own, never mixed with events from another
    // source.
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
    // The newer session's times, 50 to 52, lie just past the wrap from 4294967200. Compared with
    // wrapping, the older end comes first and forms a request of its own.
    ASSERT_TRUE(eventsFile.save(session("newer", 50)).wasOk());

    EXPECT_THAT(namesOfRequests(takeAll()),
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
    // Each case writes bad content to a file. The last one is valid JSON whose spaces alone reach
    // maximumFileBytes, so only the size bound rejects it.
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
    // Each bad content is tried both as events.json and as a kept file, with a readable file in
    // the other place.
    for (const auto& c : cases)
        for (const auto& file : {eventsFile.getFile(), separate})
        {
            const auto what = juce::String(c.what) + " as " + file.getFileName();
            ASSERT_TRUE(c.put(file)) << what;
            // A readable file beside it still comes back.
            const auto other = file == separate
                                   ? eventsFile.getFile()
                                   : folder.getChildFile("events-00000000000000000002-00000000.json");
            ASSERT_TRUE(
                quorindal::JsonDocument(EventsFile::toJson(numberedEvents(0, 1))).writeToFile(other).wasOk());

            // The capture starts just before the take, so only the take's log lines are counted.
            ScopedLogCapture log;
            EXPECT_THAT(namesIn(takeAll()), testing::ElementsAre("event-0")) << what;
            // Exactly two lines are logged per bad file, and the first must be the parse failure.
            ASSERT_EQ(log.lines.size(), 2) << what;
            EXPECT_EQ(log.lines[0], "Failed to parse events") << what;
            // The path is checked as pipe, as link and as file, so the bad entry must be gone
            // whatever kind it was.
            EXPECT_FALSE(isNamedPipe(file) || isSymbolicLink(file) || file.exists()) << what;
            EXPECT_TRUE(eventsFile.getSeparateFiles().isEmpty()) << what;
        }
    // Removing the link must leave its target in place.
    EXPECT_TRUE(juce::File("/dev/zero").exists());
}

TEST_F(EventsFileTest, MissingMembersTakeTheirDefaults)
{
    // Members left out of an event read as an empty name, type 0 and timestamp 0.
    eventsFile.getFile().replaceWithText(R"({"events": [{"name": "a"}, {"eventType": 3}]})");
    const auto events = takeAll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].eventType, 0) << "no eventType: a usage event";
    EXPECT_EQ(events[0].timestamp, 0u);
    EXPECT_EQ(events[1].name, "");
    EXPECT_EQ(events[1].eventType, 3);

    // A document with no events member takes as no events.
    eventsFile.getFile().replaceWithText(R"({"other": 1})");
    EXPECT_TRUE(takeAll().empty());
}

TEST_F(EventsFileTest, TakenFilesStayHeldUntilTheirEventsAreSentOrSaved)
{
    ASSERT_TRUE(eventsFile.save(numberedEvents(0, 3)).wasOk());
    saveBeside(numberedEvents(3, 2));

    std::vector<juce::File> held;
    {
        const auto taken = eventsFile.take();
        EXPECT_THAT(namesIn(taken.getEvents()),
                    testing::ElementsAre("event-0", "event-1", "event-2", "event-3", "event-4"));
        EXPECT_FALSE(eventsFile.getFile().exists()) << "set aside, so that saves meanwhile start a new one";
        EXPECT_EQ(taken.getFiles().size(), 1) << "one file holds what was taken";
        for (const auto& file : taken.getFiles())
            held.push_back(file);

        // Another process, or the other plug-in binary, takes nothing that is held, but what came since.
        ASSERT_TRUE(EventsFile(folder).save(numberedEvents(5, 1)).wasOk());
        // A second EventsFile sees only event-5, saved after the first take. The file the first
        // take holds is not read again.
        auto other = EventsFile(folder).take();
        EXPECT_THAT(namesIn(other.getEvents()), testing::ElementsAre("event-5"));
        other.removeSent(1, std::chrono::steady_clock::now());
    }
    // Let go without being sent or saved, as when the process dies: all of it is there for the next take.
    for (const auto& file : held)
        EXPECT_TRUE(file.existsAsFile()) << file.getFullPathName();
    // All five come back after the TakenEvents went out of scope without removeSent.
    EXPECT_EQ(takeAll().size(), 5u);
    EXPECT_TRUE(eventsFile.getSeparateFiles().isEmpty());
}

TEST_F(EventsFileTest, SentEventsLeaveTheHeldFilesAndTheRestStays)
{
    ASSERT_TRUE(eventsFile.save(numberedEvents(0, 30)).wasOk());
    saveBeside(numberedEvents(30, 20));
    {
        auto taken = eventsFile.take();
        ASSERT_EQ(taken.getEvents().size(), 50u);
        // Removing the first 20 rewrites the held file to hold only the 30 left, and that file
        // stays on disk as one kept file.
        taken.removeSent(20, std::chrono::steady_clock::now() + std::chrono::seconds(2));
        EXPECT_EQ(taken.getEvents().size(), 30u);
        ASSERT_EQ(taken.getFiles().size(), 1) << "one file holds what is left";
        EXPECT_EQ(eventsFile.getSeparateFiles().size(), 1);
    }
    // The process died before the rest went: only the rest is there, nothing is sent twice.
    {
        auto taken = eventsFile.take();
        // The next take starts at event-20. The sent events were already gone from disk, so a
        // crash before the rest went resends nothing.
        EXPECT_EQ(namesIn(taken.getEvents()).front(), "event-20");
        EXPECT_EQ(taken.getEvents().size(), 30u);
        taken.removeSent(30, std::chrono::steady_clock::now());
        // Removing all 30 leaves no held file, and the folder ends empty.
        EXPECT_TRUE(taken.getFiles().isEmpty());
    }
    EXPECT_TRUE(eventsFile.getSeparateFiles().isEmpty());
    EXPECT_FALSE(eventsFile.getFile().exists());
}

TEST_F(EventsFileTest, WithoutTheFolderSentEventsStayInTheHeldFilesUntilTheNextBatch)
{
    ASSERT_TRUE(eventsFile.save(numberedEvents(0, 10)).wasOk());
    auto taken = eventsFile.take();
    const auto before = taken.getFiles();
    {
        const quorindal::analytics::ScopedFileLock otherProcess(folder);
        // Another lock holds the folder, so removeSent cannot rewrite within 20 ms and leaves the
        // held files untouched.
        taken.removeSent(4, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
    }
    EXPECT_EQ(taken.getFiles(), before) << "kept as they were: at worst sent again, never lost";
    // The first four still count as sent. With the lock free, this call removes them and the next
    // four, so the later take finds only event-8 and event-9.
    taken.removeSent(4, std::chrono::steady_clock::now() + std::chrono::seconds(2));
    EXPECT_NE(taken.getFiles(), before);
    // Assigning an empty TakenEvents lets go of the held files, so takeAll can read what is left.
    taken = {};
    EXPECT_THAT(namesIn(takeAll()), testing::ElementsAre("event-8", "event-9"));
}

TEST_F(EventsFileTest, ATakeReadsTheNewestKeptFilesAndLeavesTheOthersForLaterTakes)
{
    // Twice the per-take limit plus three files, so three takes are needed and the last reads only
    // three.
    const int files = EventsFile::maximumKeptFilesPerTake * 2 + 3;
    for (int i = 0; i < files; ++i)
        saveBeside(numberedEvents(i, 1));
    ASSERT_EQ(eventsFile.getSeparateFiles().size(), files);

    std::vector<juce::String> names;
    for (int take = 0; take < 3; ++take)
    {
        const auto taken = takeAll();
        // Each take consumes the newest files left. The newest left at take t is therefore
        // event-(files - 1 - t * limit).
        EXPECT_LE(taken.size(), static_cast<size_t>(EventsFile::maximumKeptFilesPerTake)) << "take " << take;
        // Each take reads the newest files that are left.
        EXPECT_EQ(taken.back().name,
                  "event-" + juce::String(files - 1 - take * EventsFile::maximumKeptFilesPerTake))
            << "take " << take;
        for (const auto& event : taken)
            names.push_back(event.name);
    }
    // All files together come back once across the three takes.
    EXPECT_EQ(names.size(), static_cast<size_t>(files)) << "none lost";
    EXPECT_TRUE(eventsFile.getSeparateFiles().isEmpty());
}

TEST_F(EventsFileTest, ATakeToldToStopReadsNoFurtherKeptFile)
{
    ASSERT_TRUE(eventsFile.save(numberedEvents(0, 1)).wasOk());
    saveBeside(numberedEvents(1, 1));

    struct Taker : juce::Thread
    {
        explicit Taker(const EventsFile& toTake) : juce::Thread("taker"), eventsFile(toTake) {}
        void run() override
        {
            signalThreadShouldExit(); // as a stop does while the worker takes
            taken = eventsFile.take();
        }
        const EventsFile& eventsFile;
        quorindal::analytics::TakenEvents taken;
    } taker(eventsFile);
    ASSERT_TRUE(taker.startThread());
    ASSERT_TRUE(taker.waitForThreadToExit(10000));
    // The take still reads events.json but stops before any kept file, so only event-0 comes back.
    EXPECT_THAT(namesIn(taker.taken.getEvents()), testing::ElementsAre("event-0"));
    EXPECT_EQ(eventsFile.getSeparateFiles().size(), 2) << "the kept file waits, beside the one held";
}

TEST_F(EventsFileTest, MergingManySourcesGivesWhatPairwiseComparingGives)
{
    // The order by definition: again and again, the earliest next part of any source, the first
    // source's of parts logged at the same time. Here computed the slow way, over random sources.
    const auto reference = [](const std::vector<std::deque<Event>>& sources)
    {
        std::vector<std::vector<std::deque<Event>>> parts;
        for (const auto& source : sources)
        {
            juce::Array<Event> batch;
            for (const auto& event : source)
                batch.add(event);
            parts.emplace_back();
            for (const auto& part : quorindal::analytics::CountlyDestination::splitIntoRequests(batch))
                parts.back().emplace_back(part.begin(), part.end());
        }
        std::vector<size_t> next(parts.size(), 0);
        std::deque<Event> merged;
        for (;;)
        {
            int earliest = -1;
            // The int32 cast of the unsigned difference compares times across the wrap. For
            // example, 4294967295 minus 3 gives -4, so 4294967295 counts as earlier. The strict <
            // keeps the first source on ties.
            for (size_t source = 0; source < parts.size(); ++source)
                if (next[source] < parts[source].size() &&
                    (earliest < 0 ||
                     static_cast<std::int32_t>(
                         parts[source][next[source]].front().timestamp -
                         parts[static_cast<size_t>(earliest)][next[static_cast<size_t>(earliest)]]
                             .front()
                             .timestamp) < 0))
                    earliest = static_cast<int>(source);
            if (earliest < 0)
                return merged;
            // The whole part is taken at once, so one source's requests never interleave with
            // another's.
            const auto& part = parts[static_cast<size_t>(earliest)][next[static_cast<size_t>(earliest)]++];
            merged.insert(merged.end(), part.begin(), part.end());
        }
    };

    juce::Random random(20261215);
    for (int round = 0; round < 200; ++round)
    {
        // nextInt({1, 8}) gives one to seven sources per round.
        std::vector<std::deque<Event>> sources(static_cast<size_t>(random.nextInt({1, 8})));
        int serial = 0;
        // Each source gets up to 11 events, with serial numbers that keep names unique across
        // sources.
        for (auto& source : sources)
            for (int i = random.nextInt(12); i > 0; --i)
            {
                // Types 0 to 3, and times near the counter's wrap, often equal.
                source.push_back(makeEvent("e" + juce::String(serial++), random.nextInt(4)));
                // 4294967290 plus 0 to 11 spans the wrap: up to 4294967295, then 0 to 5.
                source.back().timestamp = 4294967290u + static_cast<juce::uint32>(random.nextInt(12));
            }
        // The fast merge must give exactly the order of the slow reference, names compared one by
        // one.
        EXPECT_EQ(namesIn(EventsFile::mergeInLoggedOrder(sources)), namesIn(reference(sources)))
            << "round " << round;
    }
}

TEST_F(EventsFileTest, WritesWhatJuceWritesForAnyEvents)
{
    // Quotes, backslashes, line ends, tabs, other control characters, non-ASCII, beyond the BMP, empty.
    const juce::String pieces[] = {"a",
                                   "\"",
                                   "\\",
                                   "\r\n",
                                   "\t",
                                   "\b\f",
                                   juce::String::charToString(0x1f),
                                   juce::String::fromUTF8("\xc3\xa9\xe2\x82\xac"),
                                   juce::String::charToString(0x1f3b5),
                                   "",
                                   "{[,:]}"};
    juce::Random random(15122026);
    const auto text = [&]
    {
        juce::String made;
        for (int i = random.nextInt(4); i > 0; --i)
            made += pieces[random.nextInt(static_cast<int>(std::size(pieces)))];
        return made;
    };
    for (int round = 0; round < 50; ++round)
    {
        std::deque<Event> events;
        for (int i = random.nextInt(4); i > 0; --i)
        {
            // Events get random text in every string field, types 0 to 4, and any 32-bit
            // timestamp, since negative ints cast to large unsigned values.
            juce::StringPairArray parameters, properties;
            for (int p = random.nextInt(3); p > 0; --p)
                parameters.set(text() + juce::String(p), text());
            for (int p = random.nextInt(2); p > 0; --p)
                properties.set(text() + "u", text());
            events.push_back({text(), random.nextInt(5), static_cast<juce::uint32>(random.nextInt()),
                              parameters, text(), properties});
        }
        auto kept = events;
        // toText must give the same text as JUCE's writer without line breaks. It works on a copy,
        // and the check after shows the copy still holds every event.
        EXPECT_EQ(EventsFile::toText(kept),
                  quorindal::JsonDocument(EventsFile::toJson(events)).toString(false))
            << "round " << round;
        EXPECT_EQ(kept.size(), events.size());
    }
}

TEST_F(EventsFileTest, ABellIsWrittenAsJsonAndReadBack)
{
    // JUCE's own writer gives "\a", which no strict reader takes.
    std::deque<Event> events{makeEvent(juce::String("ring") + juce::String::charToString(7), 0)};
    auto kept = events;
    EXPECT_TRUE(EventsFile::toText(kept).contains("ring\\u0007"));
    ASSERT_TRUE(eventsFile.save(events).wasOk());
    EXPECT_EQ(takeAll().front().name, events.front().name);
}

TEST_F(EventsFileTest, AFileNeverHoldsMoreThanItIsReadWith)
{
    // Events as large as a file that is none of ours may bring in: kept, the newest that fit.
    std::deque<Event> large;
    for (int i = 0; i < static_cast<int>(EventsFile::maximumEvents); ++i)
    {
        juce::StringPairArray parameters;
        // Each event carries 4000 bytes of padding, so the full set cannot fit in one file within
        // the byte bound.
        parameters.set("padding", juce::String::repeatedString("x", 4000));
        large.push_back(makeEvent("large-" + juce::String(i), 0, parameters));
    }
    std::deque<Event> manyValues;
    for (int i = 0; i < static_cast<int>(EventsFile::maximumEvents); ++i)
    {
        juce::StringPairArray parameters;
        // 200 empty-valued parameters per event make the value count, not the byte count, the
        // bound that binds.
        for (int p = 0; p < 200; ++p)
            parameters.set(juce::String(p), "");
        manyValues.push_back(makeEvent("many-" + juce::String(i), 0, parameters));
    }
    for (const auto* events : {&large, &manyValues})
    {
        ASSERT_TRUE(eventsFile.save(*events).wasOk());
        EXPECT_LE(eventsFile.getFile().getSize(), EventsFile::maximumFileBytes);
        const auto taken = takeAll();
        ASSERT_FALSE(taken.empty()) << "read back";
        // Fewer than were saved come back. Save dropped the oldest to stay within what a read
        // accepts, and the newest is kept.
        EXPECT_LT(taken.size(), EventsFile::maximumEvents);
        EXPECT_EQ(taken.back().name, events->back().name) << "the newest are kept";
    }
}

TEST_F(EventsFileTest, TheLargestFileWeWriteIsReadWithRoomToSpare)
{
    // Its bounds are a few times what we write: should what we log grow, this says so first.
    auto events = largestWrittenEvents();
    ASSERT_TRUE(eventsFile.save(events).wasOk());
    // The written file must stay within half the byte bound and half the value bound, leaving room
    // for logged events to grow.
    EXPECT_LE(eventsFile.getFile().getSize() * 2, EventsFile::maximumFileBytes);
    auto halfLimits = EventsFile::readLimits;
    halfLimits.maximumValues /= 2;
    EXPECT_TRUE(
        quorindal::analytics::checkStrictJson(eventsFile.getFile().loadFileAsString(), halfLimits).wasOk());
    EXPECT_EQ(takeAll().size(), EventsFile::maximumEvents);
}

TEST_F(EventsFileTest, TheLargestFileThatIsReadIsTakenAndNoneBeyondItsBounds)
{
    const auto put = [this](const std::string& text)
    { ASSERT_TRUE(eventsFile.getFile().replaceWithData(text.data(), text.size())); };

    // largestAcceptedEventsText builds maximumEvents events that come just under both the byte
    // bound and the value bound.
    const auto largest = largestAcceptedEventsText(0, "accepted");
    ASSERT_LE(largest.size(), static_cast<size_t>(EventsFile::maximumFileBytes));
    put(largest);
    EXPECT_EQ(takeAll().size(), EventsFile::maximumEvents);

    const auto events = [](size_t count, const std::string& event)
    {
        std::string text = R"({"events":[)";
        for (size_t i = 0; i < count; ++i)
            text += (i > 0 ? "," : "") + event;
        return text + "]}";
    };
    const auto zeros = [](size_t count)
    {
        std::string text = "[0";
        for (size_t i = 1; i < count; ++i)
            text += ",0";
        return text + "]";
    };
    // The first case has one event more than maximumEvents, each an empty object. The second has
    // maximumValues / maximumEvents + 1 events, each with maximumEvents zeros. The zeros alone
    // then exceed maximumValues, before the arrays and objects themselves are counted.
    const struct
    {
        const char* what;
        std::string text;
    } beyond[] = {
        {"more events than are kept", events(EventsFile::maximumEvents + 1, "{}")},
        {"more values than a file holds",
         events(EventsFile::readLimits.maximumValues / EventsFile::maximumEvents + 1,
                R"({"userProperties":)" + zeros(EventsFile::maximumEvents) + "}")},
    };
    for (const auto& file : beyond)
    {
        put(file.text);
        ScopedLogCapture log;
        EXPECT_TRUE(takeAll().empty()) << file.what;
        // Both rejections log a message containing "More than", and the file is deleted like any
        // unreadable one.
        EXPECT_TRUE(log.lines.joinIntoString("\n").contains("More than"))
            << file.what << ": " << log.lines.joinIntoString("\n");
        EXPECT_FALSE(eventsFile.getFile().exists()) << file.what;
    }
}

} // namespace
