// The wrapper's cost per render call: the fixture product (stereo, float buffers) rendered through the
// AAX wrapper, and the same product's processor driven directly with the same VST3 process data. The
// difference per sample is the wrapper's overhead. "Changes" variants deliver 13 parameter changes per
// block (host changes through the wrapper, a filled ParameterChanges directly).
#include "AAXHostInstance.h"
#include "FixtureProduct.h"
#include "RecordingCollection.h"

#include "AAXWrapper_Description.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "vst3/HostProcessData.h"
#include "vst3/ParameterChanges.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr int kChannels = 2;
// String identifiers the wrapper takes for the 13 parameters; ProcessorDirect sends the same 13 as
// ParamIDs 0 to 12, so both paths move the same parameters.
const std::string kIds[13] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};

// Per-channel input held at a constant 0.25 and zeroed output, plus the raw pointer arrays the
// render and process calls take; the pointers point into the vectors, so these must not be resized
// after construction.
struct Buffers
{
    explicit Buffers(int32 frames)
    {
        for (int c = 0; c < kChannels; ++c)
        {
            in[c].assign(static_cast<size_t>(frames), 0.25f);
            out[c].assign(static_cast<size_t>(frames), 0.0f);
            inPtrs[c] = in[c].data();
            outPtrs[c] = out[c].data();
        }
    }
    std::vector<float> in[kChannels];
    std::vector<float> out[kChannels];
    float* inPtrs[kChannels];
    float* outPtrs[kChannels];
};

void WrapperRender(benchmark::State& state, bool changes)
{
    const auto frames = static_cast<int32>(state.range(0));
    ardix::aaxhost::RecordingCollection collection;
    GetEffectDescriptions(&collection, AAXWrapper_GetEffectValues());
    std::string error;
    // Instantiates component 1 of the first described effect at 48 kHz; on failure the error text
    // is thrown, which ends the run rather than timing nothing.
    auto instance = ardix::aaxhost::AAXHostInstance::create(
        *collection.effects.at(0).effect, *collection.effects.at(0).effect->components.at(1), 48000.0f,
        error);
    if (!instance)
        throw std::runtime_error(error);
    Buffers buffers(frames);
    double value = 0.0;
    for (auto _ : state)
    {
        if (changes)
        {
            // Ramps 0, 0.01, 0.02 and so on, back to 0 once past 0.9, so each block carries a
            // value that differs from the last one.
            value = value > 0.9 ? 0.0 : value + 0.01;
            for (const std::string& id : kIds)
                instance->setParameter(id, value);
        }
        instance->render(buffers.inPtrs, buffers.outPtrs, frames);
        // Keeps the render's output observable so it is not optimised away; needs frames of at
        // least 1.
        benchmark::DoNotOptimize(buffers.out[1][static_cast<size_t>(frames) - 1]);
    }
    // One item per frame, so rates read per stereo sample.
    state.SetItemsProcessed(state.iterations() * frames);
}

void ProcessorDirect(benchmark::State& state, bool changes)
{
    const auto frames = static_cast<int32>(state.range(0));
    HostApplication host;
    auto processor = owned(new aaxfixture::FixtureProcessor(false));
    processor->initialize(&host);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    processor->setBusArrangements(&stereo, 1, &stereo, 1);
    processor->activateBus(kAudio, kInput, 0, true);
    processor->activateBus(kAudio, kOutput, 0, true);
    // Maximum block 1024 matches the largest benchmark argument; a larger Arg would exceed what
    // was set up.
    ProcessSetup setup{kRealtime, kSample32, 1024, 48000.0};
    processor->setupProcessing(setup);
    processor->setProcessing(true);

    HostProcessData data;
    data.prepare(*processor, 0, kSample32);
    Buffers buffers(frames);
    for (int c = 0; c < kChannels; ++c)
    {
        data.setChannelBuffer(kInput, 0, c, buffers.inPtrs[c]);
        data.setChannelBuffer(kOutput, 0, c, buffers.outPtrs[c]);
    }
    // Room for 14 queues, one more than the 13 parameters sent per block.
    ParameterChanges inputChanges(14);
    ParameterChanges outputChanges(14);
    data.numSamples = frames;
    data.inputParameterChanges = &inputChanges;
    data.outputParameterChanges = &outputChanges;
    double value = 0.0;
    for (auto _ : state)
    {
        // Cleared each block so that points do not pile up across iterations.
        inputChanges.clearQueue();
        if (changes)
        {
            value = value > 0.9 ? 0.0 : value + 0.01;
            for (ParamID id = 0; id < 13; ++id)
            {
                int32 index = 0;
                // addParameterData may return null when no queue is left; then that parameter
                // simply gets no change.
                if (IParamValueQueue* queue = inputChanges.addParameterData(id, index))
                    queue->addPoint(0, value, index);
            }
        }
        processor->process(data);
        benchmark::DoNotOptimize(buffers.out[1][static_cast<size_t>(frames) - 1]);
    }
    state.SetItemsProcessed(state.iterations() * frames);
    // Outside the timed loop, so teardown is not counted.
    processor->terminate();
}
} // namespace

// Each variant runs at 512 and 1024 frames, both within the processor's 1024-sample setup.
BENCHMARK_CAPTURE(WrapperRender, NoChanges, false)->Arg(512)->Arg(1024);
BENCHMARK_CAPTURE(ProcessorDirect, NoChanges, false)->Arg(512)->Arg(1024);
BENCHMARK_CAPTURE(WrapperRender, Changes, true)->Arg(512)->Arg(1024);
BENCHMARK_CAPTURE(ProcessorDirect, Changes, true)->Arg(512)->Arg(1024);
