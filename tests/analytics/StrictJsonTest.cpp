/*
 * Tests checkStrictJson, which decides whether text is exactly one strict JSON value within
 * JsonLimits (depth, total values, members per array or object), and JsonDocument, whose parsing
 * is to let only text that passes reach JUCE's parser. The cases cover how depth is counted,
 * grammar that JUCE reads but strict JSON forbids, which bound's message comes first, a million
 * levels on a small stack, and errors that give a byte offset without quoting the text. Output
 * from the suite's own writers and a crash report must pass. The crash texts and deep tails go to
 * parseWhatTheCheckAccepts, together with the check and a call into JUCE's parser.
 */
#include "BoundedTextFile.h"
#include "DeepTailTable.h"
#include "EventsFile.h"
#include "JsonDocument.h"
#include "StrictJson.h"

#include <gtest/gtest.h>

namespace
{
using namespace analyticsTest;
using quorindal::JsonDocument;
using quorindal::JsonValue;
using quorindal::analytics::checkStrictJson;
using quorindal::analytics::EventsFile;
using quorindal::analytics::JsonLimits;

struct Case
{
    const char* text;
    bool accepted;
};

// On a mismatch the check's own message is printed, so a failing case shows why it was refused or
// that it was let through.
void expectCases(const std::vector<Case>& cases, const JsonLimits& limits)
{
    for (const auto& c : cases)
    {
        // Passed as UTF-8 so that bytes such as "\xc3\xa9" reach the check as one character, and
        // so that a raw non-ASCII character outside a string is refused as a character, not as two
        // stray bytes.
        const auto result = checkStrictJson(juce::CharPointer_UTF8(c.text), limits);
        EXPECT_EQ(result.wasOk(), c.accepted) << c.text << "\n" << result.getErrorMessage();
    }
}

// Only the depth changes; the value and member bounds stay at the JsonLimits defaults.
JsonLimits depthOf(int depth)
{
    JsonLimits limits;
    limits.maximumDepth = depth;
    return limits;
}

TEST(StrictJsonTest, CountsTheNestingOfArraysAndObjectsOutsideStrings)
{
    // At depth 2, "[[1]]" fits and a third level fails, whether it comes from arrays or from an
    // array or object inside an inner object; brackets inside strings count for nothing, and
    // trailing white space, including CR, LF and tab, is allowed.
    expectCases(
        {
            {"123", true},
            {"[[1], {\"a\": 2}]", true},
            {"[[1], {\"a\": [2]}]", false},
            {"[[[1]]]", false},
            {"{\"a\": {\"b\": {\"c\": 1}}}", false},
            {"[[\"[[[[\"], \"{{{{\"]", true},
            // An escaped quote does not end its string.
            {"[\"\\\"[[[[\"]", true},
            {"[\"'\", [[1]]]", false},
            {"[[]]  \r\n\t", true},
        },
        depthOf(2));
}

TEST(StrictJsonTest, TakesOnlyStrictJson)
{
    // Default limits, so each refusal here comes from the grammar and not from a bound.
    expectCases(
        {
            // Nothing, or more than one value.
            {"", false},
            {"  ", false},
            {"[][]", false},
            {"[[]] [[]]", false},
            {"]]]][[[", false},
            {"[1] x", false},
            {"{\"a\": 1}}", false},
            // What JUCE's parser reads and strict JSON has not: each is a way round a check that reads
            // otherwise.
            {"[-\", 1]", false},
            {"[- ', 1]", false},
            {"[- 1]", false},
            {"['a']", false},
            {"{'a': 1}", false},
            {"[\"a\\x\"]", false},
            {"[1,]", false},
            {"{\"a\": 1,}", false},
            {"[\v1]", false},
            {"/* note */ [1]", false},
            // Numbers.
            {"[-1, 0, 0.5, -1.5e-3, 1E+2]", true},
            {"[01]", false},
            {"[1.]", false},
            {"[.5]", false},
            {"[+1]", false},
            {"[0x10]", false},
            {"[1e400]", false},
            {"[1e-400]", true},
            // JUCE adds up the digits before any '.' in a 64-bit integer.
            {"[9223372036854775807, -9223372036854775807]", true},
            {"[9223372036854775808]", false},
            {"[-9223372036854775808]", false},
            {"[9223372036854775807.5]", true},
            {"[92233720368547758070.5]", false},
            // Literals.
            {"[true, false, null]", true},
            {"[True]", false},
            {"[nul]", false},
            // Strings: the escapes of strict JSON and JUCE's "\a", which its writer uses, and no raw
            // control character.
            {"[\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u00e9 \\ud83d\\ude00\"]", true},
            {"[\"\\a\", \"\\\\a\", \"\\\\\\a\"]", true},
            {"[\\a]", false},
            {"[\"\\ud800\"]", false},
            {"[\"\\u12\"]", false},
            {"[\"a\tb\"]", false},
            {"[\"unterminated]", false},
            {"[\"\xc3\xa9\"]", true},
            {"[\xc3\xa9]", false},
        },
        {});
}

TEST(StrictJsonTest, StopsAtTheFirstExcess)
{
    // reason is the whole expected message, so a refusal by a bound carries no byte position.
    struct LimitCase
    {
        const char* text;
        JsonLimits limits;
        bool accepted;
        const char* reason;
    };
    const auto values = [](size_t count)
    {
        JsonLimits limits;
        limits.maximumValues = count;
        return limits;
    };
    const auto members = [](size_t count)
    {
        JsonLimits limits;
        limits.maximumMembers = count;
        return limits;
    };
    // Worked count for values: [1, [2], {"a": 3}] holds the outer array, 1, [2], 2, the object and
    // 3, which is six values, and the key "a" adds none; values(6) passes and values(5) fails. For
    // depth, [{"a": [{}]}] stacks array, object, array and object, which is four levels, so
    // depthOf(3) refuses it.
    const LimitCase cases[] = {
        // Arrays and objects are values too; keys are not.
        {"[1, [2], {\"a\": 3}]", values(6), true, ""},
        {"[1, [2], {\"a\": 3}]", values(5), false, "More than 5 values"},
        {"{\"a\": 1, \"b\": 2}", values(3), true, ""},
        // Members are counted in each array or object alone.
        {"[[1, 2], [3, 4], {\"a\": 1, \"b\": 2}]", members(3), true, ""},
        {"[[1, 2], [3, 4, 5]]", members(2), false, "More than 2 elements or members in one array or object"},
        {"{\"a\": 1, \"b\": 2, \"c\": 3}", members(2), false,
         "More than 2 elements or members in one array or object"},
        {"[1, 2, 3]", members(2), false, "More than 2 elements or members in one array or object"},
        {"[[[]]]", depthOf(3), true, ""},
        {"[[[[]]]]", depthOf(3), false, "Nested deeper than 3 levels"},
        {"[{\"a\": [{}]}]", depthOf(3), false, "Nested deeper than 3 levels"},
    };
    for (const auto& c : cases)
    {
        const auto result = checkStrictJson(c.text, c.limits);
        EXPECT_EQ(result.wasOk(), c.accepted) << c.text;
        EXPECT_EQ(result.getErrorMessage(), c.reason) << c.text;
    }
}

TEST(StrictJsonTest, TheDefaultBoundTakesWhatTheSuiteWritesAndRefusesDeeper)
{
    // 64 nested arrays pass under the default limits and 65 fail; deepJsonObjects(65000) shows
    // that objects meet the same bound with the same message.
    const auto nested = [](int levels)
    { return juce::String::repeatedString("[", levels) + juce::String::repeatedString("]", levels); };
    EXPECT_TRUE(checkStrictJson(nested(64)).wasOk());
    EXPECT_EQ(checkStrictJson(nested(65)).getErrorMessage(), "Nested deeper than 64 levels");
    EXPECT_EQ(checkStrictJson(deepJsonObjects(65000)).getErrorMessage(), "Nested deeper than 64 levels");
}

TEST(StrictJsonTest, AMillionLevelsTakeNoMoreThanASmallStack)
{
    const auto nested =
        juce::String::repeatedString("[", 1000000) + juce::String::repeatedString("]", 1000000);
    // Both start as failures, so a body that never ran cannot pass the checks below.
    juce::Result unbounded = juce::Result::fail("not run");
    juce::Result bounded = juce::Result::fail("not run");
    // Both checks run on a small stack. Passing a million levels there shows that the check does
    // not spend a stack frame on each level.
    runOnSmallStack(
        [&]
        {
            // With the bound raised to a million the text passes in full; with the default bound
            // it is refused at level 65.
            unbounded = checkStrictJson(nested, depthOf(1000000));
            bounded = checkStrictJson(nested);
        });
    EXPECT_TRUE(unbounded.wasOk()) << unbounded.getErrorMessage();
    EXPECT_EQ(bounded.getErrorMessage(), "Nested deeper than 64 levels");
}

TEST(StrictJsonTest, ErrorsSayWhereAndNotWhatTheTextHolds)
{
    // The text only goes wrong after a string of 100000 characters, so the offset in the message
    // begins with "1000". The length limit shows that none of the string is copied into the
    // message.
    const auto text = "[\"" + juce::String::repeatedString("x", 100000) + "\" x]";
    const auto result = checkStrictJson(text);
    EXPECT_TRUE(result.getErrorMessage().startsWith("Not strict JSON at byte 1000"))
        << result.getErrorMessage();
    EXPECT_LT(result.getErrorMessage().length(), 100);
}

/** Every character from 1 to 0x7ff, then others of three UTF-8 bytes. */
juce::String everyKindOfCharacter()
{
    // Starts at 1, since a zero character would end the text; the C0 and C1 controls and all other
    // two-byte characters are included.
    juce::String text;
    for (juce::juce_wchar c = 1; c < 0x800; ++c)
        text += juce::String::charToString(c);
    // The characters on either side of the surrogate range, the byte order mark and the
    // replacement character.
    for (const juce::juce_wchar c : {0xd7ff, 0xe000, 0xfeff, 0xfffd})
        text += juce::String::charToString(c);
    return text;
}

TEST(StrictJsonTest, WhatTheSuiteWritesPasses)
{
    // Events as the worker saves them, with names and values of every character. (Beyond the BMP JUCE
    // writes a pair of escapes that its parser reads as two characters: checked, not read back.)
    const auto anyText = everyKindOfCharacter();
    // Used only in the second event's name, which is later compared by its start alone, since
    // these read back as two characters each.
    const auto beyondTheBmp = juce::String::charToString(0x1f600) + juce::String::charToString(0x10ffff);
    juce::StringPairArray parameters;
    // Quotes, a backslash, CR, LF and tab, plus every raw control character in anyText: the writer
    // must escape all of them, or the strict check refuses the file.
    parameters.set("host-description", "Reaper \"7\" \\ x64\r\n\t" + anyText);
    parameters.set("session_duration", "60");
    juce::StringPairArray userProperties;
    // A bell, which the writer turns out as JUCE's "\a" escape.
    userProperties.set("bell", "\a");
    const std::deque<EventsFile::Event> events{
        {"instance-start", 0, 4102444800u, parameters, "0f8fad5b-d9cb-469f-a165-70867728950e",
         userProperties},
        {anyText + beyondTheBmp, 3, 0u, {}, {}, {}},
    };
    juce::TemporaryFile file(".json");
    ASSERT_TRUE(JsonDocument(EventsFile::toJson(events)).writeToFile(file.getFile()).wasOk());
    // The file is loaded back as text, so the check sees what was written to disk and not the
    // in-memory string.
    const auto written = quorindal::analytics::loadTextFileUpTo(file.getFile(), EventsFile::maximumFileBytes);
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(checkStrictJson(*written).wasOk()) << checkStrictJson(*written).getErrorMessage();
    // The one-line form must pass as well as what writeToFile put on disk.
    EXPECT_TRUE(checkStrictJson(JsonDocument(EventsFile::toJson(events)).toString(true)).wasOk());

    // The same byte bound as for loading; fromJson then shows that the checked file still
    // round-trips through JUCE's parser.
    const JsonDocument read(file.getFile(), EventsFile::maximumFileBytes);
    ASSERT_TRUE(read.wasOk()) << read.getErrorMessage();
    const auto readBack = EventsFile::fromJson(read.getRoot());
    ASSERT_EQ(readBack.size(), 2u);
    EXPECT_TRUE(readBack[0].parameters["host-description"] == parameters["host-description"]);
    EXPECT_EQ(readBack[0].userProperties["bell"], "\a");
    EXPECT_TRUE(readBack[1].name.startsWith(anyText));

    // Numbers of every kind the writer turns out.
    const auto numbers = JsonValue()
                             .withProperty("int", -7)
                             .withProperty("int64", juce::int64(1) << 40)
                             .withProperty("small", 1.0e-7)
                             .withProperty("large", -1.5e21)
                             .withProperty("fraction", 0.1)
                             .withProperty("whole", 3.0)
                             .withProperty("flag", true);
    // Both layouts, for a small int, a 64-bit int, a very small and a very large double, a
    // fraction, a whole-valued double and a boolean.
    for (const bool oneLine : {true, false})
        EXPECT_TRUE(checkStrictJson(JsonDocument(numbers).toString(oneLine)).wasOk())
            << JsonDocument(numbers).toString(oneLine);
}

TEST(StrictJsonTest, ACrashReportAsACrashHandlerLeavesItPasses)
{
    // Holds escaped line ends and tabs inside _error, numbers, a boolean and a nested object two
    // levels deep; it must pass under the default limits.
    const char* report = R"report({
  "_os": "Linux",
  "_os_version": "6.1.0-18-amd64",
  "_device": "x86_64",
  "_app_version": "2.0.4",
  "_resolution": "1920x1080",
  "_error": "SIGSEGV\n#0 0x00007f3a in juce::JSONParser::parseArray() at juce_JSON.cpp:282\n#1 ...\t(inlined)",
  "_name": "Segmentation fault",
  "_nonfatal": false,
  "_run": 12.5,
  "_ram_current": 512,
  "_custom": {"host": "Bitwig Studio", "plugin": "Quorindal Tolvan EQ", "instances": 3}
})report";
    EXPECT_TRUE(checkStrictJson(report).wasOk()) << checkStrictJson(report).getErrorMessage();
}

TEST(StrictJsonTest, TheTextIsCheckedAsJuceReadsTheFile)
{
    // JUCE turns a UTF-16 file with its byte order mark, and bytes that are no UTF-8, into text that is
    // valid; the check sees that text, as the parser does.
    struct FileCase
    {
        const char* name;
        // Raw bytes, so a byte order mark, the zero bytes of UTF-16 and invalid UTF-8 reach the
        // reader exactly as written.
        std::vector<unsigned char> bytes;
    };
    const FileCase cases[] = {
        {"UTF-8 with a byte order mark", {0xef, 0xbb, 0xbf, '{', '"', 'a', '"', ':', '1', '}'}},
        {"UTF-16, little-endian", {0xff, 0xfe, '{', 0, '"', 0, 'a', 0, '"', 0, ':', 0, '1', 0, '}', 0}},
        {"Latin-1 in a string", {'{', '"', 'a', '"', ':', '"', 0xe9, 0xff, '"', '}'}},
    };
    for (const auto& c : cases)
    {
        juce::TemporaryFile file(".json");
        ASSERT_TRUE(file.getFile().replaceWithData(c.bytes.data(), c.bytes.size()));
        // 1024 is the bound on the file's size in bytes; each case is far below it.
        const JsonDocument document(file.getFile(), 1024);
        EXPECT_TRUE(document.wasOk()) << c.name << ": " << document.getErrorMessage();
        EXPECT_TRUE(document.getRoot().hasProperty("a")) << c.name;
    }
}

/** The issue's crash texts: each got past the nesting check of before and overflowed the stack of JUCE's
    parser. */
std::vector<juce::String> knownWaysRound()
{
    // Each text has a minus followed by a quote, then 65000 open brackets. Strict JSON needs a
    // digit after the minus, so the check refuses at that point, long before any depth is reached.
    return {"[-\"," + juce::String::repeatedString("[", 65000),
            "{\"events\":[- '," + juce::String::repeatedString("[", 65000)};
}

TEST(StrictJsonTest, NoTextThatTheCheckAcceptsOverflowsJucesParser)
{
    for (const auto& text : knownWaysRound())
        EXPECT_FALSE(checkStrictJson(text).wasOk()) << describe(text);

    // Deep array and object tails of deepTailLevels levels; the prefixes start with an array or an
    // object member.
    const std::vector<juce::String> tails{deepJsonArrays(deepTailLevels), deepJsonObjects(deepTailLevels)};
    parseWhatTheCheckAccepts(
        knownWaysRound(), specialPrefixes(3, 100000, {"[", "{\"a\":"}), tails,
        [](const juce::String& text) { return checkStrictJson(text).wasOk(); },
        [](const juce::String& text)
        {
            // The parse result is thrown away: only a crash inside JUCE's parser would fail the
            // search.
            juce::var parsed;
            juce::JSON::parse(text, parsed);
        });
}

TEST(JsonDocumentTest, OnlyCheckedTextReachesJucesParser)
{
    // Starts with a root, so it can be seen whether a failed parse keeps it.
    JsonDocument document(JsonValue().withProperty("kept", 1));
    for (const auto& text : knownWaysRound())
    {
        juce::Result result = juce::Result::ok();
        // On a small stack, any of these texts that reached JUCE's parser would overflow it and
        // crash the test instead of failing the parse.
        runOnSmallStack([&] { result = document.parse(text); });
        EXPECT_TRUE(result.failed()) << describe(text);
    }
    JsonLimits oneValue;
    oneValue.maximumValues = 1;
    // Limits given to parse or to the file constructor bring the same message that checkStrictJson
    // gives.
    EXPECT_EQ(document.parse("[1]", oneValue).getErrorMessage(), "More than 1 values");
    juce::TemporaryFile file(".json");
    ASSERT_TRUE(file.getFile().replaceWithText("[1]"));
    EXPECT_EQ(JsonDocument(file.getFile(), 1024, oneValue).getErrorMessage(), "More than 1 values");
    EXPECT_TRUE(document.parse("[1]").wasOk());
    // Strict JSON that JUCE's parser turns down: one plain value.
    EXPECT_TRUE(document.parse("12").failed());
    EXPECT_TRUE(document.getRoot().toVar().isArray()) << "the root kept";
}
} // namespace
