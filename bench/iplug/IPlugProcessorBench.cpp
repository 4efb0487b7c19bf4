/*
 * Times the IPlugProcessor framework's VST3 process call around a trivial gain product, with no
 * real host. A Rig initialises the processor, activates one stereo input and output bus, and sets
 * up realtime processing at 48 kHz in 512-sample blocks. It then points the process data at either
 * its double or its float buffers. The benchmarks call process repeatedly in three ways: plain,
 * with every parameter automated inside the block, and after restoring saved state.
 */
#include "IPlugProcessor.h"

#include "vst3/ParameterChanges.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr int kParams = 13;
constexpr int32 kBlock = 512;
const FUID kControllerUid(1, 2, 3, 4);

// A gain product: enough work to keep the block loop honest, little enough to show the framework.
class GainProcessor : public IPlugProcessor<double>
{
public:
    GainProcessor() : IPlugProcessor<double>(kControllerUid, kParams, 0x746C7645)
    {
        // All 13 parameters share one dB range of -16 to 16 in 0.1 steps; the extra ones exist so
        // that automation has many parameters to deliver.
        for (int i = 0; i < kParams; ++i)
            GetParam(i)->InitDouble("Gain", 0.0, -16.0, 16.0, 0.1, "dB");
    }
    void OnParamChange(int32_t paramIdx, int32_t) override
    {
        // Only parameter 0 drives the gain, linearly in dB: 16 dB gives 1 + 16/32 = 1.5, and -16
        // dB gives 0.5.
        if (paramIdx == 0)
            gain = 1.0 + GetParam(0)->GetValue() / 32.0;
    }
    void ProcessDoubleReplacing(double** inputs, double** outputs, int32 nFrames) override
    {
        // Always writes two channels, matching the two-channel buses that Rig sets up.
        for (int32 c = 0; c < 2; ++c)
            for (int32 s = 0; s < nFrames; ++s)
                outputs[c][s] = gain * inputs[c][s];
    }
    double gain = 1.0;
};

struct Rig
{
    // sampleSize is kSample64 or kSample32, and it decides which of the two buffer sets the
    // process data uses.
    explicit Rig(int32 sampleSize)
    {
        processor = owned(new GainProcessor);
        processor->initialize(&host);
        processor->activateBus(kAudio, kInput, 0, true);
        processor->activateBus(kAudio, kOutput, 0, true);
        ProcessSetup setup{kRealtime, sampleSize, kBlock, 48000.0};
        processor->setupProcessing(setup);
        for (int c = 0; c < 2; ++c)
        {
            in64[c].assign(kBlock, 0.25);
            out64[c].assign(kBlock, 0.0);
            in32[c].assign(kBlock, 0.25f);
            out32[c].assign(kBlock, 0.0f);
            inPtrs64[c] = in64[c].data();
            outPtrs64[c] = out64[c].data();
            inPtrs32[c] = in32[c].data();
            outPtrs32[c] = out32[c].data();
        }
        inBus.numChannels = 2;
        outBus.numChannels = 2;
        // Only the buffer set matching the sample size is handed over; the other is left null.
        inBus.channelBuffers64 = sampleSize == kSample64 ? inPtrs64 : nullptr;
        outBus.channelBuffers64 = sampleSize == kSample64 ? outPtrs64 : nullptr;
        inBus.channelBuffers32 = sampleSize == kSample32 ? inPtrs32 : nullptr;
        outBus.channelBuffers32 = sampleSize == kSample32 ? outPtrs32 : nullptr;
        data.symbolicSampleSize = sampleSize;
        data.numSamples = kBlock;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
    }
    // Pairs with the initialize call in the constructor.
    ~Rig() { processor->terminate(); }

    HostApplication host;
    IPtr<GainProcessor> processor;
    std::vector<double> in64[2], out64[2];
    std::vector<float> in32[2], out32[2];
    double* inPtrs64[2];
    double* outPtrs64[2];
    float* inPtrs32[2];
    float* outPtrs32[2];
    AudioBusBuffers inBus{};
    AudioBusBuffers outBus{};
    ProcessData data{};
};

void BM_ProcessBlock(benchmark::State& state)
{
    // The argument comes from the registration: one run at kSample64 and one at kSample32.
    Rig rig(static_cast<int32>(state.range(0)));
    for (auto _ : state)
    {
        rig.processor->process(rig.data);
        // Both outputs are kept alive, because which one gets written depends on the argument.
        benchmark::DoNotOptimize(rig.out64[0].data());
        benchmark::DoNotOptimize(rig.out32[0].data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_ProcessBlock)->Arg(kSample64)->Arg(kSample32);

void BM_ProcessBlockWithAutomation(benchmark::State& state)
{
    Rig rig(kSample64);
    ParameterChanges changes(kParams);
    rig.data.inputParameterChanges = &changes;
    for (auto _ : state)
    {
        // Every block starts with empty queues, then each parameter gets 0.25 at sample 0 and 0.75
        // at sample 256, a change in mid-block.
        changes.clearQueue();
        int32 index = 0;
        for (int p = 0; p < kParams; ++p)
        {
            IParamValueQueue* queue = changes.addParameterData(static_cast<ParamID>(p), index);
            queue->addPoint(0, 0.25, index);
            queue->addPoint(kBlock / 2, 0.75, index);
        }
        rig.processor->process(rig.data);
        benchmark::DoNotOptimize(rig.out64[0].data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_ProcessBlockWithAutomation);

// A restore on the host's thread, taken by the next block.
void BM_RestoreState(benchmark::State& state)
{
    Rig rig(kSample64);
    MemoryStream saved;
    rig.processor->getState(&saved);
    for (auto _ : state)
    {
        // Rewinds the stream so that each restore reads the same saved bytes from the start.
        saved.seek(0, IBStream::kIBSeekSet, nullptr);
        rig.processor->setState(&saved);
        rig.processor->process(rig.data);
    }
}
BENCHMARK(BM_RestoreState);
} // namespace
