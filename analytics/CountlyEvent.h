#pragma once

#include "JsonValue.h"

#include <juce_analytics/juce_analytics.h>

#include <optional>
#include <utility>

namespace quorindal::analytics
{
/** The eventType of the events that go through juce::Analytics. */
enum AnalyticsEventType
{
    usageEvent = 0,
    sessionBegin = 1,
    sessionEnd = 2,
    sessionUpdate = 3,
};

/** The parameter of session ends and updates: whole seconds since the session's previous report. */
inline constexpr const char* sessionDurationKey = "session_duration";

/** One usage event in the shape of the Countly HTTP API.

    juce::Analytics carries events as flat string parameters; toParameters and the constructor from
    JUCE's event convert between the two forms, toJson gives the object that goes on the wire. */
class CountlyEvent
{
public:
    /** Count 1, no segments, stamped with the current time in whole seconds. */
    explicit CountlyEvent(const juce::String& key);
    explicit CountlyEvent(const juce::AnalyticsDestination::AnalyticsEvent& event);

    void addSegment(const juce::String& name, const juce::String& value);
    CountlyEvent withSegment(const juce::String& name, const juce::String& value) const;

    JsonValue toJson() const;
    juce::StringPairArray toParameters() const;

    juce::String key;
    std::optional<double> dur;
    std::optional<double> sum;
    int count = 1;
    juce::Array<std::pair<juce::String, juce::String>> segmentation;
    juce::int64 timestamp = 0; // seconds since 1970-01-01 00:00 UTC
};
} // namespace quorindal::analytics
