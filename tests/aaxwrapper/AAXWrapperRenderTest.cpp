/*
 * Tests the render path, in which the AAX render callback runs the VST3 processor directly on the
 * host's buffers. Long blocks are cut into slices of at most kMaxBlockSize, and queued host
 * changes go with the first slice. A ProcessContext is built from the host transport. MIDI packets
 * become VST3 events or mapped parameter changes, and the processor's MIDI output goes back to the
 * host as packets. The fixture processor records process calls, the last context, events and
 * changes for the assertions.
 */
#include "WrappedFixture.h"

#include "AAXWrapper_RenderContext.h"

#include "base/source/fobject.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <cstring>

using namespace aaxtest;
using Steinberg::Vst::Event;
using Steinberg::Vst::ProcessContext;

TEST(AAXWrapperRender, StereoAndMonoRunTheProductOnTheHostsBuffers)
{
    for (int channels : {1, 2})
    {
        WrappedFixture fixture(channels);
        fixture.render(256);
        // The fixture product writes half of each input: 0.25 becomes 0.125 and 0.5 becomes 0.25.
        EXPECT_FLOAT_EQ(fixture.outputs[0][0], 0.125f) << channels;
        EXPECT_FLOAT_EQ(fixture.outputs[0][255], 0.125f) << channels;
        // render pre-fills the outputs with -9, so that value past the frame count shows nothing
        // was written beyond the block.
        EXPECT_FLOAT_EQ(fixture.outputs[0][256], -9.0f) << "past the block " << channels;
        // Mono: the stem has one channel, so the host's second output array entry is never touched.
        EXPECT_FLOAT_EQ(fixture.outputs[1][0], channels == 2 ? 0.25f : -9.0f) << channels;
    }
}

TEST(AAXWrapperRender, ProcessingStartsOnceBeforeTheFirstBlock)
{
    WrappedFixture fixture;
    // Construction alone does not start processing. setProcessing happens once, just before the
    // first block, and never again.
    EXPECT_EQ(fixture.processor->observed.setProcessingCalls.load(), 0);
    for (int block = 0; block < 10; ++block)
        fixture.render(128);
    EXPECT_EQ(fixture.processor->observed.setProcessingCalls.load(), 1);
    EXPECT_EQ(fixture.processor->observed.processCalls.load(), 10);
}

TEST(AAXWrapperRender, ALongBlockGoesInSlicesWithTheHostChangesInTheFirst)
{
    WrappedFixture fixture;
    fixture.instance->setParameter("2", 1.0);
    fixture.render(2500);
    // A later test offsets a note at 1500 by 1024 inside its block, which puts the slice size at
    // 1024. So 2500 frames run as 1024 + 1024 + 452, which is three process calls.
    EXPECT_EQ(fixture.processor->observed.processCalls.load(), 3);
    EXPECT_EQ(fixture.processor->observed.longestBlock.load(), AAXWrapper_Parameters::kMaxBlockSize);
    // lastChanges shows only the last slice, and the change was already delivered with the first
    // one.
    EXPECT_TRUE(fixture.lastChanges().empty()) << "the change went with the first slice";
    EXPECT_DOUBLE_EQ(fixture.processor->GetParam(2)->GetValue(), 16.0);
    // Samples on each side of both slice boundaries, and the final frame, all hold output.
    for (size_t s : {0u, 1023u, 1024u, 2047u, 2048u, 2499u})
        EXPECT_FLOAT_EQ(fixture.outputs[1][s], 0.25f) << s;
    EXPECT_FLOAT_EQ(fixture.outputs[1][2500], -9.0f);
}

TEST(AAXWrapperRender, ABlockOfNoSamplesDoesNothingAndKeepsTheChangesQueued)
{
    WrappedFixture fixture;
    fixture.instance->setParameter("2", 1.0);
    // Zero and negative frame counts return before processing: the output keeps its -9 fill and
    // the queued change stays for the 16-frame block.
    for (int frames : {0, -5})
    {
        fixture.render(frames);
        EXPECT_EQ(fixture.processor->observed.processCalls.load(), 0) << frames;
        EXPECT_FLOAT_EQ(fixture.outputs[0][0], -9.0f);
    }
    fixture.render(16);
    EXPECT_EQ(fixture.lastChanges().size(), 1u);
}

TEST(AAXWrapperRender, TheContextFollowsTheTransport)
{
    WrappedFixture fixture;
    auto& transport = fixture.instance->transport();

    fixture.render(64);
    ASSERT_TRUE(fixture.processor->observed.hadContext.load());
    ProcessContext context = fixture.processor->observed.lastContext;
    EXPECT_DOUBLE_EQ(context.tempo, 120.0);
    // With no transport data yet, the tempo is 120, but kTempoValid is not set, so the processor
    // must not rely on it.
    EXPECT_EQ(context.state & ProcessContext::kTempoValid, 0u);
    EXPECT_DOUBLE_EQ(context.sampleRate, 48000.0);

    transport.tempo = 90.0;
    transport.playing = true;
    transport.meter = {{3, 4}};
    // In these values a quarter note is 960000 ticks. A position of 2 * 960000 gives
    // projectTimeMusic 2.0, and a loop from 960000 to 4 * 960000 gives a cycle from 1.0 to 4.0.
    transport.tickPosition = 2 * 960000;
    transport.samplePosition = 96000;
    transport.loop = {{true, 960000, 4 * 960000}};
    fixture.render(64);
    context = fixture.processor->observed.lastContext;
    EXPECT_DOUBLE_EQ(context.tempo, 90.0);
    const Steinberg::uint32 expected =
        ProcessContext::kTempoValid | ProcessContext::kPlaying | ProcessContext::kTimeSigValid |
        ProcessContext::kProjectTimeMusicValid | ProcessContext::kCycleValid | ProcessContext::kCycleActive;
    EXPECT_EQ(context.state, expected);
    EXPECT_EQ(context.timeSigNumerator, 3);
    EXPECT_DOUBLE_EQ(context.projectTimeMusic, 2.0);
    EXPECT_EQ(context.projectTimeSamples, 96000);
    EXPECT_DOUBLE_EQ(context.cycleStartMusic, 1.0);
    EXPECT_DOUBLE_EQ(context.cycleEndMusic, 4.0);

    // Without a transport the block still renders. The processor simply gets no ProcessContext.
    fixture.instance->setTransportAvailable(false);
    fixture.render(64);
    EXPECT_FALSE(fixture.processor->observed.hadContext.load());
    EXPECT_FLOAT_EQ(fixture.outputs[0][0], 0.125f);
}

TEST(AAXWrapperRender, ResetFieldDataStoresTheWrapperOnlyInItsField)
{
    WrappedFixture fixture;
    unsigned char data[8];
    std::memset(data, 0xAA, sizeof data);
    // The kWrapper field receives the wrapper's own pointer.
    fixture.instance->effect().ResetFieldData(AAXWrapper_RenderContext::kWrapper, data, sizeof data);
    AAXWrapper_Parameters* stored = nullptr;
    std::memcpy(&stored, data, sizeof stored);
    EXPECT_EQ(stored, fixture.wrapper);

    std::memset(data, 0xAA, sizeof data);
    // Any other field is zeroed for exactly the size given: 4 bytes cleared and byte 4 left
    // untouched.
    fixture.instance->effect().ResetFieldData(8, data, 4);
    EXPECT_EQ(data[0] | data[1] | data[2] | data[3], 0);
    EXPECT_EQ(data[4], 0xAA);

    // A context whose wrapper field holds null is skipped.
    AAXWrapper_Parameters* none = nullptr;
    void* fields[AAXWrapper_RenderContext::kFieldCount] = {};
    fields[AAXWrapper_RenderContext::kWrapper] = &none;
    void* context = fields;
    // The range covers one context. Its wrapper field points to null, so the context is skipped
    // and nothing is processed.
    AAXWrapper_Parameters::StaticRenderAudio(&context, &context + 1);
    EXPECT_EQ(fixture.processor->observed.processCalls.load(), 0);
}

namespace
{
// Builds an AAX MIDI packet. The bytes are copied without a bound check, so the list must fit in
// mData.
AAX_CMidiPacket Packet(uint32_t timestamp, std::initializer_list<unsigned char> bytes, bool immediate = false)
{
    AAX_CMidiPacket packet;
    packet.mTimestamp = timestamp;
    packet.mLength = static_cast<uint32_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), packet.mData);
    packet.mIsImmediate = immediate;
    return packet;
}
} // namespace

TEST(AAXWrapperRender, MidiInBecomesEventsAndMappedParameterChanges)
{
    WrappedFixture fixture(2, true);
    auto& incoming = fixture.instance->midiInput().incoming;
    // The packets are a note-on with velocity 0, a note-on on channel 1 sent immediately, poly
    // pressure, CC 1, CC 7, pitch bend and channel pressure.
    incoming = {Packet(3, {0x90, 60, 0}), Packet(4, {0x91, 62, 64}, true), Packet(5, {0xA0, 61, 127}),
                Packet(6, {0xB0, 1, 64}), Packet(7, {0xB0, 7, 100}),       Packet(8, {0xE0, 0x00, 0x40}),
                Packet(9, {0xD0, 127})};
    fixture.render(64);

    const auto& observed = fixture.processor->observed;
    ASSERT_EQ(observed.eventCount, 3);
    EXPECT_EQ(observed.events[0].type, Event::kNoteOffEvent);
    EXPECT_EQ(observed.events[0].sampleOffset, 3);
    // A note-on with velocity 0 turns into a note-off with velocity 0, placed at the packet's
    // timestamp.
    EXPECT_EQ(observed.events[0].noteOff.velocity, 0.0f);
    EXPECT_EQ(observed.events[1].type, Event::kNoteOnEvent);
    EXPECT_EQ(observed.events[1].noteOn.channel, 1);
    // Velocity is scaled by 1/127, so 64 becomes about 0.504. The immediate flag becomes kIsLive.
    EXPECT_EQ(observed.events[1].noteOn.velocity, 64 * (1.0f / 127.0f));
    EXPECT_EQ(observed.events[1].flags & Event::kIsLive, Event::kIsLive);
    EXPECT_EQ(observed.events[2].type, Event::kPolyPressureEvent);

    // Controller 7 has no assignment and changes nothing.
    const auto changes = fixture.lastChanges();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].id, static_cast<Steinberg::uint32>(aaxfixture::kModulationParam));
    // The CC 1 packet at timestamp 6 becomes a modulation change at offset 6.
    EXPECT_EQ(changes[0].offset, 6);
    EXPECT_DOUBLE_EQ(changes[0].value, static_cast<double>(64 * (1.0f / 127.0f)));
    EXPECT_EQ(changes[1].id, static_cast<Steinberg::uint32>(aaxfixture::kPitchBendParam));
    // The data bytes 0x00 and 0x40 combine into the 14-bit value 0x40 << 7 = 8192, divided by
    // 16383.
    EXPECT_DOUBLE_EQ(changes[1].value, 8192.0 / 16383.0);
    EXPECT_EQ(changes[2].id, static_cast<Steinberg::uint32>(aaxfixture::kPressureParam));
    EXPECT_DOUBLE_EQ(changes[2].value, static_cast<double>(127 * (1.0f / 127.0f)));

    // The controller hears of them on the next tick.
    fixture.controller->received.clear();
    fixture.tick();
    // All three mapped changes reach the controller on the tick, in the order they arrived.
    ASSERT_EQ(fixture.controller->received.size(), 3u);
    EXPECT_EQ(fixture.controller->received[1].first,
              static_cast<Steinberg::uint32>(aaxfixture::kPitchBendParam));
    EXPECT_DOUBLE_EQ(fixture.controller->received[1].second, 8192.0 / 16383.0);
}

TEST(AAXWrapperRender, MidiInOfALongBlockGoesToTheSliceItFallsIn)
{
    WrappedFixture fixture(2, true);
    fixture.instance->midiInput().incoming = {Packet(1500, {0x90, 60, 100})};
    fixture.render(2048);
    const auto& observed = fixture.processor->observed;
    ASSERT_EQ(observed.eventCount, 1) << "the last slice holds it";
    // 1500 falls in the second 1024-sample slice, so the event's offset there is 1500 - 1024 =
    // 476.
    EXPECT_EQ(observed.events[0].sampleOffset, 1500 - 1024);
}

namespace
{
// Sends the processor a host message with the bytes as the binary "data" attribute and 2 as the
// "offset" attribute, then drops this function's own reference.
void SendToProcessor(aaxfixture::FixtureProcessor& processor, const char* id, const void* bytes,
                     Steinberg::uint32 size)
{
    auto* message = new Steinberg::Vst::HostMessage;
    message->setMessageID(id);
    message->getAttributes()->setBinary("data", bytes, size);
    message->getAttributes()->setInt("offset", 2);
    processor.notify(message);
    message->release();
}
} // namespace

TEST(AAXWrapperRender, MidiOutBecomesPackets)
{
    WrappedFixture fixture(2, true);
    // Notes from the controller pass through the processor to its output.
    IMidiMsg quiet;
    quiet.offset = 5;
    quiet.status = 0x92;
    quiet.data1 = 64;
    quiet.data2 = 0;
    SendToProcessor(*fixture.processor, "MidiMsg", &quiet, sizeof quiet);
    fixture.instance->midiInput().incoming = {Packet(3, {0x90, 60, 127}, true)};
    const unsigned char sysEx[10] = {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7};
    SendToProcessor(*fixture.processor, "SysEx", sysEx, sizeof sysEx);
    fixture.render(64);

    const auto& posted = fixture.instance->midiOutput().posted;
    // The five packets come from one input note-on, the note message sent by the controller, and a
    // 10-byte SysEx.
    ASSERT_EQ(posted.size(), 5u);
    EXPECT_EQ(posted[0].mData[0], 0x90);
    EXPECT_EQ(posted[0].mData[2], 127);
    EXPECT_EQ(posted[0].mTimestamp, 3u);
    // A note-on whose velocity rounds to 0 leaves as a note-off.
    EXPECT_EQ(posted[1].mData[0], 0x82);
    EXPECT_EQ(posted[1].mData[2], 0);
    EXPECT_EQ(posted[1].mTimestamp, 5u);
    // The 10 SysEx bytes leave in packets of 4, 4 and 2, and the last one ends with the 0xF7
    // terminator.
    EXPECT_EQ(posted[2].mLength, 4u);
    EXPECT_EQ(posted[3].mLength, 4u);
    EXPECT_EQ(posted[4].mLength, 2u);
    EXPECT_EQ(posted[4].mData[1], 0xF7);
    EXPECT_TRUE(posted[2].mIsImmediate);
}
