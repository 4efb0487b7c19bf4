/*
 * Runs every analytics writer against a folder of old files while a file size limit leaves either
 * no room or only 16 bytes. Each writer must leave every old file byte for byte and add no file.
 * It must also log a "Failed to replace" line ending in "File too large", and where it returns a
 * Result, fail with a message naming its target. With the limit gone, each writer must then
 * succeed and leave no hidden file, after which writeOldFiles restores the folder for the next
 * round. A second test puts a directory where user.id belongs and expects the write to fail
 * cleanly.
 */
#include "AnalyticsTestSupport.h"
#include "EventsFile.h"
#include "FileReplacement.h"
#include "JsonDocument.h"
#include "Model.h"
#include "ScopedFileLock.h"
#include "ScopedFileSizeLimit.h"
#include "UserIdentity.h"

#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <optional>

namespace
{
using namespace analyticsTest;
using quorindal::JsonDocument;
using quorindal::analytics::EventsFile;
using quorindal::analytics::Model;
using quorindal::analytics::UserIdentity;

/** Every analytics file, as a user had it before the disk filled. */
class FileReplacementTest : public testing::Test
{
protected:
    void SetUp() override { writeOldFiles(); }
    void TearDown() override { folder.deleteRecursively(); }

    // Called by SetUp and again after every round, since each successful write changes the folder.
    void writeOldFiles()
    {
        folder.createDirectory();
        ASSERT_TRUE(EventsFile(folder).save({makeEvent("unsent", 0)}).wasOk());
        ASSERT_TRUE(JsonDocument(EventsFile::toJson({makeEvent("kept", 0)})).writeToFile(keptFile).wasOk());
        writeStoredConsent(folder, false);
        // No identifier: the next instance writes one.
        folder.getChildFile("user.id").replaceWithText("hello");
    }

    /** Every file in the folder, hidden ones too, with its bytes. */
    std::map<juce::String, juce::String> folderContents() const
    {
        std::map<juce::String, juce::String> contents;
        for (const auto& file : folder.findChildFiles(juce::File::findFiles, false))
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData(bytes);
            contents[file.getFileName()] = bytes.toString();
        }
        return contents;
    }

    // A fresh name in the temp directory; writeOldFiles turns it into a directory.
    juce::File folder = juce::File::createTempFile("analytics");
    juce::File keptFile = folder.getChildFile("events-00000000000000000001-00000000.json");
};

TEST_F(FileReplacementTest, EveryWriterLeavesTheOldFileWholeAndSaysWhyWhenTheDiskFills)
{
    struct Writer
    {
        const char* name;
        /** The path of the file it replaces, or its start where the name is made anew each time. */
        juce::String target;
        /** What the writer returns on failure, if it returns anything, before the target's path. */
        std::optional<juce::String> resultPrefix;
        std::function<juce::Result()> write;
    };
    const auto path = [this](const char* name) { return folder.getChildFile(name).getFullPathName(); };
    const Writer writers[] = {
        {"events.json", path("events.json"), "Failed to write Json to disk at path ",
         [this] { return EventsFile(folder).save({makeEvent("new", 0)}); }},
        {"a kept events file", path("events-"), "Failed to write Json to disk at path ",
         [this]
         {
             // Holds the folder's lock, under the name otherProcess, for the whole save; this
             // writer's target is only the events- start of a kept file's name.
             const quorindal::analytics::ScopedFileLock otherProcess(folder);
             return EventsFile(folder).save({makeEvent("new", 0)}, std::chrono::steady_clock::now());
         }},
        {"analytics.xml", path("analytics.xml"), "Failed to replace ",
         [this]
         {
             // Grants consent where the old file denies it, so the new text differs from the
             // stored text.
             Model model{juce::ValueTree("Analytics")};
             model.setConsent(Model::Consent::granted);
             return model.saveToFile(folder.getChildFile("analytics.xml"));
         }},
        {"user.id", path("user.id"), std::nullopt,
         [this]
         {
             // user.id holds text that is no identifier, so constructing the identity writes a new
             // one; the constructor gives back no Result, which is why this writer has no result
             // prefix.
             const UserIdentity identity(folder);
             EXPECT_EQ(identity.getUserId().length(), 36) << "the new identifier still serves this run";
             return juce::Result::ok();
         }},
    };
    struct Room
    {
        const char* name;
        rlim_t bytes;
    };
    // Every new text is longer than 16 bytes.
    const Room rooms[] = {{"no room", 0}, {"room for part of the text", 16}};

    // Four writers by two rooms makes eight rounds, each starting from the same old files.
    for (const auto& writer : writers)
        for (const auto& room : rooms)
        {
            SCOPED_TRACE(juce::String(writer.name) + ", " + room.name);
            const auto before = folderContents();
            ScopedLogCapture log;
            std::optional<juce::Result> result;
            {
                // The limit lives only in this block, so the comparison, the log check and the
                // retry below all run without it.
                const ScopedFileSizeLimit limit(room.bytes);
                result = writer.write();
            }
            EXPECT_EQ(folderContents(), before) << "the old files whole, no new or temporary one";

            // Copied to std::string so that gmock's StartsWith and EndsWith can match the lines.
            std::vector<std::string> lines;
            for (const auto& line : log.lines)
                lines.push_back(line.toStdString());
            EXPECT_THAT(lines, testing::Contains(testing::AllOf(
                                   testing::StartsWith(("Failed to replace " + writer.target).toStdString()),
                                   testing::EndsWith(": File too large"))));
            if (writer.resultPrefix.has_value())
            {
                EXPECT_TRUE(result->failed());
                EXPECT_TRUE(result->getErrorMessage().startsWith(*writer.resultPrefix + writer.target))
                    << result->getErrorMessage();
            }

            // With room again, the same writer succeeds and leaves no temporary file behind.
            EXPECT_TRUE(writer.write().wasOk());
            // Any name starting with a dot counts as a leftover temporary file here.
            for (const auto& [name, bytes] : folderContents())
                EXPECT_FALSE(name.startsWith(".")) << name;
            writeOldFiles();
        }
}

TEST_F(FileReplacementTest, AFolderInTheTargetsPlaceStaysAndTheTemporaryFileGoes)
{
    const auto target = folder.getChildFile("user.id");
    target.deleteFile();
    // user.id becomes a directory holding one file, so the replacement cannot rename over it.
    ASSERT_TRUE(target.getChildFile("inside").create().wasOk());
    ScopedLogCapture log;
    const auto result = quorindal::analytics::replaceFileWithText(target, "x");
    EXPECT_TRUE(result.failed());
    // Exactly one log line, with the same text as the returned error.
    EXPECT_THAT(toVector(log.lines), testing::ElementsAre(result.getErrorMessage()));
    EXPECT_TRUE(target.getChildFile("inside").existsAsFile());
    // The pattern .* matches only names starting with a dot, the same hidden names checked in the
    // first test.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, ".*").size(), 0)
        << "no temporary file left";
}
} // namespace
