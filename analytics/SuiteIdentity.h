#pragma once

#include <juce_core/juce_core.h>

namespace ardixPluginSuite
{
/** "Ardix Plug-In Suite": shown in the preferences panel and used for the data folder. */
juce::String getSuiteName();

/** The suite's version, reported to the analytics server and shown to the user. */
juce::String getSuiteVersion();

/** <user application data>/Quorindal/<suite name>. Only names the folder; nothing is created. */
juce::File getAppDataFolder();
} // namespace ardixPluginSuite
