/*
 * Runs the wrapper's own description code to fill a RecordingCollection, and can swap in a
 * different create procedure for the effect parameters. It then instantiates the mono or stereo
 * component through AAXHostInstance. The wrapper is recovered from the instance with dynamic_cast.
 * The processor and controller come from the FixtureProcessor::latest and
 * FixtureController::latest pointers, so they are whichever objects were created last. render,
 * tick and lastChanges drive blocks, timers and inspection.
 */
#pragma once
// The fixture product registered and instantiated in-process through the wrapper's own description, as
// the test host does with a loaded module, with its processor and controller at hand.

#include "AAXHostInstance.h"
#include "FixtureProduct.h"
#include "RecordingCollection.h"

#include "AAXWrapper_Description.h"
#include "AAXWrapper_Parameters.h"

#include "AAX_IEffectDescriptor.h"

#include "vst3/CPluginFactory.h"
#include "vst3/ModuleEntry.h"
#include "vst3/TimerRunLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace aaxtest
{
using ardix::aaxhost::AAXHostInstance;
using ardix::aaxhost::RecordingCollection;

// A create procedure for the effect parameters that wraps the MIDI fixture processor class under
// the "afxM" product id.
inline AAX_IEffectParameters* CreateMidiFixture()
{
    return AAXWrapper_CreateEffectParameters(GetPluginFactory(), aaxfixture::kMidiProcessorUid,
                                             AAX_FourCharCode("afxM"));
}

// A factory of the fixture's plain processor and a controller of the test's own making.
inline Steinberg::IPluginFactory*
FactoryWithController(Steinberg::CPluginFactory::CreateFunction makeController)
{
    auto* factory = new Steinberg::CPluginFactory(Steinberg::PFactoryInfo("Quorindal", "", "", 0));
    Steinberg::TUID cid;
    aaxfixture::kProcessorUid.toTUID(cid);
    Steinberg::PClassInfo2 processor(cid, 1, kVstAudioEffectClass, "P", 0, "Fx", nullptr, "1.1", "VST 3.6.5");
    // The cast chooses one IAudioProcessor path to FUnknown. The processor inherits several
    // interfaces, and a direct conversion would be ambiguous.
    factory->registerClass(
        &processor,
        [](void*) -> Steinberg::FUnknown*
        { return static_cast<Steinberg::Vst::IAudioProcessor*>(new aaxfixture::FixtureProcessor(false)); });
    aaxfixture::kControllerUid.toTUID(cid);
    Steinberg::PClassInfo2 controller(cid, 1, kVstComponentControllerClass, "C", 0, "", nullptr, "1.1",
                                      "VST 3.6.5");
    factory->registerClass(&controller, makeController);
    return factory;
}

// Takes the default effect values and switches them to the MIDI processor class and product id,
// with MIDI nodes requested.
inline AAXWrapper_EffectValues MidiValues()
{
    AAXWrapper_EffectValues values = AAXWrapper_GetEffectValues();
    values.processorClass = aaxfixture::kMidiProcessorUid;
    values.productId = AAX_FourCharCode("afxM");
    values.wantsMidiNodes = true;
    return values;
}

struct WrappedFixture
{
    // create, when given, stands in for the effect's own creation procedure.
    explicit WrappedFixture(int channels = 2, bool midi = false, float sampleRate = 48000.0f,
                            AAX_CCreateEffectParametersProc create = nullptr)
    {
        const AAXWrapper_EffectValues values = midi ? MidiValues() : AAXWrapper_GetEffectValues();
        EXPECT_EQ(GetEffectDescriptions(&collection, values), AAX_SUCCESS);
        auto& effect = *collection.descriptors.front();
        if (midi && !create)
            create = &CreateMidiFixture;
        if (create)
        {
            // Every Create_EffectParameters procedure in the recorded descriptor is redirected
            // before the instance is created, since creation reads it.
            for (auto& procedure : effect.procedures)
                if (procedure.first == kAAX_ProcPtrID_Create_EffectParameters)
                    procedure.second = reinterpret_cast<void*>(create);
        }
        // Component 0 serves one channel. Any other count picks component 1.
        const auto& component = *effect.components[channels == 1 ? 0 : 1];
        std::string error;
        instance = AAXHostInstance::create(effect, component, sampleRate, error);
        EXPECT_TRUE(instance) << error;
        wrapper = dynamic_cast<AAXWrapper_Parameters*>(&instance->effect());
        // These pointers are only valid because AAXHostInstance::create has just built the
        // processor and controller.
        processor = aaxfixture::FixtureProcessor::latest.load();
        controller = aaxfixture::FixtureController::latest.load();
        inputs.assign(static_cast<size_t>(channels), std::vector<float>(kMaxFrames, 0.0f));
        // There are always two output arrays, so mono tests can check that the second one is left
        // untouched.
        outputs.assign(2, std::vector<float>(kMaxFrames, 0.0f));
    }

    // One render call; input channel c holds (c + 1) * 0.25.
    void render(int32_t frames)
    {
        std::vector<float*> in;
        std::vector<float*> out;
        for (size_t c = 0; c < inputs.size(); ++c)
        {
            // Channel c gets 0.25 * (c + 1), that is 0.25 for channel 0 and 0.5 for channel 1.
            std::fill(inputs[c].begin(), inputs[c].end(), 0.25f * static_cast<float>(c + 1));
            in.push_back(inputs[c].data());
        }
        for (auto& channel : outputs)
        {
            // The -9 fill marks samples the render never wrote.
            std::fill(channel.begin(), channel.end(), -9.0f);
            out.push_back(channel.data());
        }
        // frames must not exceed kMaxFrames, the length of every buffer.
        instance->render(in.data(), out.data(), frames);
    }

    void tick(uint32_t milliseconds = AAXWrapper_Parameters::kTimerIntervalMs)
    {
        // Advances the timer run loop's clock by this many milliseconds. The tests use the default
        // kTimerIntervalMs when they expect timer-driven work to reach the controller.
        Steinberg::TimerRunLoop::current().advance(milliseconds);
    }

    std::vector<aaxfixture::FixtureProcessor::Observed::Change> lastChanges() const
    {
        // Copies the first changeCount entries of the processor's record, which are the changes of
        // the last process call only.
        return {processor->observed.changes, processor->observed.changes + processor->observed.changeCount};
    }

    static constexpr size_t kMaxFrames = 4096;
    RecordingCollection collection;
    std::unique_ptr<AAXHostInstance> instance;
    AAXWrapper_Parameters* wrapper = nullptr;
    aaxfixture::FixtureProcessor* processor = nullptr;
    aaxfixture::FixtureController* controller = nullptr;
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;
};
} // namespace aaxtest
