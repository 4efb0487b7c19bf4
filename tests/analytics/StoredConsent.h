#pragma once

#include <juce_core/juce_core.h>

namespace analyticsTest
{
/** Writes "analytics.xml" into `analyticsFolder` (made if missing) as an instance does when its user
    answers, so that the next instance made finds the answer stored. */
inline void writeStoredConsent(const juce::File& analyticsFolder, bool granted)
{
    analyticsFolder.createDirectory();
    analyticsFolder.getChildFile("analytics.xml")
        .replaceWithText(juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<Analytics>\n"
                                      "  <UserPreferences userConsentsToAnalytics=\"") +
                             (granted ? "1" : "0") + "\"/>\n</Analytics>\n",
                         false, false, "\r\n");
}
} // namespace analyticsTest
