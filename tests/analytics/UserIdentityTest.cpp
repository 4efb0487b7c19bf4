/*
 * Tests UserIdentity, which gives a user identifier kept in user.id inside a folder. A first run
 * writes a fresh dashed lower-case UUID that later runs read back. A valid identifier in another
 * form is returned in that form but left in the file as written. Anything else is replaced by a
 * new identifier, including a file too big to read, a pipe or a link. Each test gets a folder that
 * does not exist yet, and the fixture removes that folder's parent afterwards.
 */
#include "AnalyticsTestSupport.h"
#include "HostileFiles.h"
#include "JsonDocument.h"
#include "UserIdentity.h"

#include <regex>

namespace
{
using quorindal::JsonDocument;
using quorindal::analytics::UserIdentity;

class UserIdentityTest : public testing::Test
{
protected:
    // createTempFile only names a parent, so nothing exists until UserIdentity or the test makes
    // the folder.
    juce::File folder = juce::File::createTempFile("analytics").getChildFile("Analytics");
    juce::File idFile = folder.getChildFile("user.id");

    void TearDown() override { folder.getParentDirectory().deleteRecursively(); }

    // Raw bytes, so a trailing line end or extra bytes show in the comparison.
    juce::String fileBytes() const
    {
        juce::MemoryBlock bytes;
        idFile.loadFileAsData(bytes);
        return bytes.toString();
    }
};

bool isDashedLowerCaseUuid(const juce::String& text)
{
    // Eight, three groups of four, then twelve lower-case hex digits, joined by dashes: 36
    // characters with nothing before or after.
    static const std::regex pattern("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$");
    return std::regex_match(text.toStdString(), pattern);
}

TEST_F(UserIdentityTest, AFirstRunWritesTheIdentifierThatLaterRunsRead)
{
    const UserIdentity first(folder);
    EXPECT_TRUE(isDashedLowerCaseUuid(first.getUserId()));
    EXPECT_EQ(fileBytes(), first.getUserId()) << "36 characters, no line end";
    EXPECT_EQ(UserIdentity(folder).getUserId(), first.getUserId());
}

TEST_F(UserIdentityTest, AValidIdentifierInAnyFormIsKeptAsItStands)
{
    const char* forms[] = {"0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3", "0a1b2c3d4e5f4a6b8c7d8e9fa0b1c2d3",
                           "0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3\n"};
    for (const auto* form : forms)
    {
        folder.createDirectory();
        idFile.replaceWithText(form, false, false, "\n");
        EXPECT_EQ(UserIdentity(folder).getUserId(), "0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3") << form;
        // The file is left unchanged: a valid identifier is never rewritten.
        EXPECT_EQ(fileBytes(), form);
    }
}

TEST_F(UserIdentityTest, AnythingElseIsReplacedByANewIdentifier)
{
    // JUCE's own parser would take "hello" and "not-a-uuid" for identifiers: letters count as digits there.
    const juce::String invalid[] = {
        "",
        "00000000-0000-0000-0000-000000000000",
        "hello",
        "not-a-uuid",
        "0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2",
        "0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3ff",
        "0g1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3",
        // A file too big to be read at all, whatever it starts with.
        "0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3" +
            juce::String::repeatedString(" ", UserIdentity::maximumFileBytes),
    };
    for (const auto& text : invalid)
    {
        folder.createDirectory();
        idFile.replaceWithText(text, false, false, "\n");
        const UserIdentity identity(folder);
        EXPECT_TRUE(isDashedLowerCaseUuid(identity.getUserId())) << text.substring(0, 40);
        // Neither the all-zero identifier nor the valid start of the oversized file may come back:
        // the identifier is new, not salvaged.
        EXPECT_NE(identity.getUserId(), "00000000-0000-0000-0000-000000000000");
        EXPECT_NE(identity.getUserId(), "0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3");
        EXPECT_EQ(fileBytes(), identity.getUserId()) << text.substring(0, 40);
    }
}

TEST_F(UserIdentityTest, WhatIsNoRegularFileIsReplacedWithoutBeingRead)
{
    for (const auto& put : {analyticsTest::putNamedPipe, analyticsTest::putLinkToDevZero})
    {
        folder.createDirectory();
        ASSERT_TRUE(put(idFile));
        const UserIdentity identity(folder);
        EXPECT_TRUE(isDashedLowerCaseUuid(identity.getUserId()));
        EXPECT_FALSE(analyticsTest::isNamedPipe(idFile) || analyticsTest::isSymbolicLink(idFile));
        EXPECT_EQ(fileBytes(), identity.getUserId());
    }
    EXPECT_TRUE(juce::File("/dev/zero").exists());
}

TEST_F(UserIdentityTest, AnUnwritableFolderStillGivesAnIdentifierForThisRun)
{
    folder.getParentDirectory().createDirectory();
    folder.replaceWithText("a file where the folder should be");
    // A plain file stands where the folder should be, so nothing can be stored, and each instance
    // makes its own identifier.
    const UserIdentity first(folder), second(folder);
    EXPECT_TRUE(isDashedLowerCaseUuid(first.getUserId()));
    EXPECT_NE(first.getUserId(), second.getUserId());
}

TEST_F(UserIdentityTest, PropertiesKeepTheirFirstPlaceAndIgnoreCase)
{
    UserIdentity identity(folder);
    EXPECT_FALSE(identity.hasUserProperties());
    EXPECT_FALSE(identity.getUserPropertiesJson().hasValue());

    identity.setUserProperty("Plan", "free");
    identity.setUserProperty("tier", "2");
    identity.setUserProperty("plan", "pro");
    EXPECT_TRUE(identity.hasUserProperties());
    // The later "plan" replaces the value but keeps the first key's spelling and place.
    EXPECT_EQ(JsonDocument(identity.getUserPropertiesJson()).toString(true),
              R"({"Plan": "pro", "tier": "2"})");
}
} // namespace
