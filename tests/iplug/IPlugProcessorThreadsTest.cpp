/*
 * Drives the processor from a second thread that acts as the host's audio thread, while the test
 * thread restores state, saves state or sends messages. The tests check that restores land whole
 * on a block boundary, that saving during automation keeps its size, and that MIDI from the
 * controller side reaches the audio thread in order. Before each test the fixture initializes the
 * processor with stereo 64-bit buses and a realtime setup of kBlock frames. RunAudio then calls
 * process() in a loop until the shared stop flag is set. Counters the test thread reads while the
 * audio thread writes them are atomics, and plain vectors are read only after join.
 */
#include "TestProduct.h"

#include "vst3/ParameterChanges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace testproduct;

namespace
{
// Frames per block, used both as the setup's maximum block size and as the length of every block
// RunAudio processes.
constexpr int32 kBlock = 32;
// Loop count for both state tests, and the final check of the restore test depends on it: (2000 -
// 1) % 50 = 49, and 1999 is odd, so the last restore sets the bands to 49 with bypass on.
constexpr int kRestores = 2000;

// Counts blocks in which the parameters do not all come from the same restored state.
class ConsistencyProcessor : public TestProcessor
{
public:
    // Left empty so the audio thread never appends to TestProcessor's non-atomic changes vector
    // while the test thread is running.
    void OnParamChange(int32_t, int32_t) override {}
    void ProcessDoubleReplacing(double** inputs, double** outputs, int32 nFrames) override
    {
        // Every StateWithAll state sets parameters 2 to 12 to one value, so any band that differs
        // from parameter 2 means the block saw parts of two restores.
        const double first = GetParam(2)->GetValue();
        for (int i = 3; i < NParams(); ++i)
        {
            if (GetParam(i)->GetValue() != first)
                tornBlocks.fetch_add(1, std::memory_order_relaxed);
        }
        blocks.fetch_add(1, std::memory_order_relaxed);
        TestProcessor::ProcessDoubleReplacing(inputs, outputs, nFrames);
    }
    std::atomic<int> tornBlocks{0};
    std::atomic<int> blocks{0};
};

std::vector<uint8_t> StateWithAll(double value, bool bypass)
{
    std::vector<uint8_t> bytes;
    AppendInt32(bytes, 16 + 8 * kNumParams);
    AppendInt32(bytes, 0x70666674);
    AppendInt32(bytes, 0x00020000);
    AppendInt32(bytes, bypass ? 1 : 0);
    AppendInt32(bytes, 0x00010100);
    for (int i = 0; i < kNumParams; ++i)
        AppendDouble(bytes, i == 0 ? 0.0 : (i == 1 ? 20.0 : value));
    return bytes;
}

class IPlugProcessorThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts from an initialized processor with one stereo input and one stereo
        // output bus active, matching the two-channel buffers RunAudio passes.
        ASSERT_EQ(kResultOk, processor->initialize(&host));
        processor->activateBus(kAudio, kInput, 0, true);
        processor->activateBus(kAudio, kOutput, 0, true);
        ProcessSetup setup{kRealtime, kSample64, kBlock, 48000.0};
        ASSERT_EQ(kResultOk, processor->setupProcessing(setup));
    }
    void TearDown() override { processor->terminate(); }

    // The host's audio thread: blocks until stop is set, with optional automation of parameter 0.
    void RunAudio(std::atomic<bool>& stop, bool automate)
    {
        // The buffers live for the whole loop, so the pointers stored in the bus structs stay
        // valid for every block.
        std::vector<double> left(kBlock, 0.25), right(kBlock, 0.25), outL(kBlock), outR(kBlock);
        double* in[2] = {left.data(), right.data()};
        double* out[2] = {outL.data(), outR.data()};
        AudioBusBuffers inBus{};
        inBus.numChannels = 2;
        inBus.channelBuffers64 = in;
        AudioBusBuffers outBus{};
        outBus.numChannels = 2;
        outBus.channelBuffers64 = out;
        // Room for one parameter queue, which is enough for the single automated parameter 0.
        ParameterChanges changes(1);
        int n = 0;
        while (!stop.load(std::memory_order_acquire))
        {
            // Cleared each block so the queue carries only this block's point.
            changes.clearQueue();
            if (automate)
            {
                int32 index = 0;
                // One point at offset 0, with a normalized value that cycles 0.00, 0.01, ... 0.99
                // over each hundred blocks.
                changes.addParameterData(0, index)->addPoint(0, (n % 100) / 100.0, index);
            }
            ProcessData data{};
            data.symbolicSampleSize = kSample64;
            data.numSamples = kBlock;
            data.numInputs = 1;
            data.numOutputs = 1;
            data.inputs = &inBus;
            data.outputs = &outBus;
            data.inputParameterChanges = &changes;
            processor->process(data);
            ++n;
        }
    }

    TestHost host{"ProTools"};
    IPtr<ConsistencyProcessor> processor = owned(new ConsistencyProcessor);
};

TEST_F(IPlugProcessorThreads, StateRestoreNeverTearsABlock)
{
    // Start from a state in which parameters 2 .. 12 agree.
    ASSERT_EQ(kResultOk, processor->setState(MakeStream(StateWithAll(1.0, false))));
    // A zero-sample block lets the processor take the restored state before the audio thread
    // starts, so the first audio block already sees every band at 1.0.
    ProcessData first{};
    first.symbolicSampleSize = kSample64;
    processor->process(first);

    std::atomic<bool> stop{false};
    std::thread audio([&] { RunAudio(stop, false); });

    int mismatches = 0;
    for (int r = 0; r < kRestores; ++r)
    {
        // Values cycle from 0 to 49 and bypass alternates, so successive restores differ in both
        // the bands and bypass.
        const double value = static_cast<double>(r % 50);
        const std::vector<uint8_t> saved = StateWithAll(value, r % 2 == 1);
        ASSERT_EQ(kResultOk, processor->setState(MakeStream(saved)));
        // The state reads back as restored whether or not the audio thread has taken it yet.
        MemoryStream stream;
        ASSERT_EQ(kResultOk, processor->getState(&stream));
        // Counted here and checked only after the audio thread has been joined.
        if (StreamBytes(stream) != saved)
            ++mismatches;
        // Let the audio thread take some of the restores, and race others.
        if (r % 4 == 0)
        {
            // Waits until the audio thread finishes at least one more block, so every fourth
            // restore has been through a block before the next one arrives.
            const int before = processor->blocks.load(std::memory_order_relaxed);
            while (processor->blocks.load(std::memory_order_relaxed) == before)
                std::this_thread::yield();
        }
    }
    // The release store pairs with the acquire load in RunAudio's loop condition.
    stop.store(true, std::memory_order_release);
    audio.join();

    EXPECT_EQ(0, mismatches);
    EXPECT_EQ(0, processor->tornBlocks.load());
    EXPECT_GT(processor->blocks.load(), 0);
    // The last restore is taken by the next block.
    ProcessData data{};
    data.symbolicSampleSize = kSample64;
    processor->process(data);
    // Parameter 12 is a band, so it holds the last restore's value, 49.
    EXPECT_EQ(static_cast<double>((kRestores - 1) % 50), processor->GetParam(12)->GetValue());
    EXPECT_TRUE(processor->IsBypassed());
}

TEST_F(IPlugProcessorThreads, StateCanBeSavedWhileTheHostAutomates)
{
    std::atomic<bool> stop{false};
    std::thread audio([&] { RunAudio(stop, true); });
    for (int r = 0; r < kRestores; ++r)
    {
        MemoryStream stream;
        ASSERT_EQ(kResultOk, processor->getState(&stream));
        // 124 bytes: the length word, four header words and thirteen doubles, the layout
        // StateWithAll builds. The size must stay fixed while automation changes parameter 0.
        ASSERT_EQ(124, stream.getSize());
    }
    stop.store(true, std::memory_order_release);
    audio.join();
    // Automated normalized values lie between 0 and 0.99, and they must map to a plain gain inside
    // the -16 to 16 dB range set by DefineParams.
    const double gain = processor->GetParam(0)->GetValue();
    EXPECT_GE(gain, -16.0);
    EXPECT_LE(gain, 16.0);
}

TEST_F(IPlugProcessorThreads, ControllerMidiCrossesTheRing)
{
    // This test uses its own MIDI-enabled processor, so the fixture's processor is shut down
    // first.
    processor->terminate();
    IPtr<TestProcessor> midiProcessor = owned(new TestProcessor(true));
    ASSERT_EQ(kResultOk, midiProcessor->initialize(&host));
    constexpr int kMessages = 500;
    std::atomic<int> received{0};
    std::atomic<bool> stop{false};
    std::thread audio(
        [&]
        {
            while (!stop.load(std::memory_order_acquire))
            {
                ProcessData data{};
                data.symbolicSampleSize = kSample64;
                // Zero-sample blocks only give the processor chances to take queued MIDI. received
                // then publishes how many messages have reached ProcessMidiMsg.
                midiProcessor->process(data);
                received.store(static_cast<int>(midiProcessor->midi.size()), std::memory_order_release);
            }
        });
    for (int m = 0; m < kMessages; ++m)
    {
        IMidiMsg msg;
        // Only the low seven bits of m fit, so message 130 carries 2. That is enough for the final
        // check to see the order.
        msg.data1 = static_cast<uint8_t>(m & 0x7F);
        auto message = owned(new HostMessage);
        message->setMessageID("MidiMsg");
        message->getAttributes()->setBinary("data", &msg, sizeof msg);
        // Wait while the ring is full rather than lose the message.
        while (received.load(std::memory_order_acquire) + 30 < m)
            std::this_thread::yield();
        midiProcessor->notify(message);
    }
    // Waits until every message has been processed before stopping, so the final count is exact.
    while (received.load(std::memory_order_acquire) < kMessages)
        std::this_thread::yield();
    stop.store(true, std::memory_order_release);
    audio.join();
    ASSERT_EQ(static_cast<size_t>(kMessages), midiProcessor->midi.size());
    for (int m = 0; m < kMessages; ++m)
        EXPECT_EQ(m & 0x7F, midiProcessor->midi[m].data1);
    midiProcessor->terminate();
}
} // namespace
