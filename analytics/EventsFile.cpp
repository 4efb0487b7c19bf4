#include "EventsFile.h"

#include "CountlyDestination.h"
#include "JsonDocument.h"
#include "ScopedFileLock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <sys/random.h>
#include <unistd.h>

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

/** 32 random bits from the kernel, which any thread may ask at any time (juce::Random's shared
    generator is not safe across threads). Should the kernel have none to give, the process id and a
    count still keep apart the writers of one nanosecond. */
juce::uint32 randomBits()
{
    juce::uint32 bits = 0;
    if (::getrandom(&bits, sizeof(bits), GRND_NONBLOCK) == static_cast<ssize_t>(sizeof(bits)))
        return bits;
    static std::atomic<juce::uint32> count{0};
    return static_cast<juce::uint32>(::getpid()) * 2654435761u + count++;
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
           juce::String::toHexString(static_cast<int>(randomBits())).paddedLeft('0', 8) + ".json";
}

/** Whether `a` was logged before `b`. Every process of a machine stamps events with the same
    millisecond counter, which wraps after 49 days: the difference tells, not the values. */
bool loggedBefore(const EventsFile::Event& a, const EventsFile::Event& b)
{
    return static_cast<std::int32_t>(a.timestamp - b.timestamp) < 0;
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
    std::vector<std::deque<Event>> sources{read(file)};
    file.deleteFile();
    for (const auto& separate : getSeparateFiles())
    {
        sources.push_back(read(separate));
        separate.deleteFile();
    }
    auto events = mergeInLoggedOrder(sources);
    keepNewest(events);
    return events;
}

std::deque<EventsFile::Event> EventsFile::mergeInLoggedOrder(const std::vector<std::deque<Event>>& sources)
{
    // Each source cut into the parts that would go to the server as requests of their own.
    std::vector<std::vector<juce::Array<Event>>> parts;
    for (const auto& source : sources)
    {
        juce::Array<Event> events;
        for (const auto& event : source)
            events.add(event);
        parts.push_back(CountlyDestination::splitIntoRequests(events));
    }

    std::deque<Event> merged;
    std::vector<size_t> next(parts.size(), 0);
    for (;;)
    {
        // The earliest next part; of parts logged at the same time, the first source's.
        std::optional<size_t> earliest;
        for (size_t source = 0; source < parts.size(); ++source)
            if (next[source] < parts[source].size() &&
                (!earliest.has_value() || loggedBefore(parts[source][next[source]].getFirst(),
                                                       parts[*earliest][next[*earliest]].getFirst())))
                earliest = source;
        if (!earliest.has_value())
            return merged;
        const auto& part = parts[*earliest][next[*earliest]++];
        merged.insert(merged.end(), part.begin(), part.end());
    }
}

std::deque<EventsFile::Event> EventsFile::takeAll() const
{
    return takeAll(std::chrono::steady_clock::now() + std::chrono::milliseconds(lockPatienceMilliseconds));
}

std::deque<EventsFile::Event> EventsFile::read(const juce::File& source)
{
    if (!source.existsAsFile())
        return {};

    const JsonDocument document(source, maximumFileBytes);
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
