#pragma once
// Stand-in for a MIDI node of the render context: the packets the host delivered for this block, the
// way out for the plug-in's packets, and (on the transport node) the transport.

#include "AAX_ITransport.h"

struct AAX_CMidiPacket
{
    uint32_t mTimestamp = 0; // sample offset in the block
    uint32_t mLength = 0;    // bytes used in mData
    unsigned char mData[4] = {};
    bool mIsImmediate = false;
};

struct AAX_CMidiStream
{
    uint32_t mBufferSize = 0; // packets in mBuffer
    AAX_CMidiPacket* mBuffer = nullptr;
};

class AAX_IMIDINode
{
public:
    virtual ~AAX_IMIDINode() = default;

    // Null when the node carries no packets.
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;
    // Null when the host cannot give one.
    virtual AAX_ITransport* GetTransport() = 0;
};
