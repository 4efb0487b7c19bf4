/*
 * Runs the EQ's audio through six bands, each a pair of filters for two channels, then through the
 * output gain slew, which also feeds the output meter. The constructor binds every band to its
 * parameters by identifier and listens to the twelve band parameters. It then starts each band
 * settled at the current values. After that, parameterChanged hands band changes to both filters,
 * while process reads the output gain afresh at every block. The bypassed path runs the same chain
 * with every filter flagged as bypassed and slews the gain to 0 dB.
 */
#include "MainProcessor.h"

#include "EqParameters.h"
#include "ParameterIndex.h"
#include "PluginFilter.h"

#include <algorithm>

namespace tolvan
{
namespace
{
juce::AudioParameterFloat* findParameter(juce::AudioProcessorValueTreeState& tree, const char* id)
{
    // A null identifier gives null, and that is how bands without a gain or Q are bound. A
    // parameter that isn't an AudioParameterFloat also gives null.
    return id != nullptr ? dynamic_cast<juce::AudioParameterFloat*>(tree.getParameter(id)) : nullptr;
}

double realValueOf(const juce::AudioParameterFloat* parameter)
{
    // Dereferences without a check, so callers test gain and Q for null before calling it, as
    // applyParameters does.
    return static_cast<double>(parameter->get());
}

// The band parameters the engine listens to; the output gain is read at every block instead.
const char* const bandParameterIds[] = {
    ParameterIds::hiPassFreq,  ParameterIds::lowShelfFreq, ParameterIds::lowShelfGain,
    ParameterIds::lowMidFreq,  ParameterIds::lowMidGain,   ParameterIds::lowMidQ,
    ParameterIds::hiMidFreq,   ParameterIds::hiMidGain,    ParameterIds::hiMidQ,
    ParameterIds::hiShelfFreq, ParameterIds::hiShelfGain,  ParameterIds::lowPassFreq,
};
} // namespace

// The slew starts at the output gain's current dB value, so the first block does not ramp from
// some other level.
MainProcessor::MainProcessor(juce::AudioProcessorValueTreeState& tree, double sampleRateToUse,
                             int blockSizeToUse, int numChannelsToUse)
    : AudioProcessor(sampleRateToUse, blockSizeToUse, numChannelsToUse), parameterTree(tree),
      outputGain(findParameter(tree, ParameterIds::gain)),
      outputGainSlew(sampleRateToUse, realValueOf(outputGain)),
      meter(sampleRateToUse, blockSizeToUse, numChannelsToUse)
{
    namespace id = ParameterIds;
    bind(highPass, id::hiPassFreq, nullptr, nullptr);
    bind(lowShelf, id::lowShelfFreq, id::lowShelfGain, nullptr);
    bind(lowMid, id::lowMidFreq, id::lowMidGain, id::lowMidQ);
    bind(highMid, id::hiMidFreq, id::hiMidGain, id::hiMidQ);
    bind(highShelf, id::hiShelfFreq, id::hiShelfGain, nullptr);
    bind(lowPass, id::lowPassFreq, nullptr, nullptr);
    // Must keep the order of bandParameterIds, because the index that indexOfParameter finds picks
    // the switch case in parameterChanged.
    bandParameters = {highPass.frequency,  lowShelf.frequency, lowShelf.gain,
                      lowMid.frequency,    lowMid.gain,        lowMid.q,
                      highMid.frequency,   highMid.gain,       highMid.q,
                      highShelf.frequency, highShelf.gain,     lowPass.frequency};

    // Listening before reading the values: a change from another thread in between reaches the
    // filters' targets and the settled start picks it up, instead of being lost.
    for (const auto* id : bandParameterIds)
        parameterTree.addParameterListener(id, this);

    startSettled(highPass);
    startSettled(lowShelf);
    startSettled(lowMid);
    startSettled(highMid);
    startSettled(highShelf);
    startSettled(lowPass);
}

MainProcessor::~MainProcessor()
{
    for (const auto* id : bandParameterIds)
        parameterTree.removeParameterListener(id, this);
}

template <typename Band>
void MainProcessor::bind(BandPair<Band>& pair, const char* frequencyId, const char* gainId, const char* qId)
{
    // Unused slots stay null: the high and low pass bind no gain or Q, and the shelves bind no Q.
    pair.frequency = findParameter(parameterTree, frequencyId);
    pair.gain = findParameter(parameterTree, gainId);
    pair.q = findParameter(parameterTree, qId);
}

template <typename Band> void MainProcessor::startSettled(BandPair<Band>& pair)
{
    // The order is prepare, then set targets, then settle, so that settle acts on the targets the
    // parameters have just given.
    for (auto& filter : pair.filters)
        filter.prepare(sampleRate);
    applyParameters(pair);
    // A new engine is made at every prepareToPlay: it must not start with a dropout and a sweep,
    // so every band starts where its parameters are.
    for (auto& filter : pair.filters)
        filter.settle();
}

template <typename Band> void MainProcessor::applyParameters(BandPair<Band>& pair)
{
    for (auto& filter : pair.filters)
    {
        // Both channels get the same values. Frequency is set on every band, and gain and Q only
        // where the band has them.
        filter.setFrequency(realValueOf(pair.frequency));
        if (pair.gain != nullptr)
            filter.setGain(realValueOf(pair.gain));
        if (pair.q != nullptr)
            filter.setQ(realValueOf(pair.q));
    }
}

// This follows the members' setup order, not processFilters' chain order, which runs the low shelf
// after the high shelf.
template <typename Function> void MainProcessor::forEachFilterInSetUpOrder(Function&& function)
{
    for (auto& filter : highPass.filters)
        function(filter);
    for (auto& filter : lowShelf.filters)
        function(filter);
    for (auto& filter : lowMid.filters)
        function(filter);
    for (auto& filter : highMid.filters)
        function(filter);
    for (auto& filter : highShelf.filters)
        function(filter);
    for (auto& filter : lowPass.filters)
        function(filter);
}

// The new value argument is ignored; each case rereads the parameter, so both filters get its
// current value. For example, lowMidQ is index 5 in the list and sets Q on both low-mid filters.
// An identifier that isn't in the list falls through to default and changes nothing.
void MainProcessor::parameterChanged(const juce::String& parameterID, float)
{
    const auto set = [](auto& pair, auto setter, const juce::AudioParameterFloat* parameter)
    {
        for (auto& filter : pair.filters)
            (filter.*setter)(realValueOf(parameter));
    };

    // In the order of bandParameterIds.
    switch (ardixPluginSuite::indexOfParameter(parameterID, bandParameters, bandParameterIds))
    {
    case 0:
        set(highPass, &CFilter::setFrequency, highPass.frequency);
        break;
    case 1:
        set(lowShelf, &CFilter::setFrequency, lowShelf.frequency);
        break;
    case 2:
        set(lowShelf, &CFilter::setGain, lowShelf.gain);
        break;
    case 3:
        set(lowMid, &CFilter::setFrequency, lowMid.frequency);
        break;
    case 4:
        set(lowMid, &CFilter::setGain, lowMid.gain);
        break;
    case 5:
        set(lowMid, &CFilter::setQ, lowMid.q);
        break;
    case 6:
        set(highMid, &CFilter::setFrequency, highMid.frequency);
        break;
    case 7:
        set(highMid, &CFilter::setGain, highMid.gain);
        break;
    case 8:
        set(highMid, &CFilter::setQ, highMid.q);
        break;
    case 9:
        set(highShelf, &CFilter::setFrequency, highShelf.frequency);
        break;
    case 10:
        set(highShelf, &CFilter::setGain, highShelf.gain);
        break;
    case 11:
        set(lowPass, &CFilter::setFrequency, lowPass.frequency);
        break;
    default:
        break;
    }
}

void MainProcessor::processFilters(juce::AudioBuffer<double>& buffer)
{
    // Each band holds two filters, so at most two channels are filtered. A mono buffer runs only
    // the first filter of each band, and any further channels get no filtering.
    const auto numChannels = std::min(buffer.getNumChannels(), 2);
    const auto numSamples = buffer.getNumSamples();
    double* const* channels = buffer.getArrayOfWritePointers(); // also marks the buffer as not clear

    // Chain order: high-pass, low-mid, high-mid, high shelf, low shelf, low-pass.
    CFilter* const chain[StereoBandChain::kNumBands][2] = {
        {&highPass.filters[0], &highPass.filters[1]}, {&lowMid.filters[0], &lowMid.filters[1]},
        {&highMid.filters[0], &highMid.filters[1]},   {&highShelf.filters[0], &highShelf.filters[1]},
        {&lowShelf.filters[0], &lowShelf.filters[1]}, {&lowPass.filters[0], &lowPass.filters[1]},
    };
    // Stereo buffers try StereoBandChain first. When it returns false, or when there is only one
    // channel, the loop below runs the same chain order, processing every channel of a band before
    // moving to the next band.
    if (numChannels == 2 &&
        StereoBandChain::process(chain, channels[0], channels[1], numSamples, chainWorkspace))
        return;

    for (const auto& band : chain)
        for (int c = 0; c < numChannels; ++c)
            band[c]->process(channels[c], numSamples);
}

void MainProcessor::process(juce::AudioBuffer<double>& buffer)
{
    processFilters(buffer);
    // The meter measures the samples after the output gain, not before.
    outputGainSlew.process(buffer, realValueOf(outputGain), meter);
}

void MainProcessor::processBypassed(juce::AudioBuffer<double>& buffer)
{
    // The flags are set before the chain and cleared after it, so only this block runs bypassed.
    // The 0 dB target moves the output gain to unity at the slew's rate, and the meter keeps
    // running.
    forEachFilterInSetUpOrder([](CFilter& filter) { filter.setBypassed(true); });
    processFilters(buffer);
    outputGainSlew.process(buffer, 0.0, meter);
    forEachFilterInSetUpOrder([](CFilter& filter) { filter.setBypassed(false); });
}

std::unique_ptr<ardixPluginSuite::AudioProcessor> createEngine(ardixPluginSuite::PluginFilter& filter)
{
    // The channel count is the larger of the input and output totals.
    return std::make_unique<MainProcessor>(
        filter.getValueTreeState(), filter.getSampleRate(), filter.getBlockSize(),
        std::max(filter.getTotalNumInputChannels(), filter.getTotalNumOutputChannels()));
}
} // namespace tolvan
