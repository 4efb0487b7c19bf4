/*
 * Wraps one VST3 plug-in instance from JUCE's VST3 format so a command-line host can read and set
 * parameters, prepare it, run audio through it and save or restore its state. load instantiates
 * the first type found in a bundle and passes ownership to the private constructor. prepare
 * records blockSize and doublePrecision, and processInBlocks depends on both, so prepare must
 * succeed first. A positive blockSize marks the instance as prepared, which lets release, the
 * destructor and a new prepare call releaseResources at most once per preparation. The
 * component-state methods unwrap and rewrap the XML that getState and setState exchange.
 */
#include "HostedPlugin.h"

namespace ardix::testhost
{
juce::File bundleOfBinary(const juce::File& binary)
{
    // Climbs three levels: a.vst3/Contents/<arch>/a.so gives <arch>, then Contents, then a.vst3.
    return binary.getParentDirectory().getParentDirectory().getParentDirectory();
}

std::unique_ptr<HostedPlugin> HostedPlugin::load(const juce::File& bundle, juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    // Leaves types empty when the path holds no loadable VST3 class.
    format.findAllTypesForFile(types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        error = "no plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    // 44100 Hz and 512 samples are only the values used to create the instance; prepare later sets
    // the real rate and block size. On failure the format fills error.
    auto instance = format.createInstanceFromDescription(*types[0], 44100.0, 512, error);
    if (instance == nullptr)
        return nullptr;
    // The constructor is private, so std::make_unique cannot reach it and the object is built with
    // new.
    return std::unique_ptr<HostedPlugin>(new HostedPlugin(std::move(instance), *types[0]));
}

HostedPlugin::HostedPlugin(std::unique_ptr<juce::AudioPluginInstance> instanceToUse,
                           juce::PluginDescription descriptionToUse)
    : instance(std::move(instanceToUse)), description(std::move(descriptionToUse))
{
}

HostedPlugin::~HostedPlugin()
{
    // Calls releaseResources only if the instance is still prepared.
    release();
}

juce::String HostedPlugin::getName() const
{
    return instance->getName();
}

std::vector<ParameterInfo> HostedPlugin::getParameters() const
{
    std::vector<ParameterInfo> result;
    for (auto* parameter : instance->getParameters())
    {
        ParameterInfo info;
        // Only hosted parameters carry an id; the others keep an empty id and findParameter never
        // matches them.
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
            info.id = hosted->getParameterID();
        // 1024 is the longest text asked of the plug-in for names and value texts.
        info.name = parameter->getName(1024);
        info.defaultValue = parameter->getDefaultValue();
        info.defaultText = parameter->getText(info.defaultValue, 1024);
        // The texts at normalised 0 and 1 show the parameter's range as the plug-in displays it.
        info.minimumText = parameter->getText(0.0f, 1024);
        info.maximumText = parameter->getText(1.0f, 1024);
        info.value = parameter->getValue();
        info.valueText = parameter->getCurrentValueAsText();
        info.numSteps = parameter->getNumSteps();
        info.automatable = parameter->isAutomatable();
        result.push_back(info);
    }
    return result;
}

juce::AudioProcessorParameter* HostedPlugin::findParameter(const juce::String& id) const
{
    // Linear search in the instance's parameter order; the first id that matches is returned.
    for (auto* parameter : instance->getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
            if (hosted->getParameterID() == id)
                return parameter;
    return nullptr;
}

bool HostedPlugin::setParameter(const juce::String& id, float normalisedValue)
{
    auto* parameter = findParameter(id);
    if (parameter == nullptr)
        return false;
    // Takes a normalised value and also tells the instance's listeners, as a host-side change
    // would.
    parameter->setValueNotifyingHost(normalisedValue);
    return true;
}

void HostedPlugin::setBypass(bool shouldBeBypassed)
{
    // A plug-in with no bypass parameter ignores the call.
    if (auto* bypass = instance->getBypassParameter())
        bypass->setValueNotifyingHost(shouldBeBypassed ? 1.0f : 0.0f);
}

bool HostedPlugin::isBypassed() const
{
    auto* bypass = instance->getBypassParameter();
    // Any value of 0.5 or above counts as bypassed, so 0.7 reads as on; without a bypass parameter
    // the answer is false.
    return bypass != nullptr && bypass->getValue() >= 0.5f;
}

bool HostedPlugin::prepare(double sampleRate, int blockSizeToUse, int numChannels, bool useDoublePrecision)
{
    // Releases any earlier preparation first, so a refusal further down leaves the plug-in
    // unprepared with blockSize 0.
    release();
    // Any count other than 1 becomes stereo, so 6 channels are prepared as 2.
    const auto channels = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(channels);
    layout.outputBuses.add(channels);
    if (!instance->setBusesLayout(layout))
        return false;

    // Checked before anything is stored, so a refused double request keeps the old doublePrecision
    // flag.
    if (useDoublePrecision && !instance->supportsDoublePrecisionProcessing())
        return false;
    doublePrecision = useDoublePrecision;
    blockSize = blockSizeToUse;
    // Precision and rate are set before prepareToPlay so the plug-in prepares for them.
    instance->setProcessingPrecision(doublePrecision ? juce::AudioProcessor::doublePrecision
                                                     : juce::AudioProcessor::singlePrecision);
    instance->setRateAndBufferSizeDetails(sampleRate, blockSize);
    instance->prepareToPlay(sampleRate, blockSize);
    return true;
}

void HostedPlugin::release()
{
    if (blockSize > 0)
        instance->releaseResources();
    blockSize = 0;
}

void HostedPlugin::process(juce::AudioBuffer<float>& buffer)
{
    // Cleared on every block so that no events carry over from the last call into the next one.
    midi.clear();
    instance->processBlock(buffer, midi);
}

void HostedPlugin::process(juce::AudioBuffer<double>& buffer)
{
    midi.clear();
    instance->processBlock(buffer, midi);
}

void HostedPlugin::processInBlocks(juce::AudioBuffer<float>& signal)
{
    const auto numChannels = signal.getNumChannels();
    // Both buffers are allocated at the full block size, but only the one for the prepared
    // precision is used.
    juce::AudioBuffer<float> floatBlock(numChannels, blockSize);
    juce::AudioBuffer<double> doubleBlock(numChannels, blockSize);

    // Needs a positive blockSize from a successful prepare.
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        // The last block may be shorter: with 1000 samples and a block of 512 the blocks are 512
        // and 488.
        const auto length = std::min(blockSize, signal.getNumSamples() - start);
        if (doublePrecision)
        {
            // avoidReallocating keeps the full-size memory when the last block is shorter; old
            // contents are not kept because every sample is overwritten below.
            doubleBlock.setSize(numChannels, length, false, false, true);
            // Copies sample by sample, widening float to double on the way in and narrowing back
            // to float on the way out.
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < length; ++i)
                    doubleBlock.setSample(c, i, signal.getSample(c, start + i));
            process(doubleBlock);
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < length; ++i)
                    signal.setSample(c, start + i, static_cast<float>(doubleBlock.getSample(c, i)));
        }
        else
        {
            // Float processing needs no conversion, so whole channel ranges are copied.
            floatBlock.setSize(numChannels, length, false, false, true);
            for (int c = 0; c < numChannels; ++c)
                floatBlock.copyFrom(c, 0, signal, c, start, length);
            process(floatBlock);
            for (int c = 0; c < numChannels; ++c)
                signal.copyFrom(c, start, floatBlock, c, 0, length);
        }
    }
}

juce::MemoryBlock HostedPlugin::getState() const
{
    juce::MemoryBlock state;
    instance->getStateInformation(state);
    return state;
}

void HostedPlugin::setState(const juce::MemoryBlock& state)
{
    // The size is narrowed to int because the JUCE call takes an int length.
    instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}

// JUCE's VST3 host keeps the component's chunk as base64 text in the "IComponent" element.
static const char* const componentStateElement = "IComponent";

juce::MemoryBlock HostedPlugin::getComponentState() const
{
    // Stays empty when the state is not JUCE's binary XML or lacks the component element.
    juce::MemoryBlock chunk;
    const auto state = getState();
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize())))
        if (auto* component = xml->getChildByName(componentStateElement))
            chunk.fromBase64Encoding(component->getAllSubText());
    return chunk;
}

void HostedPlugin::setComponentState(const juce::MemoryBlock& chunk)
{
    // Holds only the component element, so no controller state is passed to the plug-in.
    juce::XmlElement xml("VST3PluginState");
    xml.createNewChildElement(componentStateElement)->addTextElement(chunk.toBase64Encoding());
    juce::MemoryBlock state;
    // Uses the same binary XML wrapping that getXmlFromBinary reads in getComponentState.
    juce::AudioProcessor::copyXmlToBinary(xml, state);
    setState(state);
}
} // namespace ardix::testhost
