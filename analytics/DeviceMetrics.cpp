/*
 * Builds the device metrics a session begin carries from JUCE's system queries and two helpers:
 * the operating system name is split into name and version, and the primary display's size and the
 * display language are added as strings. On Linux both helpers avoid effects on the whole process.
 * The resolution is empty without DISPLAY, and the language is read from a private locale object,
 * so the host's locale stays untouched.
 */
#include "DeviceMetrics.h"

#include "SuiteIdentity.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#if JUCE_LINUX
#include <langinfo.h>
#include <locale.h>
#endif

namespace quorindal::analytics
{
JsonValue getDeviceMetrics()
{
    const auto osName = juce::SystemStats::getOperatingSystemName();
    // Splits at the last space: a name "A B C" gives os "A B" and version "C". With no space, both
    // fields get the whole name.
    const auto lastSpace = osName.lastIndexOfChar(' ');
    const auto os = lastSpace < 0 ? osName : osName.substring(0, lastSpace);
    const auto osVersion = lastSpace < 0 ? osName : osName.substring(lastSpace + 1);

    JsonValue metrics;
    metrics.setString("_os", os);
    metrics.setString("_os_version", osVersion);
    metrics.setString("_device", juce::SystemStats::getDeviceDescription());
    metrics.setString("_resolution", getPrimaryDisplayResolution());
    metrics.setString("_app_version", ardixPluginSuite::getSuiteVersion());
    metrics.setString("_lang", getDisplayLanguage());
    return metrics;
}

juce::String getPrimaryDisplayResolution()
{
#if JUCE_LINUX
    // Without DISPLAY JUCE would try ":0.0", which may be somebody else's X server (or none at all).
    const auto* displayName = std::getenv("DISPLAY");
    // An unset or empty DISPLAY returns an empty resolution before Desktop is touched.
    if (displayName == nullptr || *displayName == '\0')
        return {};
#endif
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return {};
    return juce::String(display->totalArea.getWidth()) + "x" + juce::String(display->totalArea.getHeight());
}

juce::String getDisplayLanguage()
{
#if JUCE_LINUX
    // A locale object of our own, made from the environment as setlocale(LC_ALL, "") would make it.
    const auto locale = ::newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    // If no locale can be made from the environment, the language is empty.
    if (locale == static_cast<locale_t>(nullptr))
        return {};
    // Both strings are copied into juce::String before freelocale, because nl_langinfo_l's result
    // may point into the locale object.
    auto result = juce::String::fromUTF8(::nl_langinfo_l(_NL_IDENTIFICATION_LANGUAGE, locale));
    const auto region = juce::String::fromUTF8(::nl_langinfo_l(_NL_IDENTIFICATION_TERRITORY, locale));
    ::freelocale(locale);
    // Without a territory, only the language is returned, with no trailing "-".
    if (region.isNotEmpty())
        result << "-" << region;
    return result;
#else
    return juce::SystemStats::getDisplayLanguage();
#endif
}
} // namespace quorindal::analytics
