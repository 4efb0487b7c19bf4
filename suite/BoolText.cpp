/*
 * Builds the converters for bool parameter text: one picks between two fixed labels, and the other
 * reads text against word lists, ignoring case, before falling back to an integer.
 */
#include "BoolText.h"

namespace ardixPluginSuite
{
BoolToTextFunction getBoolToStringFunction(const juce::String& onText, const juce::String& offText)
{
    return [onText, offText](bool value, int) { return value ? onText : offText; };
}

TextToBoolFunction getStringToBoolFunction(const juce::StringArray& trueStrings,
                                           const juce::StringArray& falseStrings)
{
    return [trueStrings, falseStrings](const juce::String& text)
    {
        static const juce::StringArray builtInTrue{"on", "yes", "true", "1"};
        static const juce::StringArray builtInFalse{"off", "no", "false", "0"};
        constexpr bool ignoreCase = true;
        // The true lists are checked first, so text that is in both a true list and a false list
        // gives true.
        if (trueStrings.contains(text, ignoreCase) || builtInTrue.contains(text, ignoreCase))
            return true;
        if (falseStrings.contains(text, ignoreCase) || builtInFalse.contains(text, ignoreCase))
            return false;
        // Unlisted text such as "2" or "-5" gives true, while "abc" gives false because
        // getIntValue reads it as 0.
        return text.getIntValue() != 0;
    };
}
} // namespace ardixPluginSuite
