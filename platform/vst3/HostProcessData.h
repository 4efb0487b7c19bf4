// Steinberg::Vst::HostProcessData: the ProcessData a host hands to process, with one AudioBusBuffers
// record per audio bus of a component, sized from the buses' channel counts. prepare() with 0 samples
// makes the channel-pointer arrays only (the host points them at its own buffers each block); with a
// sample count it also owns zeroed sample memory. Everything is allocated in prepare(), nothing per block.
#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <vector>

namespace Steinberg
{
namespace Vst
{

class HostProcessData : public ProcessData
{
public:
    HostProcessData() = default;
    ~HostProcessData();
    HostProcessData(const HostProcessData&) = delete;
    HostProcessData& operator=(const HostProcessData&) = delete;

    // False (and unprepared) for a sample size other than 32 or 64 bits or a negative sample count.
    bool prepare(IComponent& component, int32 bufferSamples, int32 symbolicSampleSize);
    void unprepare();
    bool ownsSampleMemory() const { return !sampleMemory32.empty() || !sampleMemory64.empty(); }

    // Points one channel of a bus at the host's buffer; false for a bus or channel that does not exist or
    // a sample size other than the prepared one.
    bool setChannelBuffer(BusDirection dir, int32 busIndex, int32 channel, Sample32* buffer);
    bool setChannelBuffer64(BusDirection dir, int32 busIndex, int32 channel, Sample64* buffer);

private:
    AudioBusBuffers* busAt(BusDirection dir, int32 busIndex);

    std::vector<AudioBusBuffers> inputBuses;
    std::vector<AudioBusBuffers> outputBuses;
    std::vector<Sample32*> channelPointers32;
    std::vector<Sample64*> channelPointers64;
    std::vector<Sample32> sampleMemory32;
    std::vector<Sample64> sampleMemory64;
};

} // namespace Vst
} // namespace Steinberg
