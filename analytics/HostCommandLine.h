#pragma once

#include <juce_core/juce_core.h>

namespace quorindal
{
/** The command-line arguments of the process that hosts us, without the program itself.

    JUCE only knows the command line of a JUCE application; inside a plug-in its array is empty,
    so the arguments are read from the operating system as well. */
juce::StringArray getHostCommandLineArguments();

/** True when `argument` is one of the host's arguments, compared whole and case-sensitively. */
bool hostCommandLineContains(const juce::String& argument);
} // namespace quorindal
