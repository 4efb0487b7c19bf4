#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ardixPluginSuite
{
using BoolToTextFunction = std::function<juce::String(bool value, int maximumStringLength)>;
using TextToBoolFunction = std::function<bool(const juce::String& text)>;

/** onText for true, offText for false. */
BoolToTextFunction getBoolToStringFunction(const juce::String& onText, const juce::String& offText);

/** Whole words, any case: trueStrings or "on"/"yes"/"true"/"1" give true, then falseStrings or
    "off"/"no"/"false"/"0" give false; any other text is true when it holds a non-zero integer. */
TextToBoolFunction getStringToBoolFunction(const juce::StringArray& trueStrings,
                                           const juce::StringArray& falseStrings);
} // namespace ardixPluginSuite
