// What the analytics folder may hold at the bounds the plug-ins read it with, and a disk that is full:
// each case lays out a folder, runs vst3-teardown-host on a shipped bundle in a process of its own, waits
// until the plug-in's analytics worker took the events in, and tears the instance down. Every step, the
// making of the instance included, must keep the teardown table's bounds, and every event put there must
// still be there afterwards, once, in files that are strict JSON: the server of the shipped plug-ins is
// never reached, so nothing is sent.
#include "EventsFileFixtures.h"
#include "HostRunTable.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using ardix::sdkhost::analyticsFolderInHome;
using ardix::sdkhost::HostProcessQueue;
using ardix::sdkhost::HostRunTable;
using ardix::sdkhost::Product;
using quorindal::analytics::EventsFile;

constexpr int manyKeptFiles = 20000;
constexpr int eventsOnAFullDisk = 50;

enum class Folder
{
    largestAcceptedEventsJson, // events.json as large as is read
    manyKeptFiles,             // 20 000 kept files, one short session each
    fullDiskEventsJson,        // 50 events in events.json, and no room to write anything
    fullDiskKeptFile,          // the same in a kept file
};

struct FolderKind
{
    Folder folder;
    const char* name;
    const char* id;
};

const FolderKind folderKinds[] = {
    {Folder::largestAcceptedEventsJson, "the largest events.json that is read", "LargestAcceptedEventsJson"},
    {Folder::manyKeptFiles, "20 000 kept events files", "ManyKeptFiles"},
    {Folder::fullDiskEventsJson, "50 events in events.json on a full disk", "FullDiskEventsJson"},
    {Folder::fullDiskKeptFile, "50 events in a kept file on a full disk", "FullDiskKeptFile"},
};

void write(const juce::File& file, const std::string& text)
{
    EXPECT_TRUE(file.replaceWithData(text.data(), text.size())) << file.getFullPathName();
}

struct FolderCase
{
    Product product;
    FolderKind kind;

    std::string name() const { return std::string(product.name) + ", " + kind.name; }
    std::string id() const { return std::string(product.id) + "_" + kind.id; }

    juce::File analyticsFolder() const
    {
        return juce::File(std::getenv("HOME")).getChildFile(id()).getChildFile(analyticsFolderInHome);
    }

    /** The usage events put there, by name. */
    std::vector<juce::String> eventsPutThere() const
    {
        std::vector<juce::String> names;
        const auto count = kind.folder == Folder::largestAcceptedEventsJson
                               ? static_cast<int>(EventsFile::maximumEvents)
                           : kind.folder == Folder::manyKeptFiles ? manyKeptFiles
                                                                  : eventsOnAFullDisk;
        const juce::String prefix = kind.folder == Folder::manyKeptFiles ? "session-" : "stored-";
        for (int i = 0; i < count; ++i)
            names.push_back(prefix + juce::String(i));
        return names;
    }

    /** Lays out the case's HOME, with the user's consent, so that the worker runs and takes the events in;
        the host waits until it has. */
    HostProcessQueue::Job job() const
    {
        const auto home = ardix::sdkhost::caseHome(id(), true);
        const auto folder = analyticsFolder();
        juce::File taken;
        switch (kind.folder)
        {
        case Folder::largestAcceptedEventsJson:
            taken = folder.getChildFile("events.json");
            write(taken, analyticsTest::largestAcceptedEventsText(1000, "stored"));
            break;
        case Folder::manyKeptFiles:
            for (int i = 0; i < manyKeptFiles; ++i)
                write(folder.getChildFile(analyticsTest::keptFileName(i)),
                      analyticsTest::shortSessionText(i));
            taken = folder.getChildFile(analyticsTest::keptFileName(manyKeptFiles - 1));
            break;
        case Folder::fullDiskEventsJson:
        case Folder::fullDiskKeptFile:
        {
            std::deque<EventsFile::Event> events;
            for (const auto& name : eventsPutThere())
                events.push_back({name,
                                  quorindal::analytics::usageEvent,
                                  static_cast<juce::uint32>(events.size()),
                                  {},
                                  "user",
                                  {}});
            taken = folder.getChildFile(
                kind.folder == Folder::fullDiskEventsJson ? "events.json" : analyticsTest::keptFileName(0));
            write(taken, quorindal::JsonDocument(EventsFile::toJson(events)).toString(false).toStdString());
            break;
        }
        }
        HostProcessQueue::Job job{{TEARDOWN_HOST, product.bundle, "terminate-both-first", "same-thread",
                                   "last-instance", "--wait-until-taken",
                                   taken.getFullPathName().toStdString()},
                                  home.getFullPathName().toStdString()};
        // A full disk: no file of the host's may grow at all.
        if (kind.folder == Folder::fullDiskEventsJson || kind.folder == Folder::fullDiskKeptFile)
            job.fileSizeLimit = 0;
        return job;
    }
};

// GoogleTest names a failed case's parameter with this.
void PrintTo(const FolderCase& folderCase, std::ostream* out)
{
    *out << folderCase.name();
}

std::vector<FolderCase> allCases()
{
    std::vector<FolderCase> cases;
    for (const auto& product : ardix::sdkhost::products)
        for (const auto& kind : folderKinds)
            cases.push_back({product, kind});
    return cases;
}

class HeavyFolderTableTest : public HostRunTable<FolderCase, allCases>
{
};

TEST_P(HeavyFolderTableTest, InstanceComesAndGoesWithinItsBoundsAndEveryEventStays)
{
    const auto& folderCase = GetParam();
    const auto& host = runOf(folderCase);
    ASSERT_TRUE(ardix::sdkhost::returnedFromEveryStep(host, false)) << folderCase.name();
    ardix::sdkhost::expectStepsWithinBounds(host, false, folderCase.name());

    // Every events file is read as the plug-in reads it, and counted by the names of its usage events.
    std::map<juce::String, int> found;
    const auto folder = folderCase.analyticsFolder();
    auto files = EventsFile(folder).getSeparateFiles();
    if (folder.getChildFile("events.json").exists())
        files.add(folder.getChildFile("events.json"));
    for (const auto& file : files)
    {
        const quorindal::JsonDocument document(file, EventsFile::maximumFileBytes, EventsFile::readLimits);
        ASSERT_TRUE(document.wasOk())
            << folderCase.name() << ": " << file.getFileName() << ": " << document.getErrorMessage();
        for (const auto& event : EventsFile::fromJson(document.getRoot()))
            if (event.eventType == quorindal::analytics::usageEvent)
                ++found[event.name];
    }
    for (const auto& name : folderCase.eventsPutThere())
    {
        const auto count = found[name];
        ASSERT_EQ(count, 1) << folderCase.name() << ": " << name
                            << (count == 0 ? " is lost" : " is kept twice");
    }
    EXPECT_TRUE(folder.findChildFiles(juce::File::findFiles, false, ".*.tmp").isEmpty())
        << folderCase.name() << ": a temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Vst3, HeavyFolderTableTest, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<FolderCase>& row) { return row.param.id(); });
} // namespace
