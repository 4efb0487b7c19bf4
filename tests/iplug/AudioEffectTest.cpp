/*
 * Checks the AudioEffect base through an effect with a stereo input, a stereo main output, a mono
 * aux output and one event input. The tests cover bus counts and info, arrangements, processing
 * defaults, interface queries and terminate. Each test holds its effect with IPtr and owned(),
 * which adopts the constructor's reference so the effect is freed at scope end.
 */
#include "vst3/AudioEffect.h"

#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Outputs are indexed in the order they are added, so output 1 is the mono aux bus with flags 0.
struct StereoEffect : AudioEffect
{
    StereoEffect()
    {
        addAudioInput(u"In", SpeakerArr::kStereo);
        addAudioOutput(u"Out", SpeakerArr::kStereo);
        addAudioOutput(u"Aux", SpeakerArr::kMono, kAux, 0);
        addEventInput(u"MIDI In");
    }
    // Exposes the protected processSetup so tests can read the values the base stores.
    const ProcessSetup& setup() const { return processSetup; }
};
} // namespace

TEST(AudioEffectTest, BusesAreListedWithTheirInfo)
{
    IPtr<StereoEffect> effect = owned(new StereoEffect);
    EXPECT_EQ(effect->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(effect->getBusCount(kAudio, kOutput), 2);
    EXPECT_EQ(effect->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(effect->getBusCount(kEvent, kOutput), 0);

    // Zeroed first so the name and flags come only from getBusInfo.
    BusInfo info{};
    ASSERT_EQ(effect->getBusInfo(kAudio, kOutput, 1, info), kResultTrue);
    EXPECT_EQ(info.channelCount, 1);
    EXPECT_EQ(info.busType, kAux);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.name)), u"Aux");

    ASSERT_EQ(effect->getBusInfo(kEvent, kInput, 0, info), kResultTrue);
    // The event bus was added with only a name, yet it reports the default channel count and the
    // default-active flag.
    EXPECT_EQ(info.channelCount, AudioEffect::kDefaultEventChannels);
    EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));

    // As with the SDK's buses, the host switches them on.
    EXPECT_FALSE(effect->getAudioInput(0)->isActive());
    // An index one past the end and a negative index both give null rather than a bus.
    EXPECT_EQ(effect->getAudioInput(1), nullptr);
    EXPECT_EQ(effect->getAudioOutput(-1), nullptr);
    EXPECT_NE(effect->getEventInput(0), nullptr);
    EXPECT_EQ(effect->getEventOutput(0), nullptr);
}

TEST(AudioEffectTest, BusArrangements)
{
    IPtr<StereoEffect> effect = owned(new StereoEffect);
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(effect->getBusArrangement(kOutput, 1, arrangement), kResultTrue);
    EXPECT_EQ(arrangement, SpeakerArr::kMono);
    // There is only one input bus, so index 1 is refused, as is any negative index.
    EXPECT_EQ(effect->getBusArrangement(kInput, 1, arrangement), kResultFalse);
    EXPECT_EQ(effect->getBusArrangement(kOutput, -1, arrangement), kResultFalse);

    SpeakerArrangement in[] = {SpeakerArr::kMono};
    SpeakerArrangement out[] = {SpeakerArr::kMono, SpeakerArr::kStereo};
    EXPECT_EQ(effect->setBusArrangements(in, 1, out, 1), kResultFalse); // must name every bus
    // The refused call leaves the input at its original stereo arrangement.
    EXPECT_EQ(effect->getBusArrangement(kInput, 0, arrangement), kResultTrue);
    EXPECT_EQ(arrangement, SpeakerArr::kStereo);

    // Once every bus is named, the new arrangements are stored: the input becomes mono and output
    // 1 becomes stereo.
    EXPECT_EQ(effect->setBusArrangements(in, 1, out, 2), kResultTrue);
    effect->getBusArrangement(kInput, 0, arrangement);
    EXPECT_EQ(arrangement, SpeakerArr::kMono);
    effect->getBusArrangement(kOutput, 1, arrangement);
    EXPECT_EQ(arrangement, SpeakerArr::kStereo);
}

TEST(AudioEffectTest, ProcessorDefaults)
{
    IPtr<StereoEffect> effect = owned(new StereoEffect);
    // Only 32-bit samples are accepted.
    EXPECT_EQ(effect->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(effect->canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(effect->getLatencySamples(), 0u);
    EXPECT_EQ(effect->getTailSamples(), 0u);
    EXPECT_EQ(effect->setProcessing(true), kNotImplemented);
    EXPECT_EQ(effect->setup().processMode, kRealtime);
    EXPECT_EQ(effect->setup().symbolicSampleSize, kSample32);
    EXPECT_EQ(effect->setup().maxSamplesPerBlock, 1024);
    EXPECT_EQ(effect->setup().sampleRate, 44100.0);

    // The fields are processMode, symbolicSampleSize, maxSamplesPerBlock and sampleRate. The
    // 64-bit setup is refused, and the 32-bit one replaces the stored block size and rate.
    ProcessSetup doubles{kOffline, kSample64, 512, 48000.0};
    EXPECT_EQ(effect->setupProcessing(doubles), kResultFalse);
    ProcessSetup floats{kOffline, kSample32, 512, 48000.0};
    EXPECT_EQ(effect->setupProcessing(floats), kResultOk);
    EXPECT_EQ(effect->setup().maxSamplesPerBlock, 512);
    EXPECT_EQ(effect->setup().sampleRate, 48000.0);
}

TEST(AudioEffectTest, AnswersProcessorAndComponentInterfaces)
{
    IPtr<StereoEffect> effect = owned(new StereoEffect);
    // Each query starts from a pointer to one interface and asks for another, so the effect must
    // answer across all of them.
    FUnknownPtr<IAudioProcessor> processor(static_cast<IComponent*>(effect.get()));
    FUnknownPtr<IComponent> component(static_cast<IAudioProcessor*>(effect.get()));
    FUnknownPtr<IConnectionPoint> connection(static_cast<IAudioProcessor*>(effect.get()));
    EXPECT_TRUE(processor);
    EXPECT_TRUE(component);
    EXPECT_TRUE(connection);
}

TEST(AudioEffectTest, TerminateRemovesTheBuses)
{
    IPtr<StereoEffect> effect = owned(new StereoEffect);
    // The host context is null here; the test only needs terminate to run after initialize and
    // empty both audio bus lists.
    ASSERT_EQ(effect->initialize(nullptr), kResultOk);
    EXPECT_EQ(effect->terminate(), kResultOk);
    EXPECT_EQ(effect->getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(effect->getBusCount(kAudio, kOutput), 0);
}
