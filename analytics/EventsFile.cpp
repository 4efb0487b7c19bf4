#include "EventsFile.h"

#include "FileReplacement.h"
#include "JsonDocument.h"
#include "RequestCuts.h"
#include "ScopedFileLock.h"
#include "TakenEvents.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <dirent.h>
#include <fnmatch.h>
#include <optional>
#include <queue>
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

/** A JSON string as JUCE's formatter writes it (characters outside printable ASCII as \u escapes), save
    that a control character with no short escape of JSON's own is written as \u00XX too, where JUCE
    writes "\a" for a bell, which is no JSON. */
void writeJsonString(juce::MemoryOutputStream& out, const juce::String& text)
{
    const auto writeEscape = [&](juce::uint32 unit)
    { out << "\\u" << juce::String::toHexString(static_cast<int>(unit)).paddedLeft('0', 4); };
    out << '"';
    for (auto c = text.getCharPointer(); !c.isEmpty();)
    {
        const auto character = c.getAndAdvance();
        switch (character)
        {
        case '"':
            out << "\\\"";
            break;
        case '\\':
            out << "\\\\";
            break;
        case '\b':
            out << "\\b";
            break;
        case '\f':
            out << "\\f";
            break;
        case '\t':
            out << "\\t";
            break;
        case '\r':
            out << "\\r";
            break;
        case '\n':
            out << "\\n";
            break;
        default:
            if (character >= 32 && character < 127)
                out << static_cast<char>(character);
            else if (character >= 0x10000)
            {
                // A surrogate pair, as in UTF-16.
                writeEscape(0xd800 + ((static_cast<juce::uint32>(character) - 0x10000) >> 10));
                writeEscape(0xdc00 + ((static_cast<juce::uint32>(character) - 0x10000) & 0x3ff));
            }
            else
                writeEscape(static_cast<juce::uint32>(character));
        }
    }
    out << '"';
}

/** "key"/"value" pairs, as an array member at the indentation of an event's members. */
void writePairs(juce::MemoryOutputStream& out, const char* name, const juce::StringPairArray& pairs)
{
    out << "      \"" << name << "\": [";
    if (pairs.size() == 0)
    {
        out << ']';
        return;
    }
    out << "\r\n";
    for (int i = 0; i < pairs.size(); ++i)
    {
        out << "        {\r\n          \"key\": ";
        writeJsonString(out, pairs.getAllKeys()[i]);
        out << ",\r\n          \"value\": ";
        writeJsonString(out, pairs.getAllValues()[i]);
        out << (i + 1 < pairs.size() ? "\r\n        },\r\n" : "\r\n        }\r\n");
    }
    out << "      ]";
}

/** One event as it stands in the file: an element of "events", in JUCE's multi-line form. */
juce::String eventText(const EventsFile::Event& event)
{
    juce::MemoryOutputStream out;
    out << "    {\r\n      \"name\": ";
    writeJsonString(out, event.name);
    out << ",\r\n      \"eventType\": " << event.eventType
        << ",\r\n      \"timestamp\": " << static_cast<juce::int64>(event.timestamp) << ",\r\n";
    writePairs(out, "parameters", event.parameters);
    out << ",\r\n      \"userID\": ";
    writeJsonString(out, event.userID);
    out << ",\r\n";
    writePairs(out, "userProperties", event.userProperties);
    out << "\r\n    }";
    return out.toString();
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

/** A key that orders events by when they were logged. Every process of a machine stamps events with
    the same millisecond counter, which wraps after 49 days: so the key is the signed distance from a
    reference event, which orders every event within 24 days of it as logged, wrap or not. */
std::int64_t loggedOrderKey(juce::uint32 timestamp, juce::uint32 reference)
{
    return static_cast<std::int32_t>(timestamp - reference);
}
} // namespace

EventsFile::EventsFile(const juce::File& analyticsFolder)
    : folder(analyticsFolder), file(analyticsFolder.getChildFile("events.json"))
{
}

juce::Array<juce::File> EventsFile::getSeparateFiles() const
{
    // Names only, without a look at each file: the folder may hold thousands.
    std::vector<std::string> names;
    if (auto* directory = ::opendir(folder.getFullPathName().toRawUTF8()))
    {
        while (const auto* entry = ::readdir(directory))
            if (::fnmatch("events-*.json", entry->d_name, FNM_PERIOD) == 0)
                names.emplace_back(entry->d_name);
        ::closedir(directory);
    }
    std::sort(names.begin(), names.end());
    juce::Array<juce::File> files;
    files.ensureStorageAllocated(static_cast<int>(names.size()));
    for (const auto& name : names)
        files.add(folder.getChildFile(juce::String::fromUTF8(name.c_str())));
    return files;
}

juce::Result EventsFile::save(const std::deque<Event>& events,
                              std::chrono::steady_clock::time_point deadline) const
{
    ScopedFileLock lock(folder, deadline);
    if (!lock.isLocked())
    {
        // Another process holds the folder: these go beside the file, for whoever takes it next.
        juce::File written;
        return writeKeptFile(events, written);
    }
    auto all = read(file);
    all.insert(all.end(), events.begin(), events.end());
    return write(file, std::move(all));
}

juce::Result EventsFile::save(const std::deque<Event>& events) const
{
    return save(events,
                std::chrono::steady_clock::now() + std::chrono::milliseconds(lockPatienceMilliseconds));
}

juce::Result EventsFile::writeKeptFile(const std::deque<Event>& events, juce::File& written) const
{
    written = folder.getChildFile(makeSeparateFileName());
    return write(written, events);
}

juce::Result EventsFile::write(const juce::File& target, std::deque<Event> events)
{
    const auto result = replaceFileWithText(target, toText(events));
    if (result.failed())
        return juce::Result::fail("Failed to write Json to disk at path " + target.getFullPathName());
    return result;
}

juce::String EventsFile::toText(std::deque<Event>& events)
{
    constexpr size_t documentValues = 2;
    constexpr size_t valuesOfAnEvent = 7;
    constexpr size_t valuesOfAPair = 3;
    const juce::String start = "{\r\n  \"events\": [", end = "\r\n  ]\r\n}";
    const juce::String separator = ",\r\n";

    // The newest events that one file may hold and still be read back: events read from a file that is
    // none of ours may be far larger than ours.
    std::vector<juce::String> texts;
    auto values = documentValues;
    auto bytes = static_cast<size_t>(start.getNumBytesAsUTF8() + end.getNumBytesAsUTF8());
    for (auto event = events.rbegin(); event != events.rend() && texts.size() < maximumEvents; ++event)
    {
        auto text = eventText(*event);
        const auto eventValues =
            valuesOfAnEvent +
            valuesOfAPair * static_cast<size_t>(event->parameters.size() + event->userProperties.size());
        const auto eventBytes = static_cast<size_t>(text.getNumBytesAsUTF8() + separator.getNumBytesAsUTF8());
        if (values + eventValues > readLimits.maximumValues ||
            bytes + eventBytes > static_cast<size_t>(maximumFileBytes))
            break;
        values += eventValues;
        bytes += eventBytes;
        texts.push_back(std::move(text));
    }
    events.erase(events.begin(), events.end() - static_cast<std::ptrdiff_t>(texts.size()));

    if (texts.empty())
        return "{\r\n  \"events\": []\r\n}";
    juce::MemoryOutputStream out(bytes);
    out << start << "\r\n";
    for (auto text = texts.rbegin(); text != texts.rend(); ++text)
        out << *text << (text + 1 != texts.rend() ? separator : juce::String());
    out << end;
    return out.toString();
}

TakenEvents EventsFile::take(std::chrono::steady_clock::time_point deadline) const
{
    const ScopedFileLock folderLock(folder, deadline);
    if (!folderLock.isLocked())
        return {};

    std::vector<std::deque<Event>> sources;
    std::vector<TakenEvents::HeldFile> held;
    // Reads one file, which stays where it is (or is renamed to `heldName`) under a lock of our own.
    const auto takeIn = [&](const juce::File& candidate, const juce::File& heldName)
    {
        auto lock = std::make_unique<ScopedFileLock>(candidate);
        if (!lock->isLocked() || !lock->pathStillNamesLockedFile())
            return; // another take holds it, or it is gone
        auto events = read(candidate);
        if (events.empty())
        {
            candidate.deleteFile(); // unreadable (logged), or nothing in it to lose
            return;
        }
        // Renamed, it stays out of the way of saves; a rename that fails leaves it to a later take.
        if (heldName != candidate && !candidate.moveFileTo(heldName))
            return;
        sources.push_back(std::move(events));
        held.push_back({heldName, std::move(lock)});
    };

    takeIn(file, folder.getChildFile(makeSeparateFileName()));

    // The newest kept files, taken in oldest first so that parts logged at the same time keep the
    // order the files were written in.
    const auto kept = getSeparateFiles();
    const auto firstTaken = juce::jmax(0, kept.size() - maximumKeptFilesPerTake);
    for (int i = firstTaken; i < kept.size() && !juce::Thread::currentThreadShouldExit(); ++i)
        takeIn(kept[i], kept[i]);

    auto events = mergeInLoggedOrder(std::move(sources));
    const auto merged = events.size();
    keepNewest(events);
    // Several files, or more than is kept, become one file that holds just what was taken, so that the
    // folder never holds more than the newest events, however often takes meet a server that is gone.
    // A take that is told to stop leaves that to the next one.
    TakenEvents taken(folder, std::move(events), std::move(held));
    if ((taken.getFiles().size() > 1 || taken.getEvents().size() < merged) &&
        !juce::Thread::currentThreadShouldExit())
        taken.rewriteHeldFiles();
    return taken;
}

TakenEvents EventsFile::take() const
{
    return take(std::chrono::steady_clock::now() + std::chrono::milliseconds(lockPatienceMilliseconds));
}

std::deque<EventsFile::Event> EventsFile::mergeInLoggedOrder(std::vector<std::deque<Event>> sources)
{
    struct Part
    {
        size_t source;
        size_t first; // index of its first event in its source
        size_t end;
        std::int64_t key; // when its first event was logged
    };

    std::vector<std::vector<size_t>> starts;
    std::optional<juce::uint32> reference;
    for (const auto& source : sources)
    {
        starts.push_back(findRequestStarts(source));
        if (!reference.has_value() && !source.empty())
            reference = source.front().timestamp;
    }
    const auto partOf = [&](size_t source, size_t index)
    {
        const auto& cuts = starts[source];
        const auto first = cuts[index];
        const auto end = index + 1 < cuts.size() ? cuts[index + 1] : sources[source].size();
        return Part{source, first, end, loggedOrderKey(sources[source][first].timestamp, *reference)};
    };

    // The earliest part on top; of parts logged at the same time, the first source's.
    const auto later = [](const Part& a, const Part& b)
    { return a.key != b.key ? a.key > b.key : a.source > b.source; };
    std::priority_queue<Part, std::vector<Part>, decltype(later)> nextParts(later);
    std::vector<size_t> nextIndex(sources.size(), 0);
    for (size_t source = 0; source < sources.size(); ++source)
        if (!starts[source].empty())
            nextParts.push(partOf(source, nextIndex[source]++));

    std::deque<Event> merged;
    while (!nextParts.empty())
    {
        const auto part = nextParts.top();
        nextParts.pop();
        auto& events = sources[part.source];
        std::move(events.begin() + static_cast<std::ptrdiff_t>(part.first),
                  events.begin() + static_cast<std::ptrdiff_t>(part.end), std::back_inserter(merged));
        if (nextIndex[part.source] < starts[part.source].size())
            nextParts.push(partOf(part.source, nextIndex[part.source]++));
    }
    return merged;
}

std::deque<EventsFile::Event> EventsFile::read(const juce::File& source)
{
    if (!source.existsAsFile())
        return {};

    const JsonDocument document(source, maximumFileBytes, readLimits);
    if (!document.wasOk())
    {
        juce::Logger::writeToLog("Failed to parse events");
        juce::Logger::writeToLog(document.getErrorMessage());
        return {};
    }
    return fromJson(document.getRoot());
}

void EventsFile::logSaveFailure(const juce::Result& result)
{
    juce::Logger::writeToLog("Failed to save analytics events. Reason:");
    juce::Logger::writeToLog(result.getErrorMessage());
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
