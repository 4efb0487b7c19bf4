#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ardixPluginSuite
{
using ValueToTextFunction = std::function<juce::String(float value, int maximumStringLength)>;
using TextToValueFunction = std::function<float(const juce::String& text)>;

/** Text of scale × value with `numDecimals` decimals (none: rounded half away from zero), then `suffix`
    as given, spaces included. */
ValueToTextFunction getFloatToStringFunction(int numDecimals, const juce::String& suffix, float scale);

/** Parses typed text: a comma counts as a decimal point, everything but digits, '-' and '.' is dropped,
    and the number is divided by `scale`. Text without a number gives 0. */
TextToValueFunction getStringToScaledFloatFunction(float scale);
} // namespace ardixPluginSuite
