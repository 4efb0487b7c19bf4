#pragma once

// Events files at the bounds the analytics read them with: the largest one the plug-ins write, the
// largest one that is still read, and a folder of many small kept files. Shared by the unit tests, the
// host tables and the benchmark.
#include "CountlyEvent.h"
#include "EventsFile.h"
#include "JsonDocument.h"

#include <deque>
#include <string>

namespace analyticsTest
{
using EventsFile = quorindal::analytics::EventsFile;

/** The longest event the plug-ins log: an instance's start or end, from the host with the longest
    description JUCE knows, in the product with the longer name. */
inline EventsFile::Event longestEvent(juce::uint32 timestamp)
{
    const auto event = quorindal::analytics::CountlyEvent("instance-start")
                           .withSegment("id", juce::Uuid().toDashedString())
                           .withSegment("host-description", "Steinberg Cubase 5 Bridged")
                           .withSegment("plugin-format", "VST3")
                           .withSegment("name", "Quorindal Corvane Compressor");
    return {event.key,
            quorindal::analytics::usageEvent,
            timestamp,
            event.toParameters(),
            juce::Uuid().toDashedString(),
            {}};
}

/** What the largest events file the plug-ins write holds: maximumEvents of the longest events. */
inline std::deque<EventsFile::Event> largestWrittenEvents()
{
    std::deque<EventsFile::Event> events;
    for (size_t i = 0; i < EventsFile::maximumEvents; ++i)
        events.push_back(longestEvent(4000000000u + static_cast<juce::uint32>(i)));
    return events;
}

/** The largest events file that is still read: maximumEvents events named "<prefix>-<i>", each with as
    many values as the bound on values leaves it, on one line as someone out to cost the most would
    write them, and padded to the size bound. */
inline std::string largestAcceptedEventsText(juce::uint32 firstTimestamp, const juce::String& prefix)
{
    constexpr size_t valuesOfAnEventWithoutParameters = 7;
    constexpr size_t valuesOfAParameter = 3;
    constexpr size_t documentValues = 2;
    const auto parametersPerEvent = static_cast<int>(
        ((EventsFile::readLimits.maximumValues - documentValues) / EventsFile::maximumEvents -
         valuesOfAnEventWithoutParameters) /
        valuesOfAParameter);

    const auto makeText = [&](int padding)
    {
        std::deque<EventsFile::Event> events;
        for (size_t i = 0; i < EventsFile::maximumEvents; ++i)
        {
            juce::StringPairArray parameters;
            for (int p = 0; p < parametersPerEvent; ++p)
                parameters.set("k" + juce::String(p),
                               p == 0 ? juce::String::repeatedString("x", padding) : "v");
            events.push_back({prefix + "-" + juce::String(static_cast<int>(i)),
                              quorindal::analytics::usageEvent,
                              firstTimestamp + static_cast<juce::uint32>(i),
                              parameters,
                              "user",
                              {}});
        }
        return quorindal::JsonDocument(EventsFile::toJson(events)).toString(true);
    };
    const auto bound = static_cast<size_t>(EventsFile::maximumFileBytes);
    const auto unpadded = makeText(0).getNumBytesAsUTF8();
    auto padding = unpadded < bound ? static_cast<int>((bound - unpadded) / EventsFile::maximumEvents) : 0;
    for (;; --padding)
        if (auto text = makeText(padding); text.getNumBytesAsUTF8() <= bound || padding == 0)
            return text.toStdString();
}

/** The name of the `index`th of many kept files, in the order they were written. */
inline juce::String keptFileName(int index)
{
    return "events-" + juce::String(index + 1).paddedLeft('0', 20) + "-00000000.json";
}

/** A kept file that holds one short session: its begin, a usage event "session-<index>" and its end,
    logged from millisecond index * 10 on. */
inline std::string shortSessionText(int index)
{
    const auto start = static_cast<juce::uint32>(index) * 10;
    const std::deque<EventsFile::Event> session{
        {"", quorindal::analytics::sessionBegin, start, {}, "user", {}},
        {"session-" + juce::String(index), quorindal::analytics::usageEvent, start + 1, {}, "user", {}},
        {"", quorindal::analytics::sessionEnd, start + 2, {}, "user", {}}};
    return quorindal::JsonDocument(EventsFile::toJson(session)).toString(false).toStdString();
}
} // namespace analyticsTest
