/*
 * Checks the value formatter, which scales a value, rounds it to a fixed number of decimals and
 * appends a suffix, and the matching parser. The parser reads typed text with either decimal mark
 * and any trailing unit, then divides by the scale.
 */
#include "ValueText.h"

#include <gtest/gtest.h>

namespace
{
using ardixPluginSuite::getFloatToStringFunction;
using ardixPluginSuite::getStringToScaledFloatFunction;

TEST(ValueTextTest, FormatsScaledValuesWithTheirSuffix)
{
    struct Case
    {
        int decimals;
        const char* suffix;
        float scale;
        float value;
        const char* text;
    };
    // 0.456 times 100 is 45.6, which rounds to "46%"; 2.5 and -2.5 round away from zero, to 3 and
    // -3.
    const Case cases[] = {
        {2, " dB", 1.0f, 3.14159f, "3.14 dB"},
        {0, "%", 100.0f, 0.456f, "46%"},
        {1, "Hz", 1.0f, 20.0f, "20.0Hz"},
        {0, "Hz", 1.0f, 10000.0f, "10000Hz"},
        {3, "", 1.0f, 2.333f, "2.333"},
        {1, "dB", 1.0f, -3.5f, "-3.5dB"},
        {0, "", 1.0f, 2.5f, "3"},
        {0, "", 1.0f, -2.5f, "-3"},
    };
    for (const auto& c : cases)
    {
        const auto toText = getFloatToStringFunction(c.decimals, c.suffix, c.scale);
        EXPECT_EQ(toText(c.value, 100), c.text);
        EXPECT_EQ(toText(c.value, 1), c.text) << "the maximum length has no effect";
    }
}

TEST(ValueTextTest, ParsesTypedTextWhateverTheDecimalMarkOrUnit)
{
    struct Case
    {
        float scale;
        const char* text;
        float value;
    };
    // "1,5 kHz" reads as 1.5, and dividing by 0.001 gives 1500; text with no number, or a zero
    // scale, gives 0 rather than an error or infinity.
    const Case cases[] = {
        {1.0f, "-3.5", -3.5f}, {1.0f, "-3,5", -3.5f}, {1.0f, "-3.5 dB", -3.5f}, {0.001f, "1,5 kHz", 1500.0f},
        {1.0f, "loud", 0.0f},  {100.0f, "50%", 0.5f}, {0.0f, "12", 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(getStringToScaledFloatFunction(c.scale)(c.text), c.value) << c.text;
}
} // namespace
