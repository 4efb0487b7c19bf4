// What the analytics folder can cost the host: the largest events file the plug-ins write, and the
// worst folder a take may meet, timed from the destination's start to its last release, with the peak
// memory it takes.
#include "CountlyDestination.h"
#include "CountlyEvent.h"
#include "EventsFile.h"
#include "JsonDocument.h"
#include "TakenEvents.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
using quorindal::analytics::CountlyDestination;
using quorindal::analytics::EventsFile;
using Event = EventsFile::Event;

/** The longest event the plug-ins log: an instance's start or end, from the host with the longest
    description JUCE knows, in the product with the longer name. */
Event longestEvent(juce::uint32 timestamp)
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

std::deque<Event> longestEvents(size_t count)
{
    std::deque<Event> events;
    for (size_t i = 0; i < count; ++i)
        events.push_back(longestEvent(4000000000u + static_cast<juce::uint32>(i)));
    return events;
}

/** Every value in a parsed JSON document, arrays and objects included. */
size_t countValues(const juce::var& value)
{
    size_t count = 1;
    if (const auto* array = value.getArray())
        for (const auto& element : *array)
            count += countValues(element);
    else if (auto* object = value.getDynamicObject())
        for (const auto& property : object->getProperties())
            count += countValues(property.value);
    return count;
}

/** Where this run keeps its folders. */
juce::File benchFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile("analytics-folder-bench-" + juce::String(::getpid()));
}

juce::File makeFolder(const juce::String& name)
{
    auto folder = benchFolder().getChildFile(name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

/** The largest events.json the plug-ins can write, maximumEvents of the longest events: saving it, and
    taking it in as a destination's worker does when it starts. */
void BM_LargestWrittenEventsFile(benchmark::State& state)
{
    const auto folder = makeFolder("largest");
    const EventsFile eventsFile(folder);
    const auto events = longestEvents(EventsFile::maximumEvents);
    const bool saving = state.range(0) == 0;
    for (auto _ : state)
    {
        if (!saving)
        {
            state.PauseTiming();
            eventsFile.save(events);
            state.ResumeTiming();
            auto taken = eventsFile.take();
            taken.removeSent(taken.getEvents().size(), std::chrono::steady_clock::now());
        }
        else if (eventsFile.save(events).failed())
            state.SkipWithError("cannot save");
    }
    state.SetLabel(saving ? "save" : "take");

    eventsFile.getFile().deleteFile();
    eventsFile.save(events);
    juce::var parsed;
    juce::JSON::parse(eventsFile.getFile().loadFileAsString(), parsed);
    state.counters["bytes"] = static_cast<double>(eventsFile.getFile().getSize());
    state.counters["values"] = static_cast<double>(countValues(parsed));
    folder.deleteRecursively();
}
BENCHMARK(BM_LargestWrittenEventsFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
/** Events as large as a file may hold and still be read: maximumEvents of them, each with as many
    values as the file's bound on values allows them, on one line as someone out to cost the most
    would write them, and their text padded to the file's size bound. */
std::string largestAcceptedEventsText(juce::uint32 firstTimestamp)
{
    constexpr size_t valuesOfAnEventWithoutParameters = 7;
    constexpr size_t valuesOfAParameter = 3;
    constexpr size_t documentValues = 2;
    const auto parametersPerEvent = static_cast<int>(
        ((EventsFile::readLimits.maximumValues - documentValues) / EventsFile::maximumEvents -
         valuesOfAnEventWithoutParameters) /
        valuesOfAParameter);

    const auto makeEvents = [&](int padding)
    {
        std::deque<Event> events;
        for (size_t i = 0; i < EventsFile::maximumEvents; ++i)
        {
            juce::StringPairArray parameters;
            for (int p = 0; p < parametersPerEvent; ++p)
                parameters.set("k" + juce::String(p),
                               p == 0 ? juce::String::repeatedString("x", padding) : "v");
            events.push_back(
                {"event", 0, firstTimestamp + static_cast<juce::uint32>(i), parameters, "user", {}});
        }
        return quorindal::JsonDocument(EventsFile::toJson(events)).toString(true);
    };
    const auto bound = static_cast<size_t>(EventsFile::maximumFileBytes);
    const auto unpadded = makeEvents(0).getNumBytesAsUTF8();
    auto padding = unpadded < bound ? static_cast<int>((bound - unpadded) / EventsFile::maximumEvents) : 0;
    for (;; --padding)
        if (auto text = makeEvents(padding); text.getNumBytesAsUTF8() <= bound || padding == 0)
            return text.toStdString();
}

/** The worst folder we can make: the largest events.json that is accepted and 20 000 kept files, of
    which as many as one take reads are each as large as is accepted; the rest hold a short session
    each. Made once; each run works on hard links to it, which a take only renames or deletes. */
const juce::File& worstFolderTemplate()
{
    static const juce::File folder = []
    {
        auto made = makeFolder("worst-template");
        const auto write = [&](const juce::String& name, const std::string& text)
        { std::ofstream(made.getChildFile(name).getFullPathName().toStdString(), std::ios::binary) << text; };
        write("events.json", largestAcceptedEventsText(1000000));

        constexpr int keptFiles = 20000;
        std::deque<Event> session{{"", quorindal::analytics::sessionBegin, 0, {}, "user", {}},
                                  {"use", quorindal::analytics::usageEvent, 1, {}, "user", {}},
                                  {"", quorindal::analytics::sessionEnd, 2, {}, "user", {}}};
        for (int i = 0; i < keptFiles; ++i)
        {
            const auto name = "events-" + juce::String(i + 1).paddedLeft('0', 20) + "-00000000.json";
            if (i >= keptFiles - EventsFile::maximumKeptFilesPerTake)
            {
                write(name, largestAcceptedEventsText(2000000 + static_cast<juce::uint32>(i) * 2000));
                continue;
            }
            for (auto& event : session)
                event.timestamp =
                    static_cast<juce::uint32>(i) * 10 + static_cast<juce::uint32>(&event - &session[0]);
            write(name, quorindal::JsonDocument(EventsFile::toJson(session)).toString(false).toStdString());
        }
        return made;
    }();
    return folder;
}

/** A fresh copy of the worst folder, as hard links. */
juce::File linkWorstFolder()
{
    const auto folder = makeFolder("worst");
    for (const auto& entry : juce::RangedDirectoryIterator(worstFolderTemplate(), false))
        ::link(entry.getFile().getFullPathName().toRawUTF8(),
               folder.getChildFile(entry.getFile().getFileName()).getFullPathName().toRawUTF8());
    return folder;
}

/** Bytes of this process's memory: what it holds now, or at most since the peak was last reset. */
double residentBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::strlen(field))) * 1024.0;
    return 0.0;
}

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

/** Tells when the worker handed over its first batch: by then it has taken in the folder. */
class WatchedDestination : public CountlyDestination
{
public:
    using CountlyDestination::CountlyDestination;
    ~WatchedDestination() override { stopAnalyticsThread(-1); }

    bool logBatchedEvents(const juce::Array<AnalyticsEvent>& events) override
    {
        firstBatch = true;
        return CountlyDestination::logBatchedEvents(events);
    }

    std::atomic<bool> firstBatch{false};
};

/** Taking in the largest events.json that is accepted, alone. */
void BM_LargestAcceptedEventsFile(benchmark::State& state)
{
    const auto folder = makeFolder("largest-accepted");
    const EventsFile eventsFile(folder);
    const auto text = largestAcceptedEventsText(1000);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::ofstream(eventsFile.getFile().getFullPathName().toStdString(), std::ios::binary) << text;
        state.ResumeTiming();
        auto taken = eventsFile.take();
        if (taken.getEvents().size() != EventsFile::maximumEvents)
            state.SkipWithError("not accepted");
        taken.removeSent(taken.getEvents().size(), std::chrono::steady_clock::now());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    folder.deleteRecursively();
}
BENCHMARK(BM_LargestAcceptedEventsFile)->Unit(benchmark::kMillisecond)->Iterations(5);

/** Listing the kept files of the worst folder, as a take does first. */
void BM_ListKeptFiles(benchmark::State& state)
{
    const EventsFile eventsFile(worstFolderTemplate());
    for (auto _ : state)
        benchmark::DoNotOptimize(eventsFile.getSeparateFiles().size());
}
BENCHMARK(BM_ListKeptFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

/** A destination meets the worst folder: its worker takes the folder in, and the destination is let go
    (the last release) so many milliseconds after it was made, or (-1) once the take is done. Timed: the
    release. Counters: how long the take took, and how much the process's peak memory grew over a clean
    folder. */
void BM_WorstFolder(benchmark::State& state)
{
    const auto releaseAfter = state.range(0);
    worstFolderTemplate();
    double takeMilliseconds = 0, peakGrowth = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto folder = linkWorstFolder();
        ::malloc_trim(0); // so that what the last run freed counts as gone
        resetPeakMemory();
        const auto before = residentBytes("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        // A server that refuses at once: the batches fail, and everything taken is saved again.
        auto destination = std::make_unique<WatchedDestination>(
            folder, std::make_shared<quorindal::analytics::UserIdentity>(folder),
            "0123456789abcdef0123456789abcdef01234567", juce::URL("http://127.0.0.1:9"), "");
        destination->setSendingAllowed(true);
        if (releaseAfter < 0)
            while (!destination->firstBatch)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        else
            std::this_thread::sleep_until(start + std::chrono::milliseconds(releaseAfter));
        takeMilliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();

        destination.reset();

        state.PauseTiming();
        peakGrowth = residentBytes("VmHWM:") - before;
        folder.deleteRecursively();
        state.ResumeTiming();
    }
    state.SetLabel(releaseAfter < 0 ? "released after the take"
                                    : "released after " + std::to_string(releaseAfter) + " ms");
    if (releaseAfter < 0)
        state.counters["take_ms"] = takeMilliseconds;
    state.counters["peak_growth_MB"] = peakGrowth / 1e6;
}
BENCHMARK(BM_WorstFolder)
    ->Arg(0)
    ->Arg(100)
    ->Arg(200)
    ->Arg(300)
    ->Arg(400)
    ->Arg(500)
    ->Arg(600)
    ->Arg(700)
    ->Arg(-1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    // The destination's worker starts on the message thread, which this one is.
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchFolder().deleteRecursively();
    return 0;
}
