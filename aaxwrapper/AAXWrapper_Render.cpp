// The audio side of AAXWrapper_Parameters: one AAX render call becomes VST3 process calls of at most
// kMaxBlockSize samples on the host's own float buffers. Everything here runs on the audio thread: no
// allocation, no lock.
#include "AAXWrapper_Parameters.h"

#include "AAX_IController.h"
#include "AAX_IMIDINode.h"

#include "pluginterfaces/vst/ivstevents.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

// Fills one private context field when the host sets it up. The wrapper field receives this
// instance's own pointer, so StaticRenderAudio can reach RenderAudio later. Every other field is
// zeroed. Null data succeeds and writes nothing.
AAX_Result AAXWrapper_Parameters::ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t dataSize) const
{
    if (!data)
        return AAX_SUCCESS;
    // If the wrapper field is smaller than a pointer, it is zeroed below instead, and
    // StaticRenderAudio then skips that instance.
    if (field == AAXWrapper_RenderContext::kWrapper && dataSize >= sizeof(AAXWrapper_Parameters*))
    {
        // The callback is const, but the stored pointer is later used for the non-const
        // RenderAudio.
        auto* self = const_cast<AAXWrapper_Parameters*>(this);
        std::memcpy(data, &self, sizeof self);
        return AAX_SUCCESS;
    }
    std::memset(data, 0, dataSize);
    return AAX_SUCCESS;
}

// Walks the host's array of context pointers from first up to end, one per instance. A null
// context, or a wrapper field that is still empty, is skipped.
void AAXWrapper_Parameters::StaticRenderAudio(void* const* first, void* const* end)
{
    for (void* const* entry = first; entry && entry < end; ++entry)
    {
        auto* context = static_cast<AAXWrapper_RenderContext*>(*entry);
        if (context && context->wrapper && *context->wrapper)
            (*context->wrapper)->RenderAudio(context);
    }
}

void AAXWrapper_Parameters::RenderAudio(AAXWrapper_RenderContext* context)
{
    // Paired with the release increment at the end, so each render call advances the counter by
    // two.
    renderSequence.fetch_add(1, std::memory_order_acq_rel);
    // Staged MIDI lives for one call only. A block with no frames drops it, while host parameter
    // changes in toProcessor wait for the next block that has samples.
    stagedEvents->clear();
    stagedMidiChangeCount = 0;

    if (hasEventInput)
        TranslateMidiInput(context->midiInput);
    transport = context->transportNode ? context->transportNode->GetTransport() : nullptr;
    const int32 frames = context->bufferLength ? *context->bufferLength : 0;

    // Host changes stay queued for a block that has samples.
    if (processor && frames > 0)
    {
        // setProcessing(true) is sent lazily, on the first block that has samples, and only once.
        if (!processingStarted)
        {
            processor->setProcessing(true);
            processingStarted = true;
        }
        processData.inputEvents = inputEvents.get();
        processData.outputEvents = outputEvents.get();
        processData.inputParameterChanges = &inputChanges;
        processData.outputParameterChanges = &outputChanges;
        // The context is built once per call. Only projectTimeSamples moves on from slice to
        // slice.
        if (transport)
            BuildProcessContext();
        processData.processContext = transport ? &processContext : nullptr;

        // The host may send more than the setup announced: slices of at most kMaxBlockSize, the host's
        // changes in the first.
        // Stepping by the slice length keeps start within frames, so it cannot overflow.
        for (int32 start = 0, length = 0; start < frames; start += length)
        {
            // With a limit of 512, a 1000-frame block gives two slices: start 0 with length 512,
            // then start 512 with length 488.
            length = std::min(kMaxBlockSize, frames - start);
            // Each slice's channel pointers are offset by start, so the processor reads and writes
            // the host's buffers in place.
            ConnectBuffers(*context, start);
            processData.numSamples = length;
            // Cleared for every slice, so points added for one slice are not processed again by
            // the next.
            inputChanges.clearQueue();
            outputChanges.clearQueue();
            if (start == 0)
                toProcessor.transferTo(inputChanges);
            FillSliceInputs(start, length, start + length >= frames);

            processor->process(processData);

            // Output changes are handed on after every slice, before the next slice clears the
            // queue.
            fromProcessor.transferChangesFrom(outputChanges);
            if (hasEventOutput)
                TranslateMidiOutput(context->midiOutput, start);
            // The next slice's context starts where this slice ended. The context is only passed
            // when transport is set.
            processContext.projectTimeSamples += length;
        }
        inputChanges.clearQueue();
        if (inputEvents)
            inputEvents->clear();
    }
    // With release order, everything written during the render is visible to a thread that
    // acquires this counter value.
    renderSequence.fetch_add(1, std::memory_order_release);
}

// Maps the host's flat channel arrays onto the active buses in bus order, and only active buses
// use up host channels. For example, with buses 0 and 2 active and two channels each, bus 0 gets
// host channels 0–1 and bus 2 gets 2–3.
void AAXWrapper_Parameters::ConnectBuffers(const AAXWrapper_RenderContext& context, int32 sliceStart)
{
    // Channel pointers come from the host's arrays, but never more of them than the stem has.
    int32 nextInput = 0;
    for (int32 b = 0; b < processData.numInputs; ++b)
    {
        AudioBusBuffers& bus = processData.inputs[b];
        // The mask holds only 64 buses. Inactive buses and buses past 64 are flagged fully silent,
        // and their pointers are left as they are.
        if (b >= 64 || !(activeInputBuses & (uint64(1) << b)))
        {
            bus.silenceFlags = ~uint64(0);
            continue;
        }
        bus.silenceFlags = 0;
        for (int32 c = 0; c < bus.numChannels; ++c, ++nextInput)
        {
            // A channel past the stem's width, or with no host array, gets a null pointer.
            float* host =
                (context.inputs && nextInput < inputStemChannels) ? context.inputs[nextInput] : nullptr;
            bus.channelBuffers32[c] = host ? host + sliceStart : nullptr;
        }
    }
    int32 nextOutput = 0;
    for (int32 b = 0; b < processData.numOutputs; ++b)
    {
        AudioBusBuffers& bus = processData.outputs[b];
        // Silence flags are reset for every output bus, inactive ones included. Inactive buses
        // keep their old channel pointers and take no host channels.
        bus.silenceFlags = 0;
        if (b >= 64 || !(activeOutputBuses & (uint64(1) << b)))
            continue;
        for (int32 c = 0; c < bus.numChannels; ++c, ++nextOutput)
        {
            float* host =
                (context.outputs && nextOutput < outputStemChannels) ? context.outputs[nextOutput] : nullptr;
            bus.channelBuffers32[c] = host ? host + sliceStart : nullptr;
        }
    }
}

// Copies the staged MIDI changes and events that fall in this slice, with offsets made relative to
// the slice start.
void AAXWrapper_Parameters::FillSliceInputs(int32 sliceStart, int32 sliceLength, bool lastSlice)
{
    // A MIDI offset at or past the block's end belongs to the end of the last slice.
    auto sliceOffset = [&](int32 offset) -> int32
    {
        // For the slice 512–999, marked last, offset 1200 becomes min(688, 487) = 487. Offset 300
        // in the slice starting at 512 gives -1 and is skipped there.
        if (offset < sliceStart || (offset >= sliceStart + sliceLength && !lastSlice))
            return -1;
        return std::min(offset - sliceStart, sliceLength - 1);
    };
    for (int32 i = 0; i < stagedMidiChangeCount; ++i)
    {
        const StagedChange& change = stagedMidiChanges[i];
        const int32 offset = sliceOffset(change.sampleOffset);
        int32 index = 0;
        if (offset < 0)
            continue;
        // Changes with the same id in one slice share one queue, with points in staging order.
        if (IParamValueQueue* queue = inputChanges.addParameterData(change.id, index))
            queue->addPoint(offset, change.value, index);
    }
    if (!inputEvents)
        return;
    // Each slice's event list holds only its own events.
    inputEvents->clear();
    const int32 count = stagedEvents->getEventCount();
    for (int32 i = 0; i < count; ++i)
    {
        Event* staged = stagedEvents->getEventByIndex(i);
        const int32 offset = staged ? sliceOffset(staged->sampleOffset) : -1;
        if (offset < 0)
            continue;
        // A copy, so the staged event keeps its block offset for the later slices.
        Event event = *staged;
        event.sampleOffset = offset;
        inputEvents->addEvent(event);
    }
}

// Each transport query that succeeds sets its validity flag. A failed query leaves its field at
// the default.
void AAXWrapper_Parameters::BuildProcessContext()
{
    // Reset, so flags from the previous block do not survive a query that now fails.
    processContext = ProcessContext{};
    processContext.sampleRate = sampleRate;

    double tempo = 0.0;
    if (transport->GetCurrentTempo(&tempo) == AAX_SUCCESS)
    {
        processContext.tempo = tempo;
        processContext.state |= ProcessContext::kTempoValid;
    }
    else
        processContext.tempo = 120.0;

    bool playing = false;
    if (transport->IsTransportPlaying(&playing) == AAX_SUCCESS && playing)
        processContext.state |= ProcessContext::kPlaying;

    int32_t numerator = 0;
    int32_t denominator = 0;
    if (transport->GetCurrentMeter(&numerator, &denominator) == AAX_SUCCESS)
    {
        processContext.state |= ProcessContext::kTimeSigValid;
        processContext.timeSigNumerator = numerator;
        processContext.timeSigDenominator = denominator;
    }

    int64_t ticks = 0;
    if (transport->GetCurrentTickPosition(&ticks) == AAX_SUCCESS)
    {
        processContext.state |= ProcessContext::kProjectTimeMusicValid;
        // Ticks become quarter notes: 3 × kTicksPerQuarterNote ticks gives 3.0.
        processContext.projectTimeMusic = static_cast<double>(ticks) / kTicksPerQuarterNote;
    }

    int64_t samplePosition = 0;
    if (transport->GetCurrentNativeSampleLocation(&samplePosition) != AAX_SUCCESS)
        samplePosition = 0;
    processContext.projectTimeSamples = samplePosition;

    bool looping = false;
    int64_t loopStart = 0;
    int64_t loopEnd = 0;
    if (transport->GetCurrentLoopPosition(&looping, &loopStart, &loopEnd) == AAX_SUCCESS)
    {
        processContext.state |= ProcessContext::kCycleValid;
        processContext.cycleStartMusic = static_cast<double>(loopStart) / kTicksPerQuarterNote;
        processContext.cycleEndMusic = static_cast<double>(loopEnd) / kTicksPerQuarterNote;
        // kCycleActive is set only when the loop query succeeded and the loop is on.
        if (looping)
            processContext.state |= ProcessContext::kCycleActive;
    }
}

// Decodes each packet by the high nibble of its status byte. Notes and poly pressure become staged
// VST3 events. Control change, channel pressure and pitch bend become parameter changes through
// the controller map.
void AAXWrapper_Parameters::TranslateMidiInput(AAX_IMIDINode* node)
{
    AAX_CMidiStream* stream = node ? node->GetNodeBuffer() : nullptr;
    if (!stream || !stream->mBuffer)
        return;
    const float perStep = 1.0f / 127.0f;
    for (uint32_t i = 0; i < stream->mBufferSize; ++i)
    {
        const AAX_CMidiPacket& packet = stream->mBuffer[i];
        // Clamped so a large timestamp stays a non-negative int32.
        const int32 offset = static_cast<int32>(std::min<uint32_t>(packet.mTimestamp, 0x7FFFFFFF));
        const uint8 status = packet.mData[0];
        const uint8 data1 = packet.mData[1];
        const uint8 data2 = packet.mData[2];
        const int16 channel = static_cast<int16>(status & 0x0F);

        Event event{};
        event.busIndex = 0;
        event.sampleOffset = offset;
        event.flags = packet.mIsImmediate ? Event::kIsLive : 0;
        switch (status & 0xF0)
        {
        case 0x90:
            // A note-on with velocity 0 counts as a note-off, following the MIDI convention.
            // Velocity 100 becomes 100/127 ≈ 0.787.
            if (data2 != 0)
            {
                event.type = Event::kNoteOnEvent;
                event.noteOn = {channel, static_cast<int16>(data1), 0.0f, data2 * perStep, 0, -1};
                stagedEvents->addEvent(event);
                break;
            }
            [[fallthrough]];
        case 0x80:
            event.type = Event::kNoteOffEvent;
            event.noteOff = {channel, static_cast<int16>(data1), 0.0f, -1, 0.0f};
            stagedEvents->addEvent(event);
            break;
        case 0xA0:
            event.type = Event::kPolyPressureEvent;
            event.polyPressure = {channel, static_cast<int16>(data1 & 0x7F), (data2 & 0x7F) * perStep, -1};
            stagedEvents->addEvent(event);
            break;
        case 0xB0:
            // Value 64 becomes 64/127 ≈ 0.504.
            if (data1 <= 127)
                StageMidiChange(channel, data1, static_cast<double>(data2 * perStep), offset);
            break;
        case 0xD0:
            StageMidiChange(channel, ControllerNumbers::kAfterTouch,
                            static_cast<double>((data1 & 0x7F) * perStep), offset);
            break;
        case 0xE0:
            // The value is 14 bits, with data2 high and data1 low. The centre 0x2000 = 8192 gives
            // 8192/16383 ≈ 0.50003.
            StageMidiChange(channel, ControllerNumbers::kPitchBend,
                            static_cast<double>(((data2 << 7) & 0x3FFF) | (data1 & 0x7F)) / 16383.0, offset);
            break;
        // Program change, system messages and data bytes without a status are ignored.
        default:
            break;
        }
    }
}

// Maps a channel and controller through that channel's table to a parameter id. A missing table,
// an unmapped controller (negative id) or a full staging array drops the change.
void AAXWrapper_Parameters::StageMidiChange(int32 channel, int32 controllerNumber, ParamValue value,
                                            int32 sampleOffset)
{
    const auto& table = midiControllerMap[static_cast<size_t>(channel)];
    if (!table || controllerNumber < 0 || controllerNumber >= kMidiControllers)
        return;
    const int32 id = table[controllerNumber].load(std::memory_order_relaxed);
    if (id < 0 || stagedMidiChangeCount >= kMaxStagedMidiChanges)
        return;
    // A change the controller cannot be told of is not given to the processor either, so the two agree.
    if (!midiToController.addChange(static_cast<ParamID>(id), value, sampleOffset))
        return;
    // Stored with its block offset; FillSliceInputs later rebases it to the slice.
    stagedMidiChanges[stagedMidiChangeCount++] = {static_cast<ParamID>(id), sampleOffset, value};
}

// Turns one slice's output events into AAX packets, adding the slice start back to each timestamp.
// SysEx goes out in 4-byte chunks, notes as 3-byte messages, and all other event types are
// skipped.
void AAXWrapper_Parameters::TranslateMidiOutput(AAX_IMIDINode* node, int32 sliceStart)
{
    if (!outputEvents)
        return;
    const int32 count = outputEvents->getEventCount();
    // With no node nothing is posted, but the list is still cleared at the end.
    for (int32 i = 0; node && i < count; ++i)
    {
        Event event{};
        if (outputEvents->getEvent(i, event) != kResultOk)
            break;
        AAX_CMidiPacket packet;
        // A negative sum is clamped to 0.
        packet.mTimestamp = static_cast<uint32_t>(std::max(event.sampleOffset + sliceStart, 0));
        if (event.type == Event::kDataEvent && event.data.type == DataEvent::kMidiSysEx)
        {
            // A 10-byte SysEx goes out as packets of 4, 4 and 2 bytes.
            for (uint32 sent = 0; event.data.bytes && sent < event.data.size; sent += 4)
            {
                packet.mLength = std::min<uint32>(4, event.data.size - sent);
                std::memcpy(packet.mData, event.data.bytes + sent, packet.mLength);
                packet.mIsImmediate = true;
                node->PostMIDIPacket(&packet);
            }
            continue;
        }
        const bool noteOn = event.type == Event::kNoteOnEvent;
        if (!noteOn && event.type != Event::kNoteOffEvent)
            continue;
        const int16 channel = noteOn ? event.noteOn.channel : event.noteOff.channel;
        const int16 pitch = noteOn ? event.noteOn.pitch : event.noteOff.pitch;
        const float velocity = noteOn ? event.noteOn.velocity : event.noteOff.velocity;
        const auto velocityByte =
            static_cast<uint8>(static_cast<int32>(velocity * 127.0f + 0.4999999f) & 0x7F);
        // A note-on whose velocity rounds to 0 is sent as 0x80, since 0x90 with 0 would also mean
        // note-off.
        const uint8 kind = (noteOn && velocityByte != 0) ? 0x90 : 0x80;
        packet.mLength = 3;
        packet.mData[0] = static_cast<uint8>(kind | (channel & 0x0F));
        packet.mData[1] = static_cast<uint8>(pitch & 0x7F);
        packet.mData[2] = velocityByte;
        packet.mData[3] = 0;
        packet.mIsImmediate = (event.flags & Event::kIsLive) != 0;
        node->PostMIDIPacket(&packet);
    }
    // Emptied, so the next slice's process call starts with an empty output list.
    outputEvents->clear();
}
