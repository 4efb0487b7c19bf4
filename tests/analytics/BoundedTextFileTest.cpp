/*
 * Checks that loadTextFileUpTo reads a regular file, or a link to one, whole when it fits the
 * bound, and gives nullopt when it is longer. A missing path, a folder, a named pipe or a link to
 * /dev/zero also gives nullopt, and the call must return instead of blocking on the pipe or
 * device.
 */
#include "BoundedTextFile.h"
#include "HostileFiles.h"

#include <gtest/gtest.h>

namespace
{
using namespace analyticsTest;
using quorindal::analytics::loadTextFileUpTo;

class BoundedTextFileTest : public testing::Test
{
protected:
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    // createTempFile only picks an unused path in the temp folder; SetUp makes it a directory and
    // TearDown deletes it with its contents.
    juce::File folder = juce::File::createTempFile("bounded");
    juce::File file = folder.getChildFile("file.txt");
};

TEST_F(BoundedTextFileTest, ReadsARegularFileUpToTheBoundAndNothingLonger)
{
    file.replaceWithText("12345");
    EXPECT_EQ(loadTextFileUpTo(file, 5), juce::String("12345"));
    // Five bytes against a bound of four gives nothing at all, not a cut-down prefix.
    EXPECT_EQ(loadTextFileUpTo(file, 4), std::nullopt);

    file.replaceWithText("");
    EXPECT_EQ(loadTextFileUpTo(file, 5), juce::String());

    // A link to a regular file is read like the file.
    const auto link = folder.getChildFile("link.txt");
    file.replaceWithText("linked");
    ASSERT_TRUE(file.createSymbolicLink(link, true));
    EXPECT_EQ(loadTextFileUpTo(link, 64), juce::String("linked"));
}

TEST_F(BoundedTextFileTest, WhatIsNoRegularFileIsTurnedDownWithoutBlocking)
{
    struct Case
    {
        const char* what;
        std::function<bool(const juce::File&)> put;
    };
    const Case cases[] = {
        {"missing", [](const juce::File&) { return true; }},
        {"a folder", [](const juce::File& f) { return f.createDirectory().wasOk(); }},
        {"a named pipe", putNamedPipe},
        {"a link to /dev/zero", putLinkToDevZero},
    };
    for (const auto& c : cases)
    {
        // Clears what the previous case put there, so each case starts from an absent path.
        file.deleteRecursively();
        ASSERT_TRUE(c.put(file)) << c.what;
        EXPECT_EQ(loadTextFileUpTo(file, 1024), std::nullopt) << c.what;
    }
}
} // namespace
