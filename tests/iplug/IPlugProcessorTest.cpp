/*
 * Tests IPlugProcessor through TestProcessor, driven by a fake TestHost. The tests cover
 * initialisation, bus negotiation, setupProcessing, process with parameter changes, bypass, MIDI
 * controller ids, slicing of long blocks, state chunks, timer ticks and messages exchanged with a
 * connected peer. The fixture gives each test a fresh processor: it is initialised against a host
 * named "ProTools", both main audio buses are activated, a 64-bit setup with a maximum block of 16
 * is applied, and the recorded changes are cleared so each test sees only its own. In these tests
 * the product writes half of each input sample to the output.
 */
#include "AllocationLimit.h"
#include "TestProduct.h"

#include "vst3/ParameterChanges.h"
#include "vst3/EventList.h"
#include "vst3/TimerRunLoop.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include <sys/mman.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace testproduct;

namespace
{
// The maximum block size given to setupProcessing. A longer host block is processed in slices of
// at most this length, so 3 * 16 + 5 = 53 frames take 4 product calls.
constexpr int32 kMaxBlock = 16;

// One host block with its own sample memory; input channel c holds (c + 1) * (s + 1).
struct HostBlock
{
    // Builds both 32-bit and 64-bit sample sets but wires only the chosen size into the buses.
    // Outputs are prefilled with -7 so that samples the processor never wrote can be seen.
    HostBlock(int32 nIn, int32 nOut, int32 nFrames, int32 sampleSize = kSample64)
    {
        in64.assign(static_cast<size_t>(nIn), std::vector<double>(static_cast<size_t>(nFrames)));
        out64.assign(static_cast<size_t>(nOut), std::vector<double>(static_cast<size_t>(nFrames), -7.0));
        in32.assign(static_cast<size_t>(nIn), std::vector<float>(static_cast<size_t>(nFrames)));
        out32.assign(static_cast<size_t>(nOut), std::vector<float>(static_cast<size_t>(nFrames), -7.0f));
        for (int32 c = 0; c < nIn; ++c)
        {
            for (int32 s = 0; s < nFrames; ++s)
            {
                // For example, channel 1 sample 3 holds 2 * 4 = 8.
                in64[c][s] = (c + 1) * (s + 1);
                in32[c][s] = static_cast<float>((c + 1) * (s + 1));
            }
            inPtrs64.push_back(in64[c].data());
            inPtrs32.push_back(in32[c].data());
        }
        for (int32 c = 0; c < nOut; ++c)
        {
            outPtrs64.push_back(out64[c].data());
            outPtrs32.push_back(out32[c].data());
        }
        // The block always has one input bus and one output bus, each pointing at the pointer
        // arrays above.
        inBus.numChannels = nIn;
        outBus.numChannels = nOut;
        if (sampleSize == kSample64)
        {
            inBus.channelBuffers64 = inPtrs64.data();
            outBus.channelBuffers64 = outPtrs64.data();
        }
        else
        {
            inBus.channelBuffers32 = inPtrs32.data();
            outBus.channelBuffers32 = outPtrs32.data();
        }
        data.processMode = kRealtime;
        data.symbolicSampleSize = sampleSize;
        data.numSamples = nFrames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
    }

    // Reads the output from whichever sample set the block was built for, widening floats to
    // double.
    double Out(int32 c, int32 s) const
    {
        return data.symbolicSampleSize == kSample64 ? out64[c][s] : static_cast<double>(out32[c][s]);
    }

    // The buses and data hold pointers into these vectors and into the members themselves. A
    // copied HostBlock would still point at the source object's storage.
    std::vector<std::vector<double>> in64, out64;
    std::vector<std::vector<float>> in32, out32;
    std::vector<double*> inPtrs64, outPtrs64;
    std::vector<float*> inPtrs32, outPtrs32;
    AudioBusBuffers inBus{};
    AudioBusBuffers outBus{};
    ProcessData data{};
};

// Address space that faults on any read or write; it costs no memory however large.
class UnreadableMemory
{
public:
    // PROT_NONE with MAP_NORESERVE reserves address space without committing memory. On failure
    // data is MAP_FAILED, so callers check Mapped first.
    explicit UnreadableMemory(size_t bytes)
        : size(bytes),
          data(mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0))
    {
    }
    ~UnreadableMemory()
    {
        // Only a successful mapping is unmapped.
        if (data != MAP_FAILED)
            munmap(data, size);
    }
    bool Mapped() const { return data != MAP_FAILED; }
    // Reinterprets the reserved range as an array of T. Any access through the pointer faults, so
    // it is only good for address arithmetic or for proving that nothing is read.
    template <typename T> T* As() const { return static_cast<T*>(data); }

private:
    size_t size;
    void* data;
};

class IPlugProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(false); }

    // terminate runs before the last reference is dropped. As the timer test shows, it also stops
    // the processor's timer ticks.
    void TearDown() override
    {
        processor->terminate();
        processor = nullptr;
    }

    // Terminates any running processor before replacing it. The ASSERT inside this void helper
    // ends only the helper, not the calling test.
    void Start(bool midi)
    {
        if (processor)
            processor->terminate();
        processor = owned(new TestProcessor(midi));
        ASSERT_EQ(kResultOk, processor->initialize(&host));
        processor->activateBus(kAudio, kInput, 0, true);
        processor->activateBus(kAudio, kOutput, 0, true);
        Setup(kSample64, kMaxBlock);
        // Clears the changes recorded by initialize and setup, so a test counts only the changes
        // its own blocks cause.
        processor->changes.clear();
    }

    // Returns setupProcessing's result so that tests can check refusals. The rate defaults to
    // 48000.
    tresult Setup(int32 sampleSize, int32 maxBlock, double rate = 48000.0)
    {
        ProcessSetup setup{kRealtime, sampleSize, maxBlock, rate};
        return processor->setupProcessing(setup);
    }

    // Runs an empty block, which hands a restored state to the processor.
    void EmptyBlock()
    {
        // Zero frames and no buses or events, with only the sample size set.
        ProcessData data{};
        data.symbolicSampleSize = kSample64;
        ASSERT_EQ(kResultOk, processor->process(data));
    }

    // Serialises the processor through getState and returns the raw bytes.
    std::vector<uint8_t> State()
    {
        MemoryStream stream;
        EXPECT_EQ(kResultOk, processor->getState(&stream));
        return StreamBytes(stream);
    }

    // This host name makes the processor report kHostProTools and the AAX format.
    TestHost host{"ProTools"};
    IPtr<TestProcessor> processor;
};

// Before initialize, the processor already has 2 input and 2 output channels, a 44100 rate, block
// size 0 and no latency.
TEST_F(IPlugProcessorTest, ConstructionReadsTheChannelConfigurations)
{
    IPtr<TestProcessor> fresh = owned(new TestProcessor);
    EXPECT_EQ(2, fresh->NInChannels());
    EXPECT_EQ(2, fresh->NOutChannels());
    EXPECT_EQ(44100.0, fresh->GetSampleRate());
    EXPECT_EQ(0, fresh->GetBlockSize());
    EXPECT_EQ(0u, fresh->getLatencySamples());
    TUID cid;
    ASSERT_EQ(kResultOk, fresh->getControllerClassId(cid));
    EXPECT_TRUE(FUID::fromTUID(cid) == kControllerUid);
}

// With MIDI off there is no event input bus. A second initialize without terminate returns
// kResultFalse.
TEST_F(IPlugProcessorTest, InitializeIdentifiesTheHostAndAddsOneBusPerDirection)
{
    EXPECT_EQ(IPlugBase::kHostProTools, processor->GetHostId());
    EXPECT_EQ(IPlugBase::kFormatAax, processor->GetPluginFormat());
    ASSERT_EQ(1, processor->getBusCount(kAudio, kInput));
    ASSERT_EQ(1, processor->getBusCount(kAudio, kOutput));
    EXPECT_EQ(0, processor->getBusCount(kEvent, kInput));
    BusInfo info{};
    ASSERT_EQ(kResultOk, processor->getBusInfo(kAudio, kInput, 0, info));
    EXPECT_EQ(2, info.channelCount);
    EXPECT_EQ(std::u16string(u"Main Input"), std::u16string(reinterpret_cast<const char16_t*>(info.name)));
    ASSERT_EQ(kResultOk, processor->getBusInfo(kAudio, kOutput, 0, info));
    EXPECT_EQ(std::u16string(u"Output"), std::u16string(reinterpret_cast<const char16_t*>(info.name)));
    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(kResultOk, processor->getBusArrangement(kOutput, 0, arrangement));
    EXPECT_EQ(SpeakerArr::kStereo, arrangement);
    EXPECT_EQ(kResultFalse, processor->initialize(&host));
}

// initialize resets parameter 3 from 99 to its default of 4 and records one change per parameter,
// in index order.
TEST_F(IPlugProcessorTest, InitializeSetsEveryParameterToItsDefault)
{
    IPtr<TestProcessor> fresh = owned(new TestProcessor);
    fresh->GetParam(3)->SetValue(99.0);
    ASSERT_EQ(kResultOk, fresh->initialize(&host));
    EXPECT_EQ(4.0, fresh->GetParam(3)->GetValue());
    ASSERT_EQ(static_cast<size_t>(kNumParams), fresh->changes.size());
    for (int i = 0; i < kNumParams; ++i)
        EXPECT_EQ(i, fresh->changes[i].index);
    fresh->terminate();
}

// A terminate/initialize cycle must rebuild the buses rather than add a second pair.
TEST_F(IPlugProcessorTest, TerminateThenInitializeKeepsOneBusPerDirection)
{
    ASSERT_EQ(kResultOk, processor->terminate());
    ASSERT_EQ(kResultOk, processor->initialize(&host));
    EXPECT_EQ(1, processor->getBusCount(kAudio, kInput));
    EXPECT_EQ(1, processor->getBusCount(kAudio, kOutput));
}

struct ArrangementCase
{
    int32 channels;
    SpeakerArrangement arrangement;
};

class IPlugProcessorArrangementTest : public ::testing::TestWithParam<ArrangementCase>
{
};

// Channel counts 1 to 6 map to fixed speaker arrangements, and counts 0 and 7 map to 0.
TEST_P(IPlugProcessorArrangementTest, ArrangementForChannelCount)
{
    EXPECT_EQ(GetParam().arrangement, IPlugProcessor<double>::ArrangementForChannels(GetParam().channels));
}

INSTANTIATE_TEST_SUITE_P(Counts, IPlugProcessorArrangementTest,
                         ::testing::Values(ArrangementCase{1, 0x80000}, ArrangementCase{2, 0x3},
                                           ArrangementCase{3, 0x103}, ArrangementCase{4, 0xF00000},
                                           ArrangementCase{5, 0x37}, ArrangementCase{6, 0x3F},
                                           ArrangementCase{0, 0}, ArrangementCase{7, 0}));

TEST_F(IPlugProcessorTest, SampleSizes)
{
    EXPECT_EQ(kResultOk, processor->canProcessSampleSize(kSample32));
    EXPECT_EQ(kResultOk, processor->canProcessSampleSize(kSample64));
    // An unknown sample size is refused, and a setup using it leaves the previous rate of 48000 in
    // place.
    EXPECT_EQ(kResultFalse, processor->canProcessSampleSize(2));
    EXPECT_EQ(kResultFalse, Setup(2, 512, 96000.0));
    EXPECT_EQ(48000.0, processor->GetSampleRate());
}

TEST_F(IPlugProcessorTest, SetupProcessingTakesTheSetupAndClearsTheBypass)
{
    ParameterChanges changes(1);
    int32 index = 0;
    // Id 0x10000 is the bypass switch, and value 1.0 turns it on.
    changes.addParameterData(0x10000, index)->addPoint(0, 1.0, index);
    HostBlock block(2, 2, 4);
    block.data.inputParameterChanges = &changes;
    processor->process(block.data);
    ASSERT_TRUE(processor->IsBypassed());

    // The processor's reset counter must rise by exactly one for the setup below.
    const int resetsBefore = processor->resets;
    ASSERT_EQ(kResultOk, Setup(kSample32, 256, 96000.0));
    EXPECT_FALSE(processor->IsBypassed());
    EXPECT_EQ(96000.0, processor->GetSampleRate());
    EXPECT_EQ(256, processor->GetBlockSize());
    EXPECT_EQ(resetsBefore + 1, processor->resets);
    EXPECT_EQ(kResultOk, processor->setActive(true));
}

// A 64 MiB allocation limit cannot cover scratch for an int32-max block. The setup fails with
// kOutOfMemory and keeps the block size of 16 and the rate of 48000.
TEST_F(IPlugProcessorTest, SetupThatCannotAllocateChangesNothing)
{
    tresult result = kResultOk;
    {
        ScopedAllocationLimit limit(64 << 20);
        result = Setup(kSample32, std::numeric_limits<int32>::max(), 96000.0);
    }
    EXPECT_EQ(kOutOfMemory, result);
    EXPECT_EQ(kMaxBlock, processor->GetBlockSize());
    EXPECT_EQ(48000.0, processor->GetSampleRate());

    // The old scratch still stands in for the missing channel and still slices a long block.
    HostBlock block(1, 2, 2 * kMaxBlock);
    // 32 frames with a 16-frame maximum give 2 slices. Output 0 is half of input 0, and output 1
    // reads 0 because input channel 1 is missing.
    ASSERT_EQ(kResultOk, processor->process(block.data));
    EXPECT_EQ(2, processor->productBlocks);
    for (int32 s = 0; s < 2 * kMaxBlock; ++s)
    {
        EXPECT_EQ(0.5 * (s + 1), block.Out(0, s));
        EXPECT_EQ(0.0, block.Out(1, s));
    }

    // Once the limit is gone, a larger setup succeeds.
    EXPECT_EQ(kResultOk, Setup(kSample64, 2 * kMaxBlock));
    EXPECT_EQ(2 * kMaxBlock, processor->GetBlockSize());
}

struct BusCase
{
    const char* name;
    std::vector<SpeakerArrangement> inputs;
    std::vector<SpeakerArrangement> outputs;
    tresult result;
    int32 channels; // of bus 0 in each direction afterwards
};

class IPlugProcessorBusTest : public IPlugProcessorTest, public ::testing::WithParamInterface<BusCase>
{
};

// Only mono-to-mono and stereo-to-stereo are accepted. A refused layout leaves both buses stereo
// and keeps one bus per direction.
TEST_P(IPlugProcessorBusTest, OnlyMonoAndStereoPairsAreAccepted)
{
    BusCase c = GetParam();
    EXPECT_EQ(c.result,
              processor->setBusArrangements(c.inputs.data(), static_cast<int32>(c.inputs.size()),
                                            c.outputs.data(), static_cast<int32>(c.outputs.size())));
    BusInfo info{};
    ASSERT_EQ(kResultOk, processor->getBusInfo(kAudio, kInput, 0, info));
    EXPECT_EQ(c.channels, info.channelCount);
    ASSERT_EQ(kResultOk, processor->getBusInfo(kAudio, kOutput, 0, info));
    EXPECT_EQ(c.channels, info.channelCount);
    EXPECT_EQ(1, processor->getBusCount(kAudio, kInput));
    EXPECT_EQ(1, processor->getBusCount(kAudio, kOutput));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, IPlugProcessorBusTest,
    ::testing::Values(
        BusCase{"StereoStereo", {SpeakerArr::kStereo}, {SpeakerArr::kStereo}, kResultOk, 2},
        BusCase{"MonoMono", {SpeakerArr::kMono}, {SpeakerArr::kMono}, kResultOk, 1},
        BusCase{"MonoStereo", {SpeakerArr::kMono}, {SpeakerArr::kStereo}, kResultFalse, 2},
        BusCase{"Surround51", {SpeakerArr::k51}, {SpeakerArr::k51}, kResultFalse, 2},
        BusCase{"NoInput", {}, {SpeakerArr::kStereo}, kResultFalse, 2},
        BusCase{
            "TwoInputs", {SpeakerArr::kStereo, SpeakerArr::kStereo}, {SpeakerArr::kStereo}, kResultFalse, 2}),
    [](const ::testing::TestParamInfo<BusCase>& testInfo) { return testInfo.param.name; });

// The accepted mono layout renames the input bus "Input" and keeps it active, so a one-channel
// block is processed at once and channel 1 counts as unconnected.
TEST_F(IPlugProcessorTest, AcceptedMonoLayoutReplacesTheBusesActive)
{
    SpeakerArrangement mono = SpeakerArr::kMono;
    ASSERT_EQ(kResultOk, processor->setBusArrangements(&mono, 1, &mono, 1));
    BusInfo info{};
    ASSERT_EQ(kResultOk, processor->getBusInfo(kAudio, kInput, 0, info));
    EXPECT_EQ(std::u16string(u"Input"), std::u16string(reinterpret_cast<const char16_t*>(info.name)));

    HostBlock block(1, 1, 4);
    ASSERT_EQ(kResultOk, processor->process(block.data));
    EXPECT_EQ(0.5, block.Out(0, 0));
    EXPECT_FALSE(processor->IsInChannelConnected(1));
    EXPECT_FALSE(processor->IsOutChannelConnected(1));
}

// Each point is recorded with its sample offset and plain value, in queue order and then point
// order. Gain 0.25 gives -8 dB and 0.75 gives 8 dB, and parameter 5 at 0.5 reads 50.
TEST_F(IPlugProcessorTest, ParameterPointsAreAppliedInOrderWithTheirOffsets)
{
    ParameterChanges changes(4);
    int32 index = 0;
    IParamValueQueue* gain = changes.addParameterData(0, index);
    gain->addPoint(3, 0.25, index);
    gain->addPoint(9, 0.75, index);
    changes.addParameterData(5, index)->addPoint(2, 0.5, index);
    HostBlock block(2, 2, 16);
    block.data.inputParameterChanges = &changes;
    ASSERT_EQ(kResultOk, processor->process(block.data));

    ASSERT_EQ(3u, processor->changes.size());
    EXPECT_EQ(0, processor->changes[0].index);
    EXPECT_EQ(3, processor->changes[0].offset);
    EXPECT_DOUBLE_EQ(-8.0, processor->changes[0].value);
    EXPECT_EQ(9, processor->changes[1].offset);
    EXPECT_DOUBLE_EQ(8.0, processor->changes[1].value);
    EXPECT_EQ(5, processor->changes[2].index);
    EXPECT_EQ(2, processor->changes[2].offset);
    EXPECT_DOUBLE_EQ(50.0, processor->changes[2].value);
}

struct ChangeCase
{
    const char* name;
    ParamID id;
    double value;
    bool bypassed;
    size_t paramChanges;
    double gain;
};

class IPlugProcessorChangeTest : public IPlugProcessorTest, public ::testing::WithParamInterface<ChangeCase>
{
};

// Ids other than bypass and the parameters themselves never reach the parameters or the MIDI
// output.
TEST_P(IPlugProcessorChangeTest, ChangeByIdentifier)
{
    ParameterChanges changes(1);
    int32 index = 0;
    changes.addParameterData(GetParam().id, index)->addPoint(0, GetParam().value, index);
    HostBlock block(2, 2, 4);
    block.data.inputParameterChanges = &changes;
    ASSERT_EQ(kResultOk, processor->process(block.data));
    EXPECT_EQ(GetParam().bypassed, processor->IsBypassed());
    EXPECT_EQ(GetParam().paramChanges, processor->changes.size());
    EXPECT_DOUBLE_EQ(GetParam().gain, processor->GetParam(0)->GetValue());
    EXPECT_TRUE(processor->midi.empty());
}

// Bypass turns on only above 0.5, and NaN leaves it off. The preset id 0x10001 and the ids 13 to
// 0xFFFF are ignored. A gain outside 0..1 is clamped to -16 or 16 dB, and a NaN gain records no
// change.
INSTANTIATE_TEST_SUITE_P(
    Ids, IPlugProcessorChangeTest,
    ::testing::Values(
        ChangeCase{"BypassOn", 0x10000, 0.7, true, 0, 0.0},
        ChangeCase{"BypassHalfIsOff", 0x10000, 0.5, false, 0, 0.0},
        ChangeCase{"BypassNaNIgnored", 0x10000, std::numeric_limits<double>::quiet_NaN(), false, 0, 0.0},
        ChangeCase{"PresetIgnored", 0x10001, 1.0, false, 0, 0.0},
        ChangeCase{"FirstIdPastTheParameters", 13, 1.0, false, 0, 0.0},
        ChangeCase{"LastIdBelowBypass", 0xFFFF, 1.0, false, 0, 0.0},
        ChangeCase{"GainAboveOneIsClamped", 0, 3.0, false, 1, 16.0},
        ChangeCase{"GainBelowZeroIsClamped", 0, -1.0, false, 1, -16.0},
        ChangeCase{"GainNaNIsIgnored", 0, std::numeric_limits<double>::quiet_NaN(), false, 0, 0.0}),
    [](const ::testing::TestParamInfo<ChangeCase>& testInfo) { return testInfo.param.name; });

struct MidiCase
{
    const char* name;
    ParamID id;
    double value;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

class IPlugProcessorMidiTest : public IPlugProcessorTest, public ::testing::WithParamInterface<MidiCase>
{
};

TEST_P(IPlugProcessorMidiTest, ControllerIdsBecomeMidiMessages)
{
    ParameterChanges changes(1);
    int32 index = 0;
    // The point's offset of 7 must reach the MIDI message unchanged.
    changes.addParameterData(GetParam().id, index)->addPoint(7, GetParam().value, index);
    HostBlock block(2, 2, 8);
    block.data.inputParameterChanges = &changes;
    ASSERT_EQ(kResultOk, processor->process(block.data));
    ASSERT_EQ(1u, processor->midi.size());
    EXPECT_EQ(7, processor->midi[0].offset);
    EXPECT_EQ(GetParam().status, processor->midi[0].status);
    EXPECT_EQ(GetParam().data1, processor->midi[0].data1);
    EXPECT_EQ(GetParam().data2, processor->midi[0].data2);
}

// Each channel owns 130 consecutive ids above 0x10002: controllers 0 to 127, then 128 for
// aftertouch and 129 for pitch bend. For example, MidiId(2, 7) = 0x10002 + 260 + 7.
constexpr ParamID MidiId(int channel, int controller)
{
    return 0x10002 + 130 * channel + controller;
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, IPlugProcessorMidiTest,
    ::testing::Values(MidiCase{"PitchBendTop", MidiId(1, 129), 1.0, 0xE1, 0x7F, 0x7F},
                      MidiCase{"PitchBendBottom", MidiId(1, 129), 0.0, 0xE1, 0x00, 0x00},
                      MidiCase{"PitchBendCentre", MidiId(1, 129), 0.5, 0xE1, 0x00, 0x40},
                      MidiCase{"PitchBendAboveOneIsClamped", MidiId(0, 129), 2.0, 0xE0, 0x7F, 0x7F},
                      MidiCase{"Aftertouch", MidiId(3, 128), 0.5, 0xD3, 63, 0},
                      MidiCase{"ControlChange", MidiId(2, 7), 0.5, 0xB2, 7, 64},
                      MidiCase{"ControlChangeLastChannel", MidiId(15, 127), 1.0, 0xBF, 127, 127},
                      MidiCase{"ControlChangeBelowZeroIsClamped", MidiId(0, 1), -4.0, 0xB0, 1, 0}),
    [](const ::testing::TestParamInfo<MidiCase>& testInfo) { return testInfo.param.name; });

TEST_F(IPlugProcessorTest, ControllerIdsBeyondSixteenChannelsAreIgnored)
{
    ParameterChanges changes(2);
    int32 index = 0;
    // Channel 16 lies past the sixteen channels 0 to 15, and 0xFFFFFFFF lies past every mapped id.
    changes.addParameterData(MidiId(16, 0), index)->addPoint(0, 1.0, index);
    changes.addParameterData(0xFFFFFFFF, index)->addPoint(0, 1.0, index);
    HostBlock block(2, 2, 4);
    block.data.inputParameterChanges = &changes;
    ASSERT_EQ(kResultOk, processor->process(block.data));
    EXPECT_TRUE(processor->midi.empty());
}

class IPlugProcessorSampleSizeTest : public IPlugProcessorTest, public ::testing::WithParamInterface<int32>
{
protected:
    // Re-runs setup with the tested sample size after the base fixture's 64-bit setup.
    void SetUp() override
    {
        IPlugProcessorTest::SetUp();
        Setup(GetParam(), kMaxBlock);
    }
};

TEST_P(IPlugProcessorSampleSizeTest, ProductProcessesTheBlock)
{
    HostBlock block(2, 2, 8, GetParam());
    ASSERT_EQ(kResultOk, processor->process(block.data));
    EXPECT_EQ(1, processor->productBlocks);
    for (int32 c = 0; c < 2; ++c)
        for (int32 s = 0; s < 8; ++s)
            EXPECT_EQ(0.5 * (c + 1) * (s + 1), block.Out(c, s));
}

// The product is not called at all, and each output equals its input.
TEST_P(IPlugProcessorSampleSizeTest, BypassCopiesTheInputWithoutTheProduct)
{
    ParameterChanges changes(1);
    int32 index = 0;
    changes.addParameterData(0x10000, index)->addPoint(0, 1.0, index);
    HostBlock block(2, 2, 8, GetParam());
    block.data.inputParameterChanges = &changes;
    ASSERT_EQ(kResultOk, processor->process(block.data));
    EXPECT_EQ(0, processor->productBlocks);
    for (int32 c = 0; c < 2; ++c)
        for (int32 s = 0; s < 8; ++s)
            EXPECT_EQ((c + 1) * (s + 1), block.Out(c, s));
}

TEST_P(IPlugProcessorSampleSizeTest, MissingInputChannelReadsZeros)
{
    // A first block fills the scratch of channel 1 (32-bit conversion) ...
    HostBlock full(2, 2, 8, GetParam());
    ASSERT_EQ(kResultOk, processor->process(full.data));
    // ... which must not come back when the host passes one channel only.
    HostBlock block(1, 2, 8, GetParam());
    ASSERT_EQ(kResultOk, processor->process(block.data));
    EXPECT_TRUE(processor->IsInChannelConnected(0));
    EXPECT_FALSE(processor->IsInChannelConnected(1));
    for (int32 s = 0; s < 8; ++s)
    {
        EXPECT_EQ(0.5 * (s + 1), block.Out(0, s));
        EXPECT_EQ(0.0, block.Out(1, s));
    }
}

// The product still runs, but nothing is written to a host buffer whose bus is inactive, so every
// sample stays at -7.
TEST_P(IPlugProcessorSampleSizeTest, InactiveOutputBusLeavesTheHostBufferAlone)
{
    processor->activateBus(kAudio, kOutput, 0, false);
    HostBlock block(2, 2, 8, GetParam());
    ASSERT_EQ(kResultOk, processor->process(block.data));
    EXPECT_EQ(1, processor->productBlocks);
    EXPECT_FALSE(processor->IsOutChannelConnected(0));
    for (int32 c = 0; c < 2; ++c)
        for (int32 s = 0; s < 8; ++s)
            EXPECT_EQ(-7.0, block.Out(c, s));
}

TEST_P(IPlugProcessorSampleSizeTest, LongBlockIsProcessedInSlices)
{
    const int32 frames = 3 * kMaxBlock + 5;
    HostBlock block(2, 2, frames, GetParam());
    ASSERT_EQ(kResultOk, processor->process(block.data));
    // 53 frames are split 16 + 16 + 16 + 5. The frames recorded by the product add up to 53.
    EXPECT_EQ(4, processor->productBlocks);
    EXPECT_EQ(frames, processor->framesProcessed);
    for (int32 c = 0; c < 2; ++c)
        for (int32 s = 0; s < frames; ++s)
            ASSERT_EQ(0.5 * (c + 1) * (s + 1), block.Out(c, s)) << "channel " << c << " sample " << s;
}

INSTANTIATE_TEST_SUITE_P(Sizes, IPlugProcessorSampleSizeTest, ::testing::Values(kSample32, kSample64),
                         [](const ::testing::TestParamInfo<int32>& testInfo) {
                             return testInfo.param == kSample32 ? std::string("Float")
                                                                : std::string("Double");
                         });

TEST_F(IPlugProcessorTest, BypassWithLatencyDelaysTheInput)
{
    // The latency takes effect at the next setup, and getLatencySamples then reports it.
    processor->SetLatency(3);
    ASSERT_EQ(kResultOk, Setup(kSample64, kMaxBlock));
    EXPECT_EQ(3u, processor->getLatencySamples());
    ParameterChanges changes(1);
    int32 index = 0;
    changes.addParameterData(0x10000, index)->addPoint(0, 1.0, index);
    HostBlock block(2, 2, 8);
    block.data.inputParameterChanges = &changes;
    ASSERT_EQ(kResultOk, processor->process(block.data));
    for (int32 c = 0; c < 2; ++c)
    {
        // In bypass the input is delayed by 3 samples: out[s] = in[s - 3] = (c + 1) * (s - 2), and
        // the first 3 samples are 0.
        for (int32 s = 0; s < 3; ++s)
            EXPECT_EQ(0.0, block.Out(c, s));
        for (int32 s = 3; s < 8; ++s)
            EXPECT_EQ((c + 1) * (s - 2), block.Out(c, s));
    }
}

TEST_F(IPlugProcessorTest, EmptyBlockWithNullBuffersStillTakesParameterChanges)
{
    ParameterChanges changes(1);
    int32 index = 0;
    changes.addParameterData(0, index)->addPoint(0, 1.0, index);
    ProcessData data{};
    data.symbolicSampleSize = kSample64;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputParameterChanges = &changes;
    // Zero frames with null bus arrays still apply the change (1.0 -> 16 dB), but the product does
    // not run.
    ASSERT_EQ(kResultOk, processor->process(data));
    EXPECT_EQ(16.0, processor->GetParam(0)->GetValue());
    EXPECT_EQ(0, processor->productBlocks);
}

TEST_F(IPlugProcessorTest, NullChannelBuffersCountAsUnconnected)
{
    HostBlock block(2, 2, 8);
    // A null channel pointer counts as unconnected while the other channel is processed normally.
    block.inPtrs64[1] = nullptr;
    block.outPtrs64[1] = nullptr;
    ASSERT_EQ(kResultOk, processor->process(block.data));
    EXPECT_FALSE(processor->IsInChannelConnected(1));
    EXPECT_FALSE(processor->IsOutChannelConnected(1));
    EXPECT_EQ(0.5, block.Out(0, 0));
}

TEST_F(IPlugProcessorTest, NoInputBusMeansTheInputArrayIsNotRead)
{
    // A host announcing no input bus may leave any pointer in the array field.
    UnreadableMemory page(4096);
    ASSERT_TRUE(page.Mapped());
    HostBlock block(2, 2, 8);
    block.data.numInputs = 0;
    // The input array points at a page that faults on access, so any read of it would end the test
    // run. The outputs come out as 0, half of missing input.
    block.data.inputs = page.As<AudioBusBuffers>();
    ASSERT_EQ(kResultOk, processor->process(block.data));
    EXPECT_FALSE(processor->IsInChannelConnected(0));
    EXPECT_FALSE(processor->IsInChannelConnected(1));
    EXPECT_EQ(0.0, block.Out(0, 0));
    EXPECT_EQ(0.0, block.Out(1, 7));
}

struct OutputCountCase
{
    const char* name;
    std::vector<int32> channelsPerBus; // as the host claims them
    int32 connected;                   // output channels connected afterwards
};

class IPlugProcessorOutputCountTest : public IPlugProcessorTest,
                                      public ::testing::WithParamInterface<OutputCountCase>
{
};

TEST_P(IPlugProcessorOutputCountTest, HostileChannelCountsConnectOnlyWhatExists)
{
    HostBlock block(2, 2, 8);
    // Every bus points at the block's two real output pointers, whatever channel count it claims.
    std::vector<AudioBusBuffers> buses(GetParam().channelsPerBus.size());
    for (size_t b = 0; b < buses.size(); ++b)
    {
        buses[b].numChannels = GetParam().channelsPerBus[b];
        buses[b].channelBuffers64 = block.outPtrs64.data();
    }
    block.data.numOutputs = static_cast<int32>(buses.size());
    block.data.outputs = buses.data();
    ASSERT_EQ(kResultOk, processor->process(block.data));
    for (int32 c = 0; c < 2; ++c)
        EXPECT_EQ(c < GetParam().connected, processor->IsOutChannelConnected(c)) << "channel " << c;
    for (int32 c = 0; c < GetParam().connected; ++c)
        EXPECT_EQ(0.5 * (c + 1), block.Out(c, 0)) << "channel " << c;
}

// A huge main bus connects only the processor's 2 channels. With {1, huge, 1} only 1 channel is
// connected. A negative or lowest count on the first bus leaves nothing connected.
INSTANTIATE_TEST_SUITE_P(
    Counts, IPlugProcessorOutputCountTest,
    ::testing::Values(OutputCountCase{"HugeMainBus", {std::numeric_limits<int32>::max()}, 2},
                      OutputCountCase{"HugeSecondBus", {1, std::numeric_limits<int32>::max(), 1}, 1},
                      OutputCountCase{"NegativeThenHuge", {-1, std::numeric_limits<int32>::max()}, 0},
                      OutputCountCase{"LowestThenOne", {std::numeric_limits<int32>::min(), 1}, 0}),
    [](const ::testing::TestParamInfo<OutputCountCase>& testInfo) { return testInfo.param.name; });

// Touches no samples, so that a block longer than any real buffer can be sliced.
class SliceRecordingProcessor : public TestProcessor
{
public:
    void OnParamChange(int32_t, int32_t) override {}
    // Counts slices and frames, and records where each slice starts by pointer difference from the
    // buffer start, without reading a sample.
    void ProcessDoubleReplacing(double** inputs, double** /*outputs*/, int32 nFrames) override
    {
        ++slices;
        frames += nFrames;
        if (nFrames <= 0)
            ++emptySlices;
        lastOffset = inputs[0] - start;
        // A slice loop that wraps around never ends: cut the block short so that the test fails instead.
        if (block && slices > maxSlices)
            block->numSamples = std::numeric_limits<int32>::min();
    }
    // Points at the block under test so that numSamples can be cut if the slice count runs past
    // maxSlices.
    ProcessData* block = nullptr;
    int64_t maxSlices = 0;
    const double* start = nullptr;
    int64_t slices = 0;
    int64_t frames = 0;
    int64_t emptySlices = 0;
    // Stays -1 until the first slice arrives.
    int64_t lastOffset = -1;
};

// 2^31 - 1 frames in 2^16-frame slices take 2^15 calls. The last slice holds 65535 frames and
// starts at kFrames - (kSlice - 1). The 16 GiB sample range is only reserved address space.
TEST_F(IPlugProcessorTest, LargestBlockIsSlicedWithoutOverflow)
{
    constexpr int32 kSlice = 1 << 16;
    constexpr int32 kFrames = std::numeric_limits<int32>::max();
    UnreadableMemory samples(static_cast<size_t>(kFrames) * sizeof(double));
    ASSERT_TRUE(samples.Mapped());
    IPtr<SliceRecordingProcessor> slicer = owned(new SliceRecordingProcessor);
    ASSERT_EQ(kResultOk, slicer->initialize(&host));
    slicer->activateBus(kAudio, kOutput, 0, true);
    ProcessSetup setup{kRealtime, kSample64, kSlice, 48000.0};
    ASSERT_EQ(kResultOk, slicer->setupProcessing(setup));

    double* channels[2] = {samples.As<double>(), samples.As<double>()};
    AudioBusBuffers in{};
    in.numChannels = 2;
    in.channelBuffers64 = channels;
    // The output bus is a copy of the input bus, so both point at the same unreadable channels.
    AudioBusBuffers out = in;
    ProcessData data{};
    data.symbolicSampleSize = kSample64;
    data.numSamples = kFrames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    slicer->start = channels[0];
    slicer->block = &data;
    slicer->maxSlices = int64_t{1} << 15;
    ASSERT_EQ(kResultOk, slicer->process(data));
    EXPECT_EQ(int64_t{1} << 15, slicer->slices);
    EXPECT_EQ(kFrames, slicer->frames);
    EXPECT_EQ(0, slicer->emptySlices);
    EXPECT_EQ(static_cast<int64_t>(kFrames) - (kSlice - 1), slicer->lastOffset);
    slicer->terminate();
}

// Without setupProcessing, process returns kNotInitialized and leaves the output at -7.
TEST_F(IPlugProcessorTest, ProcessBeforeSetupRefusesAudio)
{
    IPtr<TestProcessor> fresh = owned(new TestProcessor);
    ASSERT_EQ(kResultOk, fresh->initialize(&host));
    HostBlock block(2, 2, 8);
    EXPECT_EQ(kNotInitialized, fresh->process(block.data));
    EXPECT_EQ(-7.0, block.Out(0, 0));
    fresh->terminate();
}

TEST_F(IPlugProcessorTest, DefaultStateBytes)
{
    const std::vector<uint8_t> bytes = State();
    // A 20-byte header followed by one 8-byte double for each of the 13 parameters: 20 + 104 =
    // 124.
    ASSERT_EQ(124u, bytes.size());
    const std::vector<uint8_t> header = {0x78, 0, 0, 0, 0x74, 0x66, 0x66, 0x70, 0, 0,
                                         2,    0, 0, 0, 0,    0,    0,    1,    1, 0};
    EXPECT_EQ(header, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20));
    std::vector<uint8_t> values;
    // Parameter 0 is 0, parameter 1 is 20, and each parameter i from 2 on is 1 + i.
    AppendDouble(values, 0.0);
    AppendDouble(values, 20.0);
    for (int i = 2; i < kNumParams; ++i)
        AppendDouble(values, 1.0 + i);
    EXPECT_EQ(values, std::vector<uint8_t>(bytes.begin() + 20, bytes.end()));
}

TEST_F(IPlugProcessorTest, StateRoundTripAppliesAtTheNextBlock)
{
    processor->GetParam(0)->SetValue(-3.5);
    processor->GetParam(12)->SetValue(42.0);
    ParameterChanges changes(1);
    int32 index = 0;
    changes.addParameterData(0x10000, index)->addPoint(0, 1.0, index);
    HostBlock block(2, 2, 4);
    block.data.inputParameterChanges = &changes;
    processor->process(block.data);
    const std::vector<uint8_t> saved = State();

    IPtr<TestProcessor> other = owned(new TestProcessor);
    ASSERT_EQ(kResultOk, other->initialize(&host));
    // setState only stores the bytes. getState already returns them, but the parameter records
    // change only when the next block runs.
    ASSERT_EQ(kResultOk, other->setState(MakeStream(saved)));
    // Until a block runs the records stay as they were, but the state already reports the restore.
    EXPECT_EQ(0.0, other->GetParam(0)->GetValue());
    MemoryStream stream;
    ASSERT_EQ(kResultOk, other->getState(&stream));
    EXPECT_EQ(saved, StreamBytes(stream));

    other->changes.clear();
    ProcessData data{};
    data.symbolicSampleSize = kSample64;
    // The empty block applies the stored state: both values and bypass are restored, and one
    // change is recorded per parameter.
    ASSERT_EQ(kResultOk, other->process(data));
    EXPECT_EQ(-3.5, other->GetParam(0)->GetValue());
    EXPECT_EQ(42.0, other->GetParam(12)->GetValue());
    EXPECT_TRUE(other->IsBypassed());
    EXPECT_EQ(static_cast<size_t>(kNumParams), other->changes.size());
    other->terminate();
}

TEST_F(IPlugProcessorTest, SetupProcessingTakesAWaitingState)
{
    std::vector<uint8_t> bytes;
    AppendInt32(bytes, 28);
    AppendInt32(bytes, 0x70666674);
    AppendInt32(bytes, 0x00020000);
    AppendInt32(bytes, 0);
    AppendInt32(bytes, 0x00010100);
    AppendDouble(bytes, 5.0);
    // This state holds a single value, 5.0 for parameter 0, and setupProcessing applies it without
    // waiting for a block.
    ASSERT_EQ(kResultOk, processor->setState(MakeStream(bytes)));
    ASSERT_EQ(kResultOk, Setup(kSample64, kMaxBlock));
    EXPECT_EQ(5.0, processor->GetParam(0)->GetValue());
}

struct StateCase
{
    const char* name;
    std::vector<uint8_t> bytes;
    bool bypassed;              // the processor starts bypassed with every value at 7
    std::vector<double> first3; // parameters 0, 1 and 2 afterwards
};

// Appends each word as an int32 and then each value as a double, in the order given.
std::vector<uint8_t> Bytes(std::initializer_list<int32_t> words, std::initializer_list<double> values = {})
{
    std::vector<uint8_t> bytes;
    for (int32_t w : words)
        AppendInt32(bytes, w);
    for (double v : values)
        AppendDouble(bytes, v);
    return bytes;
}

// Appends one extra int32 after the given bytes, for example 4 bytes that are too short to form a
// value.
std::vector<uint8_t> WithTail(std::vector<uint8_t> bytes, int32_t word)
{
    AppendInt32(bytes, word);
    return bytes;
}

class IPlugProcessorStateTest : public IPlugProcessorTest, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(IPlugProcessorStateTest, ReadsAsFarAsTheStateGoes)
{
    ParameterChanges changes(1);
    int32 index = 0;
    changes.addParameterData(0x10000, index)->addPoint(0, 1.0, index);
    HostBlock block(2, 2, 4);
    block.data.inputParameterChanges = &changes;
    processor->process(block.data);
    for (int i = 0; i < kNumParams; ++i)
        processor->GetParam(i)->SetValue(7.0);
    processor->changes.clear();

    ASSERT_EQ(kResultOk, processor->setState(MakeStream(GetParam().bytes)));
    EmptyBlock();
    EXPECT_EQ(GetParam().bypassed, processor->IsBypassed());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetParam().first3[i], processor->GetParam(i)->GetValue()) << "parameter " << i;
    for (int i = 3; i < kNumParams; ++i)
        EXPECT_EQ(7.0, processor->GetParam(i)->GetValue()) << "parameter " << i;
    EXPECT_EQ(static_cast<size_t>(kNumParams), processor->changes.size());
}

// Values are read only as far as both the declared length and the data go. 99 clamps to 16, -1e9
// to -16 and 1e9 to 100, and NaN for parameter 1 gives 20, its value in the default state. A
// nonzero legacy bypass word keeps bypass on. A negative length, an empty chunk or a chunk without
// a bypass word leaves bypass and every value as they were.
INSTANTIATE_TEST_SUITE_P(
    Chunks, IPlugProcessorStateTest,
    ::testing::Values(
        StateCase{"Current",
                  Bytes({40, 0x70666674, 0x20000, 0, 0x10100}, {1.0, 30.0, 2.0}),
                  false,
                  {1.0, 30.0, 2.0}},
        StateCase{"Legacy", Bytes({32, 0, 0x10100}, {-2.0, 25.0, 3.0}), false, {-2.0, 25.0, 3.0}},
        StateCase{"LegacyBypassed", Bytes({16, 5, 0x10100}, {-2.0}), true, {-2.0, 7.0, 7.0}},
        StateCase{"MagicWithoutBypassWord", Bytes({6, 0x70666674, 0x20000}), true, {7.0, 7.0, 7.0}},
        StateCase{"PartialValue",
                  WithTail(Bytes({28, 0x70666674, 0x20000, 0, 0x10100}, {99.0}), 0),
                  false,
                  {16.0, 7.0, 7.0}},
        StateCase{"OutOfRangeAndNaN",
                  Bytes({44, 0x70666674, 0x20000, 0, 0x10100}, {-1e9, std::nan(""), 1e9}),
                  false,
                  {-16.0, 20.0, 100.0}},
        StateCase{"DeclaredLengthBeyondTheData",
                  Bytes({0x7FFFFFFF, 0x70666674, 0x20000, 0, 0x10100}, {4.0}),
                  false,
                  {4.0, 7.0, 7.0}},
        StateCase{
            "NegativeLength", Bytes({-5, 0x70666674, 0x20000, 0, 0x10100}, {4.0}), true, {7.0, 7.0, 7.0}},
        StateCase{"Empty", {}, true, {7.0, 7.0, 7.0}}),
    [](const ::testing::TestParamInfo<StateCase>& testInfo) { return testInfo.param.name; });

struct UnreadableBypassCase
{
    const char* name;
    std::vector<uint8_t> bytes;
};

class IPlugProcessorUnreadableBypassTest : public IPlugProcessorTest,
                                           public ::testing::WithParamInterface<UnreadableBypassCase>
{
};

// The table above starts bypassed; a state without a bypass word must not switch bypass on either.
TEST_P(IPlugProcessorUnreadableBypassTest, BypassStaysOff)
{
    // The fixture's processor starts with bypass off.
    ASSERT_FALSE(processor->IsBypassed());
    ASSERT_EQ(kResultOk, processor->setState(MakeStream(GetParam().bytes)));
    EmptyBlock();
    EXPECT_FALSE(processor->IsBypassed());
    MemoryStream stream;
    ASSERT_EQ(kResultOk, processor->getState(&stream));
    EXPECT_EQ(0, StreamBytes(stream)[12]); // the bypass word written back
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, IPlugProcessorUnreadableBypassTest,
    ::testing::Values(UnreadableBypassCase{"MagicWithoutBypassWord", Bytes({6, 0x70666674, 0x20000})},
                      UnreadableBypassCase{"NegativeLength", Bytes({-5, 0x70666674, 0x20000, 1, 0x10100})},
                      UnreadableBypassCase{"Empty", {}}),
    [](const ::testing::TestParamInfo<UnreadableBypassCase>& testInfo) { return testInfo.param.name; });

TEST_F(IPlugProcessorTest, NullStreamsAreInvalidArguments)
{
    // A null stream is refused in both directions.
    EXPECT_EQ(kInvalidArgument, processor->getState(nullptr));
    EXPECT_EQ(kInvalidArgument, processor->setState(nullptr));
}

TEST_F(IPlugProcessorTest, FailedWriteIsReported)
{
    RefusingStream stream;
    // When the stream refuses the write, getState reports kResultFalse.
    EXPECT_EQ(kResultFalse, processor->getState(&stream));
}

TEST_F(IPlugProcessorTest, TimerTicksEvery40Milliseconds)
{
    TimerRunLoop& loop = TimerRunLoop::current();
    // 39 ms is one short of the 40 ms period, so no tick happens yet. The next 80 ms add two more
    // ticks, and after terminate no further ticks arrive.
    loop.advance(39);
    EXPECT_EQ(0, processor->idles);
    loop.advance(1);
    EXPECT_EQ(1, processor->idles);
    loop.advance(80);
    EXPECT_EQ(3, processor->idles);
    processor->terminate();
    loop.advance(400);
    EXPECT_EQ(3, processor->idles);
}

// A peer that keeps what it is told.
class RecordingPeer : public FObject, public IConnectionPoint
{
public:
    tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
    // Records each message id and the size of its "data" binary, which stays 0 when the attribute
    // is missing.
    tresult PLUGIN_API notify(IMessage* message) override
    {
        ids.push_back(message->getMessageID());
        const void* data = nullptr;
        uint32 size = 0;
        message->getAttributes()->getBinary("data", data, size);
        sizes.push_back(size);
        return kResultOk;
    }
    std::vector<std::string> ids;
    std::vector<uint32> sizes;
    OBJ_METHODS(RecordingPeer, FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(IConnectionPoint)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)
};

TEST_F(IPlugProcessorTest, TickSendsQueuedMidiToThePeerThenIdles)
{
    auto peer = owned(new RecordingPeer);
    // On each tick, every queued MIDI message is sent to the peer as a "MidiMsg" message carrying
    // 8 bytes of data, and idle then runs once.
    ASSERT_EQ(kResultOk, processor->connect(peer));
    IMidiMsg msg;
    msg.status = 0x90;
    processor->midiToController.Push(msg);
    processor->midiToController.Push(msg);
    TimerRunLoop::current().advance(40);
    EXPECT_EQ((std::vector<std::string>{"MidiMsg", "MidiMsg"}), peer->ids);
    EXPECT_EQ((std::vector<uint32>{8, 8}), peer->sizes);
    EXPECT_EQ(1, processor->idles);
}

TEST_F(IPlugProcessorTest, FailedAllocationEndsTheTickAndKeepsTheMessage)
{
    IPtr<TestProcessor> fresh = owned(new TestProcessor);
    // The false argument gives a host whose message creation fails. The tick then ends before
    // idle, and the MIDI message stays queued.
    TestHost silentHost("ProTools", false);
    ASSERT_EQ(kResultOk, fresh->initialize(&silentHost));
    IMidiMsg msg;
    fresh->midiToController.Push(msg);
    TimerRunLoop::current().advance(40);
    EXPECT_EQ(0, fresh->idles);
    EXPECT_FALSE(fresh->midiToController.Empty());
    fresh->terminate();
}

// A message without an attribute list, as a poor host might hand one out.
class BareMessage : public FObject, public IMessage
{
public:
    // Increments the caller's counter in its destructor, so a test can check that every message it
    // made was released.
    explicit BareMessage(int& freedCount) : freed(freedCount) {}
    ~BareMessage() override { ++freed; }
    FIDString PLUGIN_API getMessageID() override { return id.c_str(); }
    void PLUGIN_API setMessageID(FIDString newId) override { id = newId ? newId : ""; }
    IAttributeList* PLUGIN_API getAttributes() override { return nullptr; }
    OBJ_METHODS(BareMessage, FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(IMessage)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)

private:
    int& freed;
    std::string id;
};

class BareMessageHost : public TestHost
{
public:
    // Returns a BareMessage for every IMessage request and leaves other interfaces to TestHost.
    tresult PLUGIN_API createInstance(TUID cid, TUID iid, void** obj) override
    {
        if (!FUnknownPrivate::iidEqual(iid, IMessage::iid))
            return TestHost::createInstance(cid, iid, obj);
        ++made;
        *obj = static_cast<IMessage*>(new BareMessage(freed));
        return kResultOk;
    }
    int made = 0;
    int freed = 0;
};

// A message without attributes ends the tick before idle and leaves the item queued. Each message
// made is also freed. The second half repeats this for the SysEx queue.
TEST_F(IPlugProcessorTest, MessageWithoutAttributesEndsTheTickAndKeepsTheItem)
{
    BareMessageHost bareHost;
    IPtr<TestProcessor> fresh = owned(new TestProcessor);
    ASSERT_EQ(kResultOk, fresh->initialize(&bareHost));
    IMidiMsg msg;
    fresh->midiToController.Push(msg);
    TimerRunLoop::current().advance(40);
    EXPECT_FALSE(fresh->midiToController.Empty());
    EXPECT_EQ(0, fresh->idles);
    EXPECT_EQ(1, bareHost.made);
    EXPECT_EQ(1, bareHost.freed);

    fresh->midiToController.Pop(msg);
    SysExData sysEx;
    sysEx.size = 3;
    fresh->sysExToControllerQueue.Push(sysEx);
    TimerRunLoop::current().advance(40);
    EXPECT_FALSE(fresh->sysExToControllerQueue.Empty());
    EXPECT_EQ(0, fresh->idles);
    EXPECT_EQ(2, bareHost.made);
    EXPECT_EQ(2, bareHost.freed);
    fresh->terminate();
}

// Builds a HostMessage with the given id, held by an IPtr.
IPtr<IMessage> Message(const char* id)
{
    auto message = owned(new HostMessage);
    message->setMessageID(id);
    return message;
}

TEST_F(IPlugProcessorTest, NotifyRoutesControllerMessages)
{
    // The MIDI-enabled processor is needed so that messages from the controller reach the MIDI
    // path.
    Start(true);
    EXPECT_EQ(kInvalidArgument, processor->notify(nullptr));

    IMidiMsg msg;
    msg.offset = 3;
    msg.status = 0xB0;
    msg.data1 = 7;
    msg.data2 = 100;
    auto midi = Message("MidiMsg");
    midi->getAttributes()->setBinary("data", &msg, sizeof msg);
    EXPECT_EQ(kResultOk, processor->notify(midi));
    auto wrongSize = Message("MidiMsg");
    wrongSize->getAttributes()->setBinary("data", &msg, 4);
    // A wrong-sized payload is still answered kResultOk, but it is not queued: only the first
    // message arrives at the next block.
    EXPECT_EQ(kResultOk, processor->notify(wrongSize));
    EXPECT_EQ(kResultFalse, processor->notify(Message("MidiMsg"))); // no data: the base's answer

    // Ids the base does not handle go to the processor's own handler, which records them and
    // decides the answer.
    EXPECT_EQ(kResultOk, processor->notify(Message("Handled")));
    EXPECT_EQ(kResultFalse, processor->notify(Message("Unknown")));
    EXPECT_EQ((std::vector<std::string>{"Handled", "Unknown"}), processor->messages);

    EmptyBlock();
    ASSERT_EQ(1u, processor->midi.size());
    EXPECT_EQ(3, processor->midi[0].offset);
    EXPECT_EQ(100, processor->midi[0].data2);
}

TEST_F(IPlugProcessorTest, LongSysExIsCutTo1024BytesOnItsWayToTheHost)
{
    Start(true);
    std::vector<uint8_t> payload(2000, 0x42);
    auto sysEx = Message("SysEx");
    sysEx->getAttributes()->setInt("offset", 5);
    sysEx->getAttributes()->setBinary("data", payload.data(), static_cast<uint32>(payload.size()));
    // The 2000-byte payload is accepted with its offset. A SysEx message without an "offset"
    // attribute is refused.
    EXPECT_EQ(kResultOk, processor->notify(sysEx));
    auto noOffset = Message("SysEx");
    noOffset->getAttributes()->setBinary("data", payload.data(), 4);
    EXPECT_EQ(kResultFalse, processor->notify(noOffset));

    EventList events;
    ProcessData data{};
    data.symbolicSampleSize = kSample64;
    data.outputEvents = &events;
    // The next block emits the stored SysEx as one data event at offset 5, cut to 1024 bytes.
    ASSERT_EQ(kResultOk, processor->process(data));
    ASSERT_EQ(1, events.getEventCount());
    Event e{};
    ASSERT_EQ(kResultOk, events.getEvent(0, e));
    EXPECT_EQ(Event::kDataEvent, e.type);
    EXPECT_EQ(5, e.sampleOffset);
    EXPECT_EQ(1024u, e.data.size);
    EXPECT_EQ(0x42, e.data.bytes[1023]);
}

TEST_F(IPlugProcessorTest, HostNotesGoThroughTheProductAndBackOut)
{
    // Pass-through makes the product send every MIDI message it receives back to the host.
    Start(true);
    processor->passMidiThrough = true;
    EventList in;
    Event on{};
    on.type = Event::kNoteOnEvent;
    on.sampleOffset = 2;
    on.noteOn.channel = 1;
    on.noteOn.pitch = 60;
    on.noteOn.velocity = 0.5f;
    in.addEvent(on);
    Event off{};
    off.type = Event::kNoteOffEvent;
    off.noteOff.pitch = 60;
    in.addEvent(off);
    EventList out;
    ProcessData data{};
    data.symbolicSampleSize = kSample64;
    data.inputEvents = &in;
    data.outputEvents = &out;
    ASSERT_EQ(kResultOk, processor->process(data));
    ASSERT_EQ(2u, processor->midi.size());
    // A note-on on channel 1 becomes status 0x91 and a note-off on channel 0 becomes 0x80.
    EXPECT_EQ(0x91, processor->midi[0].status);
    EXPECT_EQ(60, processor->midi[0].data1);
    EXPECT_EQ(64, processor->midi[0].data2); // ceil(0.5 * 127)
    EXPECT_EQ(0x80, processor->midi[1].status);
    ASSERT_EQ(2, out.getEventCount());
    Event e{};
    out.getEvent(0, e);
    EXPECT_EQ(Event::kNoteOnEvent, e.type);
    EXPECT_EQ(2, e.sampleOffset);
    EXPECT_EQ(-1, e.noteOn.noteId);
    // On the way out the velocity becomes 64 / 127 and the note id is -1.
    EXPECT_NEAR(64.0 / 127.0, e.noteOn.velocity, 1e-6);
}

// A queue with N slots holds N - 1 items. A Push into a full queue returns false and drops the new
// item, and items come out in FIFO order across the wrap.
TEST(RingQueueTest, HoldsOneItemLessThanItsSlots)
{
    RingQueue<int, 3> ring;
    EXPECT_EQ(2, (RingQueue<int, 3>::Capacity()));
    EXPECT_TRUE(ring.Empty());
    EXPECT_TRUE(ring.Push(1));
    EXPECT_TRUE(ring.Push(2));
    EXPECT_FALSE(ring.Push(3)); // full: the newest is dropped
    int v = 0;
    EXPECT_TRUE(ring.Pop(v));
    EXPECT_EQ(1, v);
    EXPECT_TRUE(ring.Push(4));
    EXPECT_TRUE(ring.Pop(v));
    EXPECT_EQ(2, v);
    EXPECT_TRUE(ring.Pop(v));
    EXPECT_EQ(4, v);
    EXPECT_FALSE(ring.Pop(v));
}
} // namespace
