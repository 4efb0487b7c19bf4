/*
 * Reports each transport value from its optional field. A MIDI node's incoming packets are handed
 * to the plug-in as a stream, and the packets it posts are collected.
 */
#include "HostTransport.h"

namespace ardix::aaxhost
{
namespace
{
// Returned both for a null out-pointer and for an empty value; in either case nothing is written.
constexpr AAX_Result kUnknown = -1;
}

AAX_Result HostTransport::GetCurrentTempo(double* beatsPerMinute) const
{
    if (!beatsPerMinute || !tempo)
        return kUnknown;
    *beatsPerMinute = *tempo;
    return AAX_SUCCESS;
}

AAX_Result HostTransport::IsTransportPlaying(bool* isPlaying) const
{
    if (!isPlaying || !playing)
        return kUnknown;
    *isPlaying = *playing;
    return AAX_SUCCESS;
}

AAX_Result HostTransport::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const
{
    // Either out-pointer being null, or having no meter, writes neither value.
    if (!numerator || !denominator || !meter)
        return kUnknown;
    *numerator = meter->numerator;
    *denominator = meter->denominator;
    return AAX_SUCCESS;
}

AAX_Result HostTransport::GetCurrentTickPosition(int64_t* ticks) const
{
    if (!ticks || !tickPosition)
        return kUnknown;
    *ticks = *tickPosition;
    return AAX_SUCCESS;
}

AAX_Result HostTransport::GetCurrentNativeSampleLocation(int64_t* sampleLocation) const
{
    if (!sampleLocation || !samplePosition)
        return kUnknown;
    *sampleLocation = *samplePosition;
    return AAX_SUCCESS;
}

AAX_Result HostTransport::GetCurrentLoopPosition(bool* looping, int64_t* loopStartTick,
                                                 int64_t* loopEndTick) const
{
    if (!looping || !loopStartTick || !loopEndTick || !loop)
        return kUnknown;
    *looping = loop->looping;
    *loopStartTick = loop->startTick;
    *loopEndTick = loop->endTick;
    return AAX_SUCCESS;
}

AAX_CMidiStream* HostMidiNode::GetNodeBuffer()
{
    // The stream is refilled on each call, so it reflects incoming as it is at that call; an empty
    // list gives a null buffer of size zero.
    stream.mBufferSize = static_cast<uint32_t>(incoming.size());
    stream.mBuffer = incoming.empty() ? nullptr : incoming.data();
    return &stream;
}

AAX_Result HostMidiNode::PostMIDIPacket(AAX_CMidiPacket* packet)
{
    if (!packet)
        return AAX_ERROR_NULL_OBJECT;
    // The packet is copied into the log, so the plug-in's own packet can change after the call.
    posted.push_back(*packet);
    return AAX_SUCCESS;
}

} // namespace ardix::aaxhost
