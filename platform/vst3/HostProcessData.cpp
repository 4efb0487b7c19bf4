/*
 * Builds a ProcessData whose bus records point into flat arrays: prepare reads each audio bus's
 * channel count, sizes one channel-pointer array (and, with a nonzero sample count, one sample
 * block) for all input then output channels, and gives each bus its slice. Only prepare and
 * unprepare resize those vectors, so the bus pointers into them stay valid between the two calls.
 */
#include "vst3/HostProcessData.h"

namespace Steinberg
{
namespace Vst
{

namespace
{
std::vector<int32> channelCounts(IComponent& component, BusDirection dir)
{
    std::vector<int32> counts;
    const int32 busCount = component.getBusCount(kAudio, dir);
    for (int32 i = 0; i < busCount; ++i)
    {
        BusInfo info{};
        // A bus whose info cannot be read, or that reports no channels, counts as 0 channels, so
        // it still gets a record and bus indices keep matching the component's.
        const bool known = component.getBusInfo(kAudio, dir, i, info) == kResultOk;
        counts.push_back(known && info.channelCount > 0 ? info.channelCount : 0);
    }
    return counts;
}
} // namespace

HostProcessData::~HostProcessData()
{
    unprepare();
}

bool HostProcessData::prepare(IComponent& component, int32 bufferSamples, int32 sampleSize)
{
    unprepare();
    if ((sampleSize != kSample32 && sampleSize != kSample64) || bufferSamples < 0)
        return false;

    const std::vector<int32> inputCounts = channelCounts(component, kInput);
    const std::vector<int32> outputCounts = channelCounts(component, kOutput);
    size_t totalChannels = 0;
    for (int32 count : inputCounts)
        totalChannels += static_cast<size_t>(count);
    for (int32 count : outputCounts)
        totalChannels += static_cast<size_t>(count);

    const size_t samples = static_cast<size_t>(bufferSamples);
    if (sampleSize == kSample32)
    {
        channelPointers32.assign(totalChannels, nullptr);
        // Example: input buses of 2 and 1 channels, one output bus of 2 and 512 samples give 5
        // pointers and 2560 zeroed floats; channel k's samples start at k * 512.
        sampleMemory32.assign(totalChannels * samples, 0.0f);
    }
    else
    {
        channelPointers64.assign(totalChannels, nullptr);
        sampleMemory64.assign(totalChannels * samples, 0.0);
    }

    size_t nextChannel = 0;
    // nextChannel is shared by both calls, so output channels take the entries after all input
    // channels (in the example, outputs use entries 3 and 4).
    auto makeBuses = [&](const std::vector<int32>& counts, std::vector<AudioBusBuffers>& buses)
    {
        buses.resize(counts.size());
        for (size_t b = 0; b < counts.size(); ++b)
        {
            AudioBusBuffers& bus = buses[b];
            bus.numChannels = counts[b];
            bus.silenceFlags = 0;
            // channelBuffers32 and channelBuffers64 share storage in AudioBusBuffers, so only the
            // one matching sampleSize is set.
            if (sampleSize == kSample32)
                bus.channelBuffers32 = counts[b] > 0 ? &channelPointers32[nextChannel] : nullptr;
            else
                bus.channelBuffers64 = counts[b] > 0 ? &channelPointers64[nextChannel] : nullptr;
            for (int32 c = 0; c < counts[b]; ++c, ++nextChannel)
            {
                // With 0 samples the pointers stay null until the host points them at its own
                // buffers through setChannelBuffer.
                if (samples == 0)
                    continue;
                if (sampleSize == kSample32)
                    channelPointers32[nextChannel] = &sampleMemory32[nextChannel * samples];
                else
                    channelPointers64[nextChannel] = &sampleMemory64[nextChannel * samples];
            }
        }
    };
    makeBuses(inputCounts, inputBuses);
    makeBuses(outputCounts, outputBuses);

    symbolicSampleSize = sampleSize;
    numInputs = static_cast<int32>(inputBuses.size());
    numOutputs = static_cast<int32>(outputBuses.size());
    inputs = inputBuses.empty() ? nullptr : inputBuses.data();
    outputs = outputBuses.empty() ? nullptr : outputBuses.data();
    return true;
}

void HostProcessData::unprepare()
{
    inputs = nullptr;
    outputs = nullptr;
    numInputs = 0;
    numOutputs = 0;
    inputBuses.clear();
    outputBuses.clear();
    channelPointers32.clear();
    channelPointers64.clear();
    sampleMemory32.clear();
    sampleMemory64.clear();
}

AudioBusBuffers* HostProcessData::busAt(BusDirection dir, int32 busIndex)
{
    std::vector<AudioBusBuffers>& buses = dir == kInput ? inputBuses : outputBuses;
    if (busIndex < 0 || busIndex >= static_cast<int32>(buses.size()))
        return nullptr;
    return &buses[static_cast<size_t>(busIndex)];
}

bool HostProcessData::setChannelBuffer(BusDirection dir, int32 busIndex, int32 channel, Sample32* buffer)
{
    AudioBusBuffers* bus = busAt(dir, busIndex);
    if (symbolicSampleSize != kSample32 || !bus || channel < 0 || channel >= bus->numChannels)
        return false;
    // The bus's channelBuffers32 is a slice of channelPointers32, so this replaces the entry
    // prepare set, even one that pointed into owned sample memory.
    bus->channelBuffers32[channel] = buffer;
    return true;
}

bool HostProcessData::setChannelBuffer64(BusDirection dir, int32 busIndex, int32 channel, Sample64* buffer)
{
    AudioBusBuffers* bus = busAt(dir, busIndex);
    if (symbolicSampleSize != kSample64 || !bus || channel < 0 || channel >= bus->numChannels)
        return false;
    bus->channelBuffers64[channel] = buffer;
    return true;
}

} // namespace Vst
} // namespace Steinberg
