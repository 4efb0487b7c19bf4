#pragma once
// The test host's transport and MIDI nodes. Each transport value can be made unknown, and the transport
// node can be made to have no transport at all.

#include "AAX_IMIDINode.h"

#include <optional>
#include <vector>

namespace ardix::aaxhost
{

class HostTransport : public AAX_ITransport
{
public:
    struct Meter
    {
        int32_t numerator;
        int32_t denominator;
    };
    struct Loop
    {
        bool looping;
        int64_t startTick;
        int64_t endTick;
    };

    AAX_Result GetCurrentTempo(double* beatsPerMinute) const override;
    AAX_Result IsTransportPlaying(bool* isPlaying) const override;
    AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
    AAX_Result GetCurrentTickPosition(int64_t* ticks) const override;
    AAX_Result GetCurrentNativeSampleLocation(int64_t* sampleLocation) const override;
    AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* loopStartTick,
                                      int64_t* loopEndTick) const override;

    // Empty: the host cannot tell.
    std::optional<double> tempo;
    std::optional<bool> playing;
    std::optional<Meter> meter;
    std::optional<int64_t> tickPosition;
    std::optional<int64_t> samplePosition;
    std::optional<Loop> loop;
};

class HostMidiNode : public AAX_IMIDINode
{
public:
    AAX_CMidiStream* GetNodeBuffer() override;
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override;
    AAX_ITransport* GetTransport() override { return transport; }

    // Packets delivered with the next render call (input nodes).
    std::vector<AAX_CMidiPacket> incoming;
    // Packets the plug-in posted (output nodes).
    std::vector<AAX_CMidiPacket> posted;
    AAX_ITransport* transport = nullptr;

private:
    AAX_CMidiStream stream;
};

} // namespace ardix::aaxhost
