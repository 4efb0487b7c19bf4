/*
 * Builds the text conversions for parameter values: a scaled number with fixed decimals and a
 * suffix, and the reverse parse that strips stray characters and divides the scale back out.
 */
#include "ValueText.h"

#include <cmath>

namespace ardixPluginSuite
{
ValueToTextFunction getFloatToStringFunction(int numDecimals, const juce::String& suffix, float scale)
{
    return [numDecimals, suffix, scale](float value, int)
    {
        const float scaled = scale * value;
        if (numDecimals > 0)
            return juce::String(scaled, numDecimals) + suffix;
        // With scale 100, the value 0.125 gives 12.5, which rounds away from zero to 13.
        return juce::String(std::round(scaled)) + suffix;
    };
}

TextToValueFunction getStringToScaledFloatFunction(float scale)
{
    return [scale](const juce::String& text)
    {
        // "-3,5 dB" becomes "-3.5"; with scale 100 that gives -0.035.
        const auto number = text.replaceCharacter(',', '.').retainCharacters("0123456789-.").getFloatValue();
        // A scale of 0 would turn every number into infinity.
        return scale != 0.0f ? number / scale : 0.0f;
    };
}
} // namespace ardixPluginSuite
