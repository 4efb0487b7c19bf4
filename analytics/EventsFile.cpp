#include "EventsFile.h"

#include "JsonDocument.h"
#include "ScopedFileLock.h"

namespace quorindal::analytics
{
namespace
{
juce::Array<JsonValue> parametersToJson(const juce::StringPairArray& parameters)
{
    juce::Array<JsonValue> pairs;
    for (int i = 0; i < parameters.size(); ++i)
        pairs.add(JsonValue()
                      .withProperty("key", parameters.getAllKeys()[i])
                      .withProperty("value", parameters.getAllValues()[i]));
    return pairs;
}

juce::StringPairArray parametersFromJson(const juce::Array<JsonValue>& pairs)
{
    juce::StringPairArray parameters;
    for (const auto& pair : pairs)
        parameters.set(pair.getString("key", {}), pair.getString("value", {}));
    return parameters;
}
} // namespace

EventsFile::EventsFile(const juce::File& analyticsFolder)
    : folder(analyticsFolder), file(analyticsFolder.getChildFile("events.json"))
{
}

juce::Result EventsFile::save(const std::deque<Event>& events) const
{
    ScopedFileLock lock(folder, ScopedFileLock::Wait::untilLocked);
    auto all = read();
    all.insert(all.end(), events.begin(), events.end());
    while (all.size() > maximumEvents)
        all.pop_front();
    return JsonDocument(toJson(all)).writeToFile(file);
}

std::deque<EventsFile::Event> EventsFile::takeAll() const
{
    ScopedFileLock lock(folder, ScopedFileLock::Wait::untilLocked);
    auto events = read();
    file.deleteFile();
    return events;
}

std::deque<EventsFile::Event> EventsFile::read() const
{
    if (!file.existsAsFile())
        return {};

    const JsonDocument document(file);
    if (!document.wasOk())
    {
        juce::Logger::writeToLog("Failed to parse events");
        juce::Logger::writeToLog(document.getErrorMessage());
        return {};
    }
    return fromJson(document.getRoot());
}

JsonValue EventsFile::toJson(const std::deque<Event>& events)
{
    juce::Array<JsonValue> elements;
    for (const auto& event : events)
        elements.add(JsonValue()
                         .withProperty("name", event.name)
                         .withProperty("eventType", event.eventType)
                         .withProperty("timestamp", static_cast<juce::int64>(event.timestamp))
                         .withProperty("parameters", parametersToJson(event.parameters))
                         .withProperty("userID", event.userID)
                         .withProperty("userProperties", parametersToJson(event.userProperties)));
    return JsonValue().withProperty("events", elements);
}

std::deque<EventsFile::Event> EventsFile::fromJson(const JsonValue& root)
{
    std::deque<Event> events;
    for (const auto& element : root.getArray("events"))
        events.push_back({element.getString("name", {}), element.getInt("eventType", 0),
                          static_cast<juce::uint32>(element.getInt64("timestamp", 0)),
                          parametersFromJson(element.getArray("parameters")), element.getString("userID", {}),
                          parametersFromJson(element.getArray("userProperties"))});
    return events;
}
} // namespace quorindal::analytics
