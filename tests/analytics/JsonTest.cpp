/*
 * Tests JsonValue's typed getters and setters and JsonDocument's reading, parsing and writing. It
 * covers defaults for missing or void properties, conversions, property order, and array reads
 * with their error log. It also covers failures, which must keep the old root or leave no file
 * behind.
 */
#include "AnalyticsTestSupport.h"
#include "JsonDocument.h"

#include <gmock/gmock.h>

namespace
{
using analyticsTest::ScopedLogCapture;
using quorindal::JsonDocument;
using quorindal::JsonValue;

TEST(JsonValueTest, GettersFallBackToTheirDefaults)
{
    JsonValue object;
    // A void value counts as no property at all.
    object.setProperty("void", juce::var());
    object.setString("text", "12");
    // Past 32 bits, so getInt64 must keep the whole value.
    object.setProperty("big", juce::int64(1) << 40);

    EXPECT_FALSE(object.hasProperty("void"));
    EXPECT_FALSE(object.hasProperty("missing"));
    EXPECT_EQ(object.getInt("void", 7), 7);
    // The string "12" converts to the number 12.
    EXPECT_EQ(object.getInt("text", 7), 12);
    EXPECT_EQ(object.getString("missing", "fallback"), "fallback");
    EXPECT_EQ(object.getInt64("big", 0), juce::int64(1) << 40);
    EXPECT_FALSE(JsonValue().hasValue());
    EXPECT_TRUE(object.hasValue());
}

TEST(JsonValueTest, SettersTurnAnyOtherValueIntoAnObject)
{
    JsonValue value(juce::var("just text"));
    // The text is dropped, because setting a property turns a value that is not an object into an
    // object.
    value.setString("name", "x");
    EXPECT_EQ(JsonDocument(value).toString(true), R"({"name": "x"})");

    value.setString("name", "y"); // an existing property keeps its place
    // withProperty changes value itself, so each chained call adds to the same object, in the
    // order the properties are added.
    value.withProperty("count", 3).withProperty("ratio", 0.5).withProperty("time", juce::int64(1700000000));
    EXPECT_EQ(JsonDocument(value).toString(true),
              R"({"name": "y", "count": 3, "ratio": 0.5, "time": 1700000000})");
}

TEST(JsonValueTest, ArraysComeBackInOrderAndANonArrayIsLogged)
{
    JsonValue value;
    value.setArray("list", {JsonValue(juce::var(1)), JsonValue(juce::var("two"))});
    value.setProperty("number", 5);

    const auto elements = value.getArray("list");
    ASSERT_EQ(elements.size(), 2);
    EXPECT_EQ(elements[1].toVar().toString(), "two");

    ScopedLogCapture log;
    // A missing property gives an empty array and no log line; only a property of the wrong kind
    // logs.
    EXPECT_TRUE(value.getVarArray("missing").isEmpty());
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_TRUE(value.getVarArray("number").isEmpty());
    EXPECT_THAT(analyticsTest::toVector(log.lines),
                testing::ElementsAre(
                    "ERROR: Json doesn't have array property (or couldnt convert from) named number"));
}

TEST(JsonDocumentTest, AMissingOrBrokenFileIsNotOk)
{
    const JsonDocument missing(
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("no-such.json"), 1024);
    EXPECT_FALSE(missing.wasOk());
    EXPECT_FALSE(missing.getRoot().hasValue());

    juce::TemporaryFile file(".json");
    file.getFile().replaceWithText("{ not json");
    const JsonDocument broken(file.getFile(), 1024);
    EXPECT_FALSE(broken.wasOk());
    EXPECT_TRUE(broken.getErrorMessage().isNotEmpty());
}

TEST(JsonDocumentTest, AFailedParseKeepsTheRoot)
{
    JsonDocument document(JsonValue().withProperty("kept", 1));
    // A failed parse leaves the earlier root in place, while a successful one replaces it.
    EXPECT_TRUE(document.parse("[").failed());
    EXPECT_EQ(document.getRoot().getInt("kept", 0), 1);
    EXPECT_TRUE(document.parse(R"({"new": 2})").wasOk());
    EXPECT_EQ(document.getRoot().getInt("new", 0), 2);
}

TEST(JsonDocumentTest, WritesMultiLineTextWithCrLfAndReadsItBack)
{
    juce::TemporaryFile file(".json");
    const JsonDocument document(JsonValue().withProperty("events", juce::Array<JsonValue>()));
    ASSERT_TRUE(document.writeToFile(file.getFile()).wasOk());

    juce::MemoryBlock bytes;
    file.getFile().loadFileAsData(bytes);
    // CRLF line ends, a two-space indent and no final line break.
    EXPECT_EQ(bytes.toString(), "{\r\n  \"events\": []\r\n}");
    EXPECT_TRUE(JsonDocument(file.getFile(), 1024).wasOk());
}

TEST(JsonDocumentTest, AFailedWriteSaysWhereAndLeavesNoFile)
{
    // Its folder does not exist, so the write must fail.
    const auto target = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("no-such-folder")
                            .getChildFile("events.json");
    const auto result = JsonDocument(JsonValue().withProperty("a", 1)).writeToFile(target);
    EXPECT_EQ(result.getErrorMessage(), "Failed to write Json to disk at path " + target.getFullPathName());
    EXPECT_FALSE(target.exists());
}
} // namespace
