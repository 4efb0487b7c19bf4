/*
 * Gives the arguments of the host process without the program name: JUCE's own list when it has
 * one, otherwise, on Linux and BSD only, the list read from procfs; on other platforms an empty
 * JUCE list stays empty.
 */
#include "HostCommandLine.h"

#include <juce_events/juce_events.h>

#include <fstream>
#include <string>

namespace quorindal
{
namespace
{
juce::StringArray readOperatingSystemArguments()
{
    juce::StringArray arguments;
#if JUCE_LINUX || JUCE_BSD
    // NUL-separated, program first. procfs reports a size of 0, so read until the stream ends.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string argument;
    while (std::getline(file, argument, '\0'))
        arguments.add(juce::String::fromUTF8(argument.data(), (int)argument.size()));
    // Drops the program name; if the file could not be read the array is empty and nothing is
    // removed.
    arguments.remove(0);
#endif
    return arguments;
}
} // namespace

juce::StringArray getHostCommandLineArguments()
{
    auto arguments = juce::JUCEApplicationBase::getCommandLineParameterArray();
    if (arguments.isEmpty())
        arguments = readOperatingSystemArguments();
    return arguments;
}

bool hostCommandLineContains(const juce::String& argument)
{
    return getHostCommandLineArguments().contains(argument);
}
} // namespace quorindal
