/*
 * Supplies the suite's fixed name and version, and derives the per-user data folder path from that
 * name.
 */
#include "SuiteIdentity.h"

namespace ardixPluginSuite
{
juce::String getSuiteName()
{
    return "Ardix Plug-In Suite";
}

juce::String getSuiteVersion()
{
    return "2.0.4";
}

juce::File getAppDataFolder()
{
    // The folder follows getSuiteName, so changing the name changes where saved data is looked
    // for.
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Quorindal")
        .getChildFile(getSuiteName());
}
} // namespace ardixPluginSuite
