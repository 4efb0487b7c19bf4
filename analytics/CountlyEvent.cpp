/*
 * Converts a usage event between the flat string parameters juce::Analytics carries and the
 * Countly object sent on the wire. toParameters flattens it, prefixing each segment's name with a
 * marker, and the constructor from JUCE's event reads those parameters back. toJson builds the
 * JSON object.
 */
#include "CountlyEvent.h"

namespace quorindal::analytics
{
namespace
{
const juce::String segmentMarker{"_seg_"};
}

CountlyEvent::CountlyEvent(const juce::String& eventKey)
    : key(eventKey), timestamp(juce::Time::getCurrentTime().toMilliseconds() / 1000)
{
}

CountlyEvent::CountlyEvent(const juce::AnalyticsDestination::AnalyticsEvent& event) : CountlyEvent(event.name)
{
    const auto& names = event.parameters.getAllKeys();
    const auto& values = event.parameters.getAllValues();
    for (int i = 0; i < names.size(); ++i)
    {
        const auto& name = names[i];
        const auto& value = values[i];
        // Names other than these four, and without the marker, are ignored. A name holding the
        // marker anywhere becomes a segment, with every occurrence of the marker removed.
        if (name == "dur")
            dur = value.getDoubleValue();
        if (name == "sum")
            sum = value.getDoubleValue();
        if (name == "count")
            count = value.getIntValue();
        if (name.contains(segmentMarker))
            addSegment(name.replace(segmentMarker, {}), value);
        if (name == "timestamp")
            timestamp = value.getLargeIntValue(); // 64-bit: seconds since 1970 outgrow 32 bits in 2038
    }
}

void CountlyEvent::addSegment(const juce::String& name, const juce::String& value)
{
    // Appended without looking for an existing name, so duplicates are kept in order.
    segmentation.add({name, value});
}

CountlyEvent CountlyEvent::withSegment(const juce::String& name, const juce::String& value) const
{
    // The event itself stays unchanged; only the copy gets the segment.
    auto copy = *this;
    copy.addSegment(name, value);
    return copy;
}

JsonValue CountlyEvent::toJson() const
{
    JsonValue json;
    json.setString("key", key);
    if (dur.has_value())
        json.setProperty("dur", *dur);
    if (sum.has_value())
        json.setProperty("sum", *sum);
    json.setProperty("count", count);
    json.setProperty("timestamp", timestamp);

    // Made by the first segment, so that an event without segments carries null.
    JsonValue segments;
    for (const auto& [name, value] : segmentation)
        segments.setString(name, value);
    json.setObject("segmentation", segments);
    return json;
}

juce::StringPairArray CountlyEvent::toParameters() const
{
    juce::StringPairArray parameters;
    if (dur.has_value())
        parameters.set("dur", juce::String(*dur));
    if (sum.has_value())
        parameters.set("sum", juce::String(*sum));
    parameters.set("timestamp", juce::String(timestamp));
    parameters.set("count", juce::String(count));
    // set replaces an existing key, so of two segments with one name, only the later value is
    // carried.
    for (const auto& [name, value] : segmentation)
        parameters.set(segmentMarker + name, value);
    return parameters;
}
} // namespace quorindal::analytics
