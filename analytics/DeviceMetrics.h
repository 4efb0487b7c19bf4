#pragma once

#include "JsonValue.h"

namespace quorindal::analytics
{
/** The device metrics that a Countly session begin carries: "_os", "_os_version", "_device",
    "_resolution", "_app_version" and "_lang", all strings. Message thread: reads the displays. */
JsonValue getDeviceMetrics();

/** "<width>x<height>" of the primary display's whole area in logical pixels; empty without a display
    (on Linux: without DISPLAY in the environment). */
juce::String getPrimaryDisplayResolution();

/** The language and region as "German-Germany", the form of juce::SystemStats::getDisplayLanguage.

    Read without touching the process locale: JUCE's own call on Linux leaves the host process in
    the environment's locale. */
juce::String getDisplayLanguage();
} // namespace quorindal::analytics
