#include "EventsFile.h"

#include "JsonDocument.h"
#include "ScopedFileLock.h"

#include <algorithm>
#include <chrono>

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

/** "events-<time>-<random>.json": the time in nanoseconds, zero-padded, so that the names sort in the
    order the files were written (a file system's own times may tie); the random part keeps apart
    processes that write in the same nanosecond. */
juce::String makeSeparateFileName()
{
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    return "events-" + juce::String(nanoseconds).paddedLeft('0', 20) + "-" +
           juce::String::toHexString(juce::Random::getSystemRandom().nextInt()).paddedLeft('0', 8) + ".json";
}
} // namespace

EventsFile::EventsFile(const juce::File& analyticsFolder)
    : folder(analyticsFolder), file(analyticsFolder.getChildFile("events.json"))
{
}

juce::Array<juce::File> EventsFile::getSeparateFiles() const
{
    auto files = folder.findChildFiles(juce::File::findFiles, false, "events-*.json");
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    return files;
}

juce::Result EventsFile::save(const std::deque<Event>& events, std::chrono::steady_clock::time_point deadline) const
{
    ScopedFileLock lock(folder, deadline);
    if (!lock.isLocked())
    {
        // Another process holds the folder: these go beside the file, for whoever takes it next.
        auto own = events;
        keepNewest(own);
        const auto separate = folder.getChildFile(makeSeparateFileName());
        return JsonDocument(toJson(own)).writeToFile(separate);
    }
    auto all = read(file);
    all.insert(all.end(), events.begin(), events.end());
    keepNewest(all);
    return JsonDocument(toJson(all)).writeToFile(file);
}

juce::Result EventsFile::save(const std::deque<Event>& events) const
{
    return save(events, std::chrono::steady_clock::now() + std::chrono::milliseconds(lockPatienceMilliseconds));
}

std::deque<EventsFile::Event> EventsFile::takeAll(std::chrono::steady_clock::time_point deadline) const
{
    ScopedFileLock lock(folder, deadline);
    if (!lock.isLocked())
        return {};
    auto events = read(file);
    file.deleteFile();
    for (const auto& separate : getSeparateFiles())
    {
        auto more = read(separate);
        events.insert(events.end(), more.begin(), more.end());
        separate.deleteFile();
    }
    keepNewest(events);
    return events;
}

std::deque<EventsFile::Event> EventsFile::takeAll() const
{
    return takeAll(std::chrono::steady_clock::now() + std::chrono::milliseconds(lockPatienceMilliseconds));
}

std::deque<EventsFile::Event> EventsFile::read(const juce::File& source)
{
    if (!source.existsAsFile())
        return {};

    const JsonDocument document(source);
    if (!document.wasOk())
    {
        juce::Logger::writeToLog("Failed to parse events");
        juce::Logger::writeToLog(document.getErrorMessage());
        return {};
    }
    return fromJson(document.getRoot());
}

void EventsFile::keepNewest(std::deque<Event>& events)
{
    while (events.size() > maximumEvents)
        events.pop_front();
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
