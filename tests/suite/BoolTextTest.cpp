/*
 * Checks the two converters for boolean parameters: one turns a state into one of two given words,
 * and the other parses text by trying the given words, then built-in words, then integers.
 */
#include "BoolText.h"

#include <gtest/gtest.h>

namespace
{
using ardixPluginSuite::getBoolToStringFunction;
using ardixPluginSuite::getStringToBoolFunction;

TEST(BoolTextTest, ShowsTheTextOfEachState)
{
    const auto toText = getBoolToStringFunction("Output", "Input");
    // The second argument differs between the calls and does not change the result; only the state
    // picks the word.
    EXPECT_EQ(toText(true, 100), "Output");
    EXPECT_EQ(toText(false, 1), "Input");
}

TEST(BoolTextTest, ParsesOwnWordsBuiltInWordsThenIntegers)
{
    const auto metering = getStringToBoolFunction({"Output"}, {"Input"});
    const auto plain = getStringToBoolFunction({}, {});
    struct Case
    {
        // Each case holds a reference to one of the two parsers above, so both must outlive the
        // cases array.
        const ardixPluginSuite::TextToBoolFunction& parse;
        const char* text;
        bool value;
    };
    // Own words match in any letter case. A non-zero integer such as "7" means true. Unrecognised
    // text such as "loud", the empty string, and "Output" for a parser without own words all give
    // false.
    const Case cases[] = {
        {metering, "output", true}, {metering, "OUTPUT", true}, {metering, "Input", false},
        {metering, "yes", true},    {metering, "1", true},      {metering, "no", false},
        {metering, "7", true},      {metering, "loud", false},  {plain, "ON", true},
        {plain, "true", true},      {plain, "1", true},         {plain, "off", false},
        {plain, "0", false},        {plain, "", false},         {plain, "Output", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.parse(c.text), c.value) << '"' << c.text << '"';
}
} // namespace
