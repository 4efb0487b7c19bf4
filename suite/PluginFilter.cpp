#include "PluginFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ardixPluginSuite
{
namespace
{
void appendInt32LittleEndian(juce::MemoryBlock& block, int32_t value)
{
    const auto bytes = juce::ByteOrder::swapIfBigEndian(static_cast<uint32_t>(value));
    block.append(&bytes, sizeof(bytes));
}

void appendFloat64LittleEndian(juce::MemoryBlock& block, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    bits = juce::ByteOrder::swapIfBigEndian(bits);
    block.append(&bits, sizeof(bits));
}

int32_t readInt32LittleEndian(const uint8_t* bytes)
{
    uint32_t bits = 0;
    std::memcpy(&bits, bytes, sizeof(bits));
    return static_cast<int32_t>(juce::ByteOrder::swapIfBigEndian(bits));
}

double readFloat64LittleEndian(const uint8_t* bytes)
{
    uint64_t bits = 0;
    std::memcpy(&bits, bytes, sizeof(bits));
    bits = juce::ByteOrder::swapIfBigEndian(bits);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

/** A stored value that a float parameter can take: finite and within float range. */
bool isRestorableValue(double value)
{
    return std::isfinite(value) && std::abs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}
} // namespace

juce::AudioProcessor::BusesProperties PluginFilter::makeBuses()
{
    return BusesProperties()
        .withInput("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput("Output", juce::AudioChannelSet::stereo(), true);
}

PluginFilter::PluginFilter(juce::AudioProcessorValueTreeState::ParameterLayout layout,
                           ProcessorFactory processorFactoryToUse, EditorFactory editorFactoryToUse)
    : juce::AudioProcessor(makeBuses()), parameterTree(*this, &undoManager, "Parameters", std::move(layout)),
      bypassParameter(juce::ParameterID{"bypass", 0}, "Bypass", false),
      processorFactory(std::move(processorFactoryToUse)), editorFactory(std::move(editorFactoryToUse)),
      analytics(settings.consentModel, getProductName())
{
}

PluginFilter::~PluginFilter() = default;

const juce::String PluginFilter::getName() const
{
    return getProductName();
}

void PluginFilter::prepareToPlay(double, int samplesPerBlock)
{
    const auto numChannels = std::max(getTotalNumInputChannels(), getTotalNumOutputChannels());
    preparedBlockSize = std::max(samplesPerBlock, 1);
    // Room for stereo whatever the layout, so a float block never makes the audio thread allocate.
    scratchBuffer.setSize(std::max(numChannels, 2), preparedBlockSize, false, false, true);
    scratchBuffer.setSize(numChannels, preparedBlockSize, false, false, true);

    // A fresh engine every time, installed before the old one goes.
    auto newEngine = processorFactory ? processorFactory(*this) : nullptr;
    std::swap(engine, newEngine);
}

void PluginFilter::releaseResources()
{
    engine = nullptr;
    scratchBuffer.clear();
}

void PluginFilter::processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    processWithEngine(buffer);
}

void PluginFilter::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The copies run under flush-to-zero too: narrowing a decaying double tail must hand the host
    // zeros, never float subnormals, which slow down whatever processes them next.
    juce::ScopedNoDenormals noDenormals;
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();
    const auto sliceLength = preparedBlockSize > 0 ? preparedBlockSize : numSamples;
    const bool blockIsClear = buffer.hasBeenCleared();

    for (int start = 0; start < numSamples; start += sliceLength)
    {
        const auto length = std::min(sliceLength, numSamples - start);
        // Within the prepared size (and stereo) this re-uses the scratch memory.
        scratchBuffer.setSize(numChannels, length, false, false, true);

        if (blockIsClear)
        {
            scratchBuffer.clear();
        }
        else
        {
            for (int channel = 0; channel < numChannels; ++channel)
            {
                const auto* source = buffer.getReadPointer(channel, start);
                auto* destination = scratchBuffer.getWritePointer(channel);
                for (int i = 0; i < length; ++i)
                    destination[i] = static_cast<double>(source[i]);
            }
        }

        processSlice(scratchBuffer);

        if (scratchBuffer.hasBeenCleared())
        {
            buffer.clear(start, length);
            continue;
        }
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* source = scratchBuffer.getReadPointer(channel);
            auto* destination = buffer.getWritePointer(channel, start);
            for (int i = 0; i < length; ++i)
                destination[i] = static_cast<float>(source[i]);
        }
    }
}

void PluginFilter::processWithEngine(juce::AudioBuffer<double>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    if (preparedBlockSize <= 0 || numSamples <= preparedBlockSize)
    {
        processSlice(buffer);
        return;
    }

    // A block longer than announced: the engine only ever sees what it was prepared for.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const auto length = std::min(preparedBlockSize, numSamples - start);
        juce::AudioBuffer<double> slice(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        length);
        processSlice(slice);
    }
}

// Runs under the caller's flush-to-zero scope.
void PluginFilter::processSlice(juce::AudioBuffer<double>& slice)
{
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < slice.getNumChannels())
            slice.clear(channel, 0, slice.getNumSamples());

    if (engine == nullptr)
        return;

    if (bypassParameter.get()) // on from 0.5
        engine->processBypassed(slice);
    else
        engine->process(slice);
}

juce::AudioProcessorParameter* PluginFilter::getBypassParameter() const
{
    return &bypassParameter;
}

juce::AudioProcessorEditor* PluginFilter::createEditor()
{
    if (!editorFactory)
        return nullptr;
    return editorFactory(*this).release();
}

bool PluginFilter::hasEditor() const
{
    if (!editorFactory)
        return false;
    // VST3 hosts ask from their own thread, beside which JUCE runs the plug-in's message thread on Linux
    // until an editor is attached. A throwaway editor built and destroyed there races that thread's
    // updates of its controls (a crash); the products always make an editor, so that is the answer.
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return true;
    auto& self = const_cast<PluginFilter&>(*this);
    return editorFactory(self) != nullptr;
}

void PluginFilter::getStateInformation(juce::MemoryBlock& destData)
{
    // Written from get(): the host may leave the bypass anywhere in 0..1, and from 0.5 on it is processed as
    // on.
    appendInt32LittleEndian(destData, 0);
    appendInt32LittleEndian(destData, 0);
    appendInt32LittleEndian(destData, 0);
    appendInt32LittleEndian(destData, bypassParameter.get() ? 1 : 0);
    appendInt32LittleEndian(destData, 0);

    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            appendFloat64LittleEndian(destData,
                                      static_cast<double>(ranged->convertFrom0to1(ranged->getValue())));
}

void PluginFilter::setStateInformation(const void* data, int sizeInBytes)
{
    const auto& parameters = getParameters();
    if (data == nullptr || sizeInBytes != chunkHeaderSize + chunkBytesPerParameter * parameters.size())
        return;

    const auto* bytes = static_cast<const uint8_t*>(data);
    bypassParameter = readInt32LittleEndian(bytes + chunkBypassOffset) != 0;

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto value = readFloat64LittleEndian(bytes + chunkHeaderSize + chunkBytesPerParameter * i);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        // A damaged value leaves its parameter as it is rather than handing NaN to the engine.
        if (ranged == nullptr || !isRestorableValue(value))
            continue;
        ranged->setValueNotifyingHost(ranged->convertTo0to1(static_cast<float>(value)));
    }
}

bool PluginFilter::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    return output == input &&
           (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo());
}
} // namespace ardixPluginSuite
