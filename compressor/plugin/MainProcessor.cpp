/*
 * Binds the compressor's parameters from the value tree to a CComp engine and runs that engine on
 * the host's double-precision blocks. The constructor registers as a listener, seeds every engine
 * setting from the current values and settles the engine; after that, parameterChanged forwards
 * each single change. process cuts a block into slices no longer than the work buffer. Stereo
 * slices run in place on the first two channels; a mono slice runs through the two-channel work
 * buffer. After each slice the engine's meters go into atomics, which the getters read back
 * clamped to 0..1. The listeners are removed in the destructor, so the tree must outlive the
 * processor.
 */
#include "MainProcessor.h"

#include "CompressorParameters.h"
#include "ParameterIndex.h"
#include "PluginFilter.h"

#include <algorithm>

namespace corvane
{
namespace
{
// The identifiers the engine listens to, in the order of its parameter members.
const char* const listenedIds[] = {
    ParameterIds::inputGain,   ParameterIds::ratio,      ParameterIds::threshold,
    ParameterIds::autoRelease, ParameterIds::attack,     ParameterIds::release,
    ParameterIds::ioMetering,  ParameterIds::makeUpGain, ParameterIds::blend,
};

// The plain value in the parameter's own range, for example the threshold in its own units,
// widened to double for the engine.
double valueOf(const juce::AudioParameterFloat* parameter)
{
    return static_cast<double>(parameter->get());
}

// The value mapped through the parameter's range onto 0..1. Of all the parameters, only blend is
// handed over this way.
double normalisedValueOf(const juce::AudioParameterFloat* parameter)
{
    return static_cast<double>(parameter->convertTo0to1(parameter->get()));
}
} // namespace

// Looks the id up in the tree and downcasts it. The result is null for an unknown id or a
// parameter of another type, and the constructor uses the results directly, so each id it passes
// must name a parameter of the requested type.
template <typename Parameter> Parameter* MainProcessor::find(const char* id) const
{
    return dynamic_cast<Parameter*>(parameterTree.getParameter(id));
}

// Members initialise in declaration order, so parameterTree is bound before any find call uses it.
// The work buffer gets at least one sample: with a block size of 0 the slice length would be 0,
// and the loop in process would never advance.
MainProcessor::MainProcessor(juce::AudioProcessorValueTreeState& tree, double sampleRateToUse,
                             int blockSizeToUse, int numChannelsToUse)
    : AudioProcessor(sampleRateToUse, blockSizeToUse, numChannelsToUse), parameterTree(tree),
      inputGain(find<juce::AudioParameterFloat>(ParameterIds::inputGain)),
      ratio(find<juce::AudioParameterFloat>(ParameterIds::ratio)),
      threshold(find<juce::AudioParameterFloat>(ParameterIds::threshold)),
      autoRelease(find<juce::AudioParameterBool>(ParameterIds::autoRelease)),
      attack(find<juce::AudioParameterFloat>(ParameterIds::attack)),
      release(find<juce::AudioParameterFloat>(ParameterIds::release)),
      ioMetering(find<juce::AudioParameterBool>(ParameterIds::ioMetering)),
      makeUpGain(find<juce::AudioParameterFloat>(ParameterIds::makeUpGain)),
      blend(find<juce::AudioParameterFloat>(ParameterIds::blend)), engine(CComp::Deliverable::vst3),
      workBuffer(2, std::max(blockSizeToUse, 1))
{
    // Listening before reading the values, so a change from another thread meanwhile is not lost.
    for (const auto* id : listenedIds)
        parameterTree.addParameterListener(id, this);

    // sampleRate is the base class's copy of sampleRateToUse.
    engine.setSampleRate(sampleRate);
    engine.setInputGain(valueOf(inputGain));
    engine.setRatio(valueOf(ratio));
    engine.setThreshold(valueOf(threshold));
    engine.setAutoRelease(autoRelease->get());
    engine.setAttack(valueOf(attack));
    engine.setRelease(valueOf(release));
    engine.setOutputMetering(ioMetering->get());
    engine.setMakeUpGain(valueOf(makeUpGain));
    engine.setBlend(normalisedValueOf(blend));
    // A new engine is made at every prepareToPlay; it starts at the parameters, not sliding in.
    engine.settle();

    // The work buffer starts zeroed rather than holding whatever memory it was given.
    workBuffer.clear();
}

MainProcessor::~MainProcessor()
{
    for (const auto* id : listenedIds)
        parameterTree.removeParameterListener(id, this);
}

// newValue is ignored: each case reads the parameter itself, so the engine always gets the current
// value in the form the constructor used. For example, the id of ratio maps to index 1 and calls
// setRatio. An id that is not listened to falls to default and changes nothing.
void MainProcessor::parameterChanged(const juce::String& parameterID, float)
{
    // In the order of listenedIds.
    const juce::RangedAudioParameter* const listened[] = {
        inputGain, ratio, threshold, autoRelease, attack, release, ioMetering, makeUpGain, blend};
    switch (ardixPluginSuite::indexOfParameter(parameterID, listened, listenedIds))
    {
    case 0:
        engine.setInputGain(valueOf(inputGain));
        break;
    case 1:
        engine.setRatio(valueOf(ratio));
        break;
    case 2:
        engine.setThreshold(valueOf(threshold));
        break;
    case 3:
        engine.setAutoRelease(autoRelease->get());
        break;
    case 4:
        engine.setAttack(valueOf(attack));
        break;
    case 5:
        engine.setRelease(valueOf(release));
        break;
    case 6:
        engine.setOutputMetering(ioMetering->get());
        break;
    case 7:
        engine.setMakeUpGain(valueOf(makeUpGain));
        break;
    case 8:
        engine.setBlend(normalisedValueOf(blend));
        break;
    default:
        break;
    }
}

void MainProcessor::process(juce::AudioBuffer<double>& buffer)
{
    // The work buffer holds one prepared block; anything longer goes through in slices.
    const auto numSamples = buffer.getNumSamples();
    const auto sliceLength = workBuffer.getNumSamples();
    for (int start = 0; start < numSamples; start += sliceLength)
        processSlice(buffer, start, std::min(sliceLength, numSamples - start));
}

void MainProcessor::processSlice(juce::AudioBuffer<double>& buffer, int start, int length)
{
    const auto numChannels = buffer.getNumChannels();
    // With no channels there is nothing to process, and the meters keep their last values.
    if (numChannels == 0)
        return;

    // A stereo block runs in place: copying it through the work buffer and back would change nothing.
    if (numChannels >= 2)
    {
        // Only the first two channels are processed. Any further channels pass through unchanged.
        double* const channels[2] = {buffer.getWritePointer(0, start), buffer.getWritePointer(1, start)};
        engine.process(channels, nullptr, length);
    }
    else
    {
        // Channel 0 is copied into both work channels, so the engine sees identical left and right
        // inputs.
        for (int c = 0; c < 2; ++c)
            workBuffer.copyFrom(c, 0, buffer, 0, start, length);
        engine.process(workBuffer.getArrayOfWritePointers(), nullptr, length);
        // Only the first work channel goes back to the single output channel.
        buffer.copyFrom(0, start, workBuffer, 0, 0, length);
    }
    // The level is published after every slice, so with long blocks the reading follows the last
    // slice.
    levelMeter.store(static_cast<float>(engine.getLevelMeter()));
    // Before its first tick the engine's reduction reads full: the needle stays at rest until then.
    if (engine.haveMetersTicked())
        gainReductionMeter.store(static_cast<float>(engine.getGainReductionMeter()));
}

// The bypass flag is set only for this call. The meters are forced afterwards because process has
// just stored the engine's readings: level 0 and reduction 1 are the same resting values the
// atomics start with.
void MainProcessor::processBypassed(juce::AudioBuffer<double>& buffer)
{
    engine.setBypass(true);
    process(buffer);
    engine.setBypass(false);
    levelMeter.store(0.0f);
    gainReductionMeter.store(1.0f);
}

float MainProcessor::getLevelMeter() const
{
    return std::clamp(levelMeter.load(), 0.0f, 1.0f);
}

float MainProcessor::getGainReductionMeter() const
{
    return std::clamp(gainReductionMeter.load(), 0.0f, 1.0f);
}

std::unique_ptr<ardixPluginSuite::AudioProcessor> createEngine(ardixPluginSuite::PluginFilter& filter)
{
    return std::make_unique<MainProcessor>(
        filter.getValueTreeState(), filter.getSampleRate(), filter.getBlockSize(),
        std::max(filter.getTotalNumInputChannels(), filter.getTotalNumOutputChannels()));
}
} // namespace corvane
