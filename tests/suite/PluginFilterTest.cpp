/*
 * Drives the suite's PluginFilter shell with a recording engine and checks its fixed answers, its
 * bypass parameter, its bus rules, its fixed-size state chunk, the engine's lifetime across
 * prepare and release, and the audio path. RecordingEngine writes everything it sees into an
 * EngineLog owned by the fixture, and tests read that log after calling the filter. The fixture's
 * factory builds an engine for each prepare from the filter's rate, block size and the larger of
 * its input and output channel counts. The chunk helpers read and write float64 values at offset
 * 20 + 8 × index.
 */
#include "AllocationCounter.h"
#include "PluginFilter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <thread>
#include <xmmintrin.h>

// Gives this test binary a definition of the suite's getProductName; FixedAnswers expects getName
// to return this string.
juce::String ardixPluginSuite::getProductName()
{
    return "Quorindal Test Product";
}

namespace
{
using ardixPluginSuite::PluginFilter;

/** Records what the shell asks of it; doubles the audio unless told to leave the buffer alone. */
struct EngineLog
{
    // Incremented by each engine's constructor, which also uses the new value as that engine's
    // serial, so the first engine is 1.
    int made = 0;
    int destroyed = 0;
    int processCalls = 0;
    int bypassedCalls = 0;
    int longestBlock = 0;
    // Starts true and is cleared for good the first time any call finds flush-to-zero or
    // denormals-are-zero off.
    bool denormalsFlushedInEveryCall = true;
    // When false, process leaves the samples as they came in.
    bool touchBuffer = true;
    // Sample 0 of channel 0 as the engine received it, before doubling.
    double firstSampleSeen = 0.0;
    double writeToFirstSample = 0.0; // when not 0, replaces sample 0 of channel 0 after doubling
    // Entries such as "made 1" and "destroyed 1", in the order they happened, so that the order of
    // construction and destruction can be checked.
    std::vector<std::string> events;
};

// Stands in for a product's engine: process doubles the block in place, processBypassed leaves it
// untouched, and both record the block length and the floating-point modes they ran under.
class RecordingEngine : public ardixPluginSuite::AudioProcessor
{
public:
    RecordingEngine(EngineLog& logToUse, double rate, int32_t block, int32_t channels)
        : AudioProcessor(rate, block, channels), log(logToUse), serial(++log.made)
    {
        log.events.push_back("made " + std::to_string(serial));
    }
    ~RecordingEngine() override
    {
        ++log.destroyed;
        log.events.push_back("destroyed " + std::to_string(serial));
    }

    void process(juce::AudioBuffer<double>& buffer) override
    {
        ++log.processCalls;
        record(buffer);
        log.firstSampleSeen = buffer.getSample(0, 0);
        if (log.touchBuffer)
            buffer.applyGain(2.0);
        // The replacement happens after doubling, so a test can choose the exact value the host
        // gets back. Zero means no replacement.
        if (log.writeToFirstSample != 0.0)
            buffer.setSample(0, 0, log.writeToFirstSample);
    }
    void processBypassed(juce::AudioBuffer<double>& buffer) override
    {
        ++log.bypassedCalls;
        record(buffer);
    }

private:
    void record(const juce::AudioBuffer<double>& buffer)
    {
        log.longestBlock = std::max(log.longestBlock, buffer.getNumSamples());
        // The constant holds both bits named; a call counts as flushed only when both are set.
        constexpr unsigned flushToZeroAndDenormalsAreZero = 0x8040;
        if ((_mm_getcsr() & flushToZeroAndDenormalsAreZero) != flushToZeroAndDenormalsAreZero)
            log.denormalsFlushedInEveryCall = false;
    }

    EngineLog& log;
    int serial;
};

juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
{
    // Three parameters in this order, with defaults 120, 2.333 and true. The chunk stores their
    // real values at indices 0, 1 and 2.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"frequency", 1}, "Frequency",
                                                           juce::NormalisableRange<float>(20.0f, 20000.0f),
                                                           120.0f));
    layout.add(std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{"q", 1}, "Q", juce::NormalisableRange<float>(0.1f, 10.0f), 2.333f));
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"on", 1}, "On", true));
    return layout;
}

constexpr int numParameters = 3;
// A 20-byte header plus 8 bytes for each of the three parameters gives 44 bytes.
constexpr int chunkSize = 20 + 8 * numParameters;

class PluginFilterTest : public testing::Test
{
protected:
    std::unique_ptr<PluginFilter> makeFilter()
    {
        // The lambda captures this, so lastChannelCount and log always belong to the fixture; the
        // final nullptr gives the filter no editor factory.
        return std::make_unique<PluginFilter>(
            makeLayout(),
            [this](PluginFilter& f)
            {
                lastChannelCount = std::max(f.getTotalNumInputChannels(), f.getTotalNumOutputChannels());
                return std::make_unique<RecordingEngine>(log, f.getSampleRate(), f.getBlockSize(),
                                                         lastChannelCount);
            },
            nullptr);
    }

    void prepare(int block, double rate = 48000.0)
    {
        // The rate and block size are set before prepareToPlay so the engine factory reads them
        // from the filter; each call builds a new engine.
        filter->setRateAndBufferSizeDetails(rate, block);
        filter->prepareToPlay(rate, block);
    }

    static std::vector<uint8_t> chunkOf(PluginFilter& f)
    {
        juce::MemoryBlock block;
        f.getStateInformation(block);
        const auto* bytes = static_cast<const uint8_t*>(block.getData());
        return {bytes, bytes + block.getSize()};
    }

    static double valueAt(const std::vector<uint8_t>& chunk, int index)
    {
        double value;
        // memcpy reads the double without assuming alignment; index 2, for example, is read from
        // bytes 36 to 43.
        std::memcpy(&value, chunk.data() + 20 + 8 * index, 8);
        return value;
    }

    static void putValue(std::vector<uint8_t>& chunk, int index, double value)
    {
        std::memcpy(chunk.data() + 20 + 8 * index, &value, 8);
    }

    float realValue(int index) const
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(filter->getParameters()[index]);
        // The normalised value is mapped back through the parameter's range, which gives the real
        // value the chunk stores.
        return p->convertFrom0to1(p->getValue());
    }

    EngineLog log;
    int lastChannelCount = 0;
    std::unique_ptr<PluginFilter> filter = makeFilter();
};

TEST_F(PluginFilterTest, FixedAnswers)
{
    EXPECT_EQ(filter->getName(), "Quorindal Test Product");
    EXPECT_TRUE(filter->supportsDoublePrecisionProcessing());
    EXPECT_EQ(filter->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(filter->acceptsMidi());
    EXPECT_FALSE(filter->producesMidi());
    EXPECT_EQ(filter->getNumPrograms(), 1);
    // With one program, a request for program 3 is ignored and the current program stays 0.
    filter->setCurrentProgram(3);
    EXPECT_EQ(filter->getCurrentProgram(), 0);
    EXPECT_EQ(filter->getProgramName(5), "");
    EXPECT_EQ(filter->getValueTreeState().state.getType().toString(), "Parameters");
    // No engine exists before the first prepare.
    EXPECT_EQ(filter->getProcessor(), nullptr);
}

TEST_F(PluginFilterTest, BypassIsItsOwnParameterOutsideTheList)
{
    auto* bypass = dynamic_cast<juce::AudioParameterBool*>(filter->getBypassParameter());
    ASSERT_NE(bypass, nullptr);
    EXPECT_EQ(bypass->getParameterID(), "bypass");
    EXPECT_EQ(bypass->getVersionHint(), 0);
    EXPECT_EQ(bypass->getName(100), "Bypass");
    EXPECT_FALSE(bypass->get());
    // The bypass parameter is not among the three listed parameters, so the chunk's values cover
    // only those three.
    EXPECT_EQ(filter->getParameters().size(), numParameters);
    EXPECT_FALSE(filter->getParameters().contains(bypass));
}

TEST_F(PluginFilterTest, BusesAreInputAndOutputAndOnlyMatchingMonoOrStereoIsSupported)
{
    ASSERT_EQ(filter->getBusCount(true), 1);
    ASSERT_EQ(filter->getBusCount(false), 1);
    EXPECT_EQ(filter->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(filter->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(filter->getBus(true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(filter->getBus(false, 0)->isEnabledByDefault());

    using Set = juce::AudioChannelSet;
    auto layout = [](std::vector<Set> ins, std::vector<Set> outs)
    {
        juce::AudioProcessor::BusesLayout l;
        for (auto& s : ins)
            l.inputBuses.add(s);
        for (auto& s : outs)
            l.outputBuses.add(s);
        return l;
    };
    struct Case
    {
        juce::AudioProcessor::BusesLayout layout;
        bool supported;
    };
    const Case cases[] = {
        {layout({Set::mono()}, {Set::mono()}), true},
        {layout({Set::stereo()}, {Set::stereo()}), true},
        {layout({Set::mono()}, {Set::stereo()}), false},
        {layout({Set::stereo()}, {Set::mono()}), false},
        {layout({Set::create5point1()}, {Set::create5point1()}), false},
        {layout({}, {Set::stereo()}), false},
        {layout({Set::stereo()}, {}), false},
    };
    // Only matching mono or stereo on one input and one output passes; mismatched widths, 5.1, and
    // a missing bus are rejected.
    for (const auto& c : cases)
        EXPECT_EQ(filter->checkBusesLayoutSupported(c.layout), c.supported)
            << c.layout.getMainInputChannelSet().getDescription() << " -> "
            << c.layout.getMainOutputChannelSet().getDescription();
}

TEST_F(PluginFilterTest, ChunkIsTwentyBytesOfHeaderThenRealValuesAsFloat64)
{
    auto chunk = chunkOf(*filter);
    ASSERT_EQ(chunk.size(), static_cast<size_t>(chunkSize));
    // All 20 header bytes are zero while bypass is off.
    EXPECT_THAT(std::vector<uint8_t>(chunk.begin(), chunk.begin() + 20), testing::Each(0));
    EXPECT_EQ(valueAt(chunk, 0), 120.0);
    EXPECT_EQ(valueAt(chunk, 1), static_cast<double>(2.333f)); // rounded through float
    EXPECT_EQ(valueAt(chunk, 2), 1.0);

    filter->getBypassParameter()->setValueNotifyingHost(1.0f);
    chunk = chunkOf(*filter);
    // Byte 12 carries the bypass state as 1 and bytes 13 to 19 stay zero.
    EXPECT_EQ(chunk[12], 1);
    EXPECT_THAT(std::vector<uint8_t>(chunk.begin() + 13, chunk.begin() + 20), testing::Each(0));
}

TEST_F(PluginFilterTest, ChunkStoresBypassOnFromHalfWayAsProcessingDoes)
{
    // A host may leave a bypass anywhere in 0..1; from 0.5 on the block is processed as bypassed.
    const std::pair<float, uint8_t> cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {0.7f, 1}, {1.0f, 1}};
    for (auto [value, stored] : cases)
    {
        filter->getBypassParameter()->setValueNotifyingHost(value);
        EXPECT_EQ(chunkOf(*filter)[12], stored) << value;
    }
}

TEST_F(PluginFilterTest, ChunkRoundTripsAndCallsTheHostOncePerParameter)
{
    struct CountingListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
        {
            ++changes[index];
        }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
        std::map<int, int> changes;
    };

    // With linear ranges, 0.3 gives 20 + 0.3 × 19980 = 6014 Hz and 0.77 gives 0.1 + 0.77 × 9.9 =
    // 7.723 for Q; 0.0 switches On off.
    filter->getParameters()[0]->setValueNotifyingHost(0.3f);
    filter->getParameters()[1]->setValueNotifyingHost(0.77f);
    filter->getParameters()[2]->setValueNotifyingHost(0.0f);
    auto saved = chunkOf(*filter);
    saved[12] = 2; // any non-zero bypass word means on
    // Header bytes other than byte 12 are filled with junk, so the restore must ignore them, and
    // the next save writes zeros there again.
    std::fill(saved.begin(), saved.begin() + 12, 0xAB);
    std::fill(saved.begin() + 16, saved.begin() + 20, 0xCD);

    auto other = makeFilter();
    CountingListener listener;
    // The listener counts parameter-change callbacks by index, and the restore must report each
    // parameter exactly once.
    other->addListener(&listener);
    other->setStateInformation(saved.data(), static_cast<int>(saved.size()));
    other->removeListener(&listener);

    auto restored = chunkOf(*other);
    EXPECT_EQ(restored[12], 1);
    EXPECT_THAT(std::vector<uint8_t>(restored.begin(), restored.begin() + 12), testing::Each(0));
    for (int i = 0; i < numParameters; ++i)
    {
        EXPECT_EQ(valueAt(restored, i), valueAt(saved, i)) << i;
        EXPECT_EQ(listener.changes[i], 1) << i;
    }
}

TEST_F(PluginFilterTest, ChunkOfAnyOtherLengthOrNullIsIgnored)
{
    filter->getParameters()[0]->setValueNotifyingHost(0.25f);
    const auto before = chunkOf(*filter);
    auto foreign = before;
    putValue(foreign, 0, 5000.0);
    foreign[12] = 1;

    // Sizes 43 and 45 sit on each side of 44; the larger ones start with the same 44 bytes but
    // must still be rejected.
    for (int size : {0, 19, chunkSize - 1, chunkSize + 1, 92, 124})
    {
        // The buffer always holds at least 44 bytes so the copy fits, while only size is passed to
        // the filter.
        std::vector<uint8_t> data(static_cast<size_t>(std::max(size, chunkSize)), 0);
        std::copy(foreign.begin(), foreign.end(), data.begin());
        filter->setStateInformation(data.data(), size);
        EXPECT_EQ(chunkOf(*filter), before) << size;
    }
    // A null pointer is ignored even when paired with the right size.
    filter->setStateInformation(nullptr, chunkSize);
    EXPECT_EQ(chunkOf(*filter), before);
}

TEST_F(PluginFilterTest, ChunkValueThatIsNotAFiniteFloatLeavesItsParameterAlone)
{
    auto chunk = chunkOf(*filter);
    // 1e300 is a finite double but beyond float's range, so like NaN and the infinities it must
    // not reach the parameter.
    const double damaged[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 1.0e300};
    for (double value : damaged)
    {
        putValue(chunk, 0, value);
        putValue(chunk, 1, 5.0);
        filter->setStateInformation(chunk.data(), static_cast<int>(chunk.size()));
        EXPECT_EQ(realValue(0), 120.0f) << value;
        EXPECT_NEAR(realValue(1), 5.0f, 1e-4f) << "the other values are still restored";
        // Slot 1 is put back and restored before the next round, so the next check of 5.0 cannot
        // pass on a value left over from this round.
        putValue(chunk, 1, 2.333);
        filter->setStateInformation(chunk.data(), static_cast<int>(chunk.size()));
    }
}

TEST_F(PluginFilterTest, EachPrepareMakesANewEngineBeforeTheOldOneGoesAndReleaseDropsIt)
{
    prepare(256);
    // The default buses are stereo, so the factory sees two channels.
    EXPECT_EQ(lastChannelCount, 2);
    auto* first = filter->getProcessor();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->blockSize, 256);
    EXPECT_EQ(first->sampleRate, 48000.0);
    EXPECT_EQ(first->numChannels, 2);

    prepare(256);
    EXPECT_NE(filter->getProcessor(), nullptr);
    // The second engine is made before the first is destroyed, so an engine exists at every point
    // during a re-prepare.
    EXPECT_THAT(log.events, testing::ElementsAre("made 1", "made 2", "destroyed 1"));

    filter->releaseResources();
    EXPECT_EQ(filter->getProcessor(), nullptr);
    EXPECT_EQ(log.destroyed, 2);
}

TEST_F(PluginFilterTest, WithoutAnEngineAudioPassesThrough)
{
    // With no prepare there is no engine, and the double block must come back unchanged.
    juce::AudioBuffer<double> buffer(2, 64);
    for (int i = 0; i < 64; ++i)
        buffer.setSample(0, i, i * 0.01), buffer.setSample(1, i, -i * 0.01);
    const juce::AudioBuffer<double> original(buffer);
    juce::MidiBuffer midi;
    filter->processBlock(buffer, midi);
    EXPECT_EQ(buffer.getSample(0, 63), original.getSample(0, 63));

    prepare(64);
    // After release drops the engine, a float block also passes untouched and the engine's process
    // is never called.
    filter->releaseResources();
    juce::AudioBuffer<float> floats(2, 64);
    floats.setSample(1, 10, 0.5f);
    filter->processBlock(floats, midi);
    EXPECT_EQ(floats.getSample(1, 10), 0.5f);
    EXPECT_EQ(log.processCalls, 0);
}

TEST_F(PluginFilterTest, DoubleBlocksAreProcessedInPlaceAndBypassChoosesTheOperation)
{
    prepare(128);
    juce::AudioBuffer<double> buffer(2, 128);
    buffer.setSample(0, 5, 0.25);
    const auto* data = buffer.getReadPointer(0);
    juce::MidiBuffer midi;
    filter->processBlock(buffer, midi);
    // The same read pointer after processing shows the double block is processed in place, without
    // a copy.
    EXPECT_EQ(buffer.getReadPointer(0), data);
    EXPECT_EQ(buffer.getSample(0, 5), 0.5);
    EXPECT_EQ(log.processCalls, 1);

    // A normalised value of 0.5 already counts as bypassed, so the bypassed call leaves the
    // doubled 0.5 as it is.
    filter->getBypassParameter()->setValueNotifyingHost(0.5f);
    filter->processBlock(buffer, midi);
    EXPECT_EQ(buffer.getSample(0, 5), 0.5);
    EXPECT_EQ(log.bypassedCalls, 1);
}

TEST_F(PluginFilterTest, FloatBlocksOfAnyLengthGoThroughTheEngineInDouble)
{
    prepare(100);
    juce::MidiBuffer midi;
    // With 100 prepared, the lengths include shorter blocks, equal blocks and 250, which is longer
    // than prepared.
    for (int length : {100, 1, 37, 100, 64, 250})
    {
        juce::AudioBuffer<float> buffer(2, length);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                buffer.setSample(c, i, 0.001f * static_cast<float>(i + 1) * (c == 0 ? 1.0f : -1.0f));
        filter->processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ(buffer.getSample(c, i),
                          static_cast<float>(2.0 * static_cast<double>(0.001f * static_cast<float>(i + 1) *
                                                                       (c == 0 ? 1.0f : -1.0f))))
                    << "length " << length << " channel " << c << " sample " << i;
    }
    EXPECT_EQ(log.longestBlock, 100) << "a block longer than prepared is cut into slices";
}

TEST_F(PluginFilterTest, DoubleBlocksLongerThanPreparedAreSliced)
{
    prepare(64);
    // Worked: 200 samples with 64 prepared go through as 64 + 64 + 64 + 8, which makes four calls.
    juce::AudioBuffer<double> buffer(2, 200);
    for (int i = 0; i < 200; ++i)
        buffer.setSample(0, i, 1.0);
    juce::MidiBuffer midi;
    filter->processBlock(buffer, midi);
    EXPECT_EQ(log.processCalls, 4);
    EXPECT_EQ(log.longestBlock, 64);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(buffer.getSample(0, i), 2.0) << i;
}

TEST_F(PluginFilterTest, ClearFloatBlockStaysClearWhenTheEngineDoesNotWrite)
{
    log.touchBuffer = false;
    prepare(32);
    juce::AudioBuffer<float> buffer(2, 32);
    buffer.clear();
    juce::MidiBuffer midi;
    filter->processBlock(buffer, midi);
    // hasBeenCleared stays true only if nothing took a write pointer to the buffer, so the shell
    // keeps the flag when the engine left the samples alone.
    EXPECT_TRUE(buffer.hasBeenCleared());
}

TEST_F(PluginFilterTest, DenormalsAreFlushedAroundTheEngineAndRestoredAfterwards)
{
    prepare(16);
    // The modes are read before processing; a float block, a double block and a bypassed double
    // block each run through record.
    const auto before = _mm_getcsr();
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> floats(2, 16);
    juce::AudioBuffer<double> doubles(2, 16);
    floats.setSample(0, 0, 1.0f);
    doubles.setSample(0, 0, 1.0);
    filter->processBlock(floats, midi);
    filter->processBlock(doubles, midi);
    filter->getBypassParameter()->setValueNotifyingHost(1.0f);
    filter->processBlock(doubles, midi);
    EXPECT_TRUE(log.denormalsFlushedInEveryCall);
    EXPECT_EQ(_mm_getcsr(), before) << "the caller's floating-point modes are restored";
}

TEST_F(PluginFilterTest, FloatCopiesRunInsideTheFlushToZeroScope)
{
    // A float host must never get subnormals back: a double below the float range narrows to an exact 0,
    // and a subnormal float coming in reaches the engine as 0. Normal floats pass unchanged.
    struct Case
    {
        float input;
        double engineWrites;
        double engineSees;
        float hostGets;
    };
    // Each case gives the float sent in, the double the engine writes, what the engine must see,
    // and what the host must get back. In the last case the engine sees 0.5 and its written 0.25
    // replaces the doubled 1.0.
    const Case cases[] = {{1.0e-40f, 1.0e-40, 0.0, 0.0f},
                          {1.0e-40f, -3.0e-300, 0.0, 0.0f},
                          {1.0e-30f, 1.0e-30, 1.0e-30f, 1.0e-30f},
                          {0.5f, 0.25, 0.5, 0.25f}};
    prepare(16);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.input << " in, " << c.engineWrites << " written");
        log.writeToFirstSample = c.engineWrites;
        juce::AudioBuffer<float> block(2, 16);
        block.clear();
        block.setSample(0, 0, c.input);
        juce::MidiBuffer midi;
        const auto before = _mm_getcsr();
        filter->processBlock(block, midi);
        EXPECT_EQ(_mm_getcsr(), before);
        EXPECT_EQ(log.firstSampleSeen, c.engineSees);
        EXPECT_EQ(block.getSample(0, 0), c.hostGets);
        // Beyond the exact value, the returned sample's class is checked so that no subnormal
        // slips through.
        EXPECT_NE(std::fpclassify(block.getSample(0, 0)), FP_SUBNORMAL);
    }
}

TEST_F(PluginFilterTest, AudioPathsDoNotAllocateWithinThePreparedSize)
{
    // The blocks are 100, 512 and 1500 samples in float, and 512 and 1500 in double. Whatever
    // conversion and slicing needs must already exist after prepare, since the counter must not
    // move across the five calls.
    prepare(512);
    juce::AudioBuffer<float> floats(2, 512);
    juce::AudioBuffer<float> shorterFloats(2, 100);
    juce::AudioBuffer<float> longerFloats(2, 1500);
    juce::AudioBuffer<double> doubles(2, 512);
    juce::AudioBuffer<double> longerDoubles(2, 1500);
    juce::MidiBuffer midi;

    const auto allocationsBefore = testsupport::allocationCount();
    filter->processBlock(floats, midi);
    filter->processBlock(shorterFloats, midi);
    filter->processBlock(longerFloats, midi);
    filter->processBlock(doubles, midi);
    filter->processBlock(longerDoubles, midi);
    EXPECT_EQ(testsupport::allocationCount(), allocationsBefore);

    // A new instance prepared mono, then handed a stereo float block all the same.
    filter = makeFilter();
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add(juce::AudioChannelSet::mono());
    mono.outputBuses.add(juce::AudioChannelSet::mono());
    ASSERT_TRUE(filter->setBusesLayout(mono));
    prepare(512);
    const auto allocationsWhenMono = testsupport::allocationCount();
    filter->processBlock(floats, midi);
    EXPECT_EQ(testsupport::allocationCount(), allocationsWhenMono);
}

TEST(PluginFilterFactoriesTest, EmptyFactoriesNeverThrowIntoTheHost)
{
    // With both factories null, prepare must not throw, no engine exists, and the filter reports
    // no editor.
    PluginFilter filter(makeLayout(), nullptr, nullptr);
    filter.setRateAndBufferSizeDetails(44100.0, 32);
    EXPECT_NO_THROW(filter.prepareToPlay(44100.0, 32));
    EXPECT_EQ(filter.getProcessor(), nullptr);
    EXPECT_FALSE(filter.hasEditor());
    EXPECT_EQ(filter.createEditor(), nullptr);
}

TEST(PluginFilterFactoriesTest, AHostThreadAskingForAnEditorNeverHasOneBuiltThere)
{
    // A VST3 host asks from its own thread while, on Linux, the plug-in's message thread runs: an editor
    // built and torn down there races that thread's updates of its controls.
    int editorsBuilt = 0;
    // The editor factory counts its calls and returns an empty pointer, so the answer on the
    // message thread is false.
    PluginFilter filter(makeLayout(), nullptr,
                        [&](PluginFilter&)
                        {
                            ++editorsBuilt;
                            return std::unique_ptr<ardixPluginSuite::PluginEditor>();
                        });
    bool answer = false;
    // Asked from another thread, hasEditor answers true without calling the factory.
    std::thread host([&] { answer = filter.hasEditor(); });
    host.join();
    EXPECT_TRUE(answer) << "the products always have an editor";
    EXPECT_EQ(editorsBuilt, 0);

    // On the message thread the factory still gives the answer.
    EXPECT_FALSE(filter.hasEditor());
    // On the message thread, hasEditor calls the factory once and answers from what it returns.
    EXPECT_EQ(editorsBuilt, 1);
}
} // namespace
