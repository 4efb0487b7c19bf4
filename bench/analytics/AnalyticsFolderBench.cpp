// What the analytics folder can cost the host: the largest events file the plug-ins write, and the
// worst folder a take may meet, timed from the destination's start to its last release, with the peak
// memory it takes.
#include "CountlyDestination.h"
#include "EventsFileFixtures.h"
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
    const auto events = analyticsTest::largestWrittenEvents();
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
        write("events.json", analyticsTest::largestAcceptedEventsText(1000000, "stored"));

        constexpr int keptFiles = 20000;
        for (int i = 0; i < keptFiles; ++i)
            write(analyticsTest::keptFileName(i),
                  i >= keptFiles - EventsFile::maximumKeptFilesPerTake
                      ? analyticsTest::largestAcceptedEventsText(
                            2000000 + static_cast<juce::uint32>(i) * 2000, "kept-" + juce::String(i))
                      : analyticsTest::shortSessionText(i));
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
    const auto text = analyticsTest::largestAcceptedEventsText(1000, "stored");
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
