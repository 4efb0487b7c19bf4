#pragma once
// A small product on the framework, hosted by the AAX wrapper in the tests: thirteen parameters like
// the EQ's, a processor that halves its input (so a processed block can be told from a bypassed one),
// and a MIDI variant with event buses, a few assigned MIDI controllers and MIDI passed through.

#include "IPlugController.h"
#include "IPlugProcessor.h"

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <atomic>

namespace aaxfixture
{
constexpr int kNumParams = 13;
constexpr int32_t kUniqueId = 0x61667854; // 'afxT'
const Steinberg::FUID kProcessorUid(0x61667831, 0x00000001, 0x5152444C, 0x61667854);
const Steinberg::FUID kControllerUid(0x61667832, 0x00000002, 0x5152444C, 0x61667854);
const Steinberg::FUID kMidiProcessorUid(0x61667833, 0x00000003, 0x5152444C, 0x61667854);
const Steinberg::FUID kMidiControllerUid(0x61667834, 0x00000004, 0x5152444C, 0x61667854);
// The editor variant: the plain processor with a controller that has an editor (FixtureEditor.h).
const Steinberg::FUID kEditorProcessorUid(0x61667836, 0x00000006, 0x5152444C, 0x61667854);
const Steinberg::FUID kEditorControllerUid(0x61667837, 0x00000007, 0x5152444C, 0x61667854);
// A class whose processor is also its controller; the wrapper refuses to host it.
const Steinberg::FUID kCombinedUid(0x61667835, 0x00000005, 0x5152444C, 0x61667854);

// The MIDI variant's assignments on channel 1: modulation wheel to parameter 2, channel pressure to 3,
// pitch bend to 4; every other controller is unassigned.
constexpr int kModulationParam = 2;
constexpr int kPressureParam = 3;
constexpr int kPitchBendParam = 4;

class FixtureProcessor : public IPlugProcessor<double>
{
public:
    explicit FixtureProcessor(bool midi);
    // The plain processor naming another controller class.
    explicit FixtureProcessor(const Steinberg::FUID& controllerUid);
    ~FixtureProcessor() override;

    void ProcessDoubleReplacing(double** inputs, double** outputs, int32 nFrames) override;
    void OnParamChange(int32_t paramIdx, int32_t sampleOffset) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;

    // What the tests look at, written on the audio thread.
    struct Observed
    {
        std::atomic<int> setProcessingCalls{0};
        std::atomic<int> processCalls{0};
        std::atomic<int> longestBlock{0};
        std::atomic<bool> hadContext{false};
        Steinberg::Vst::ProcessContext lastContext{};
        // The last block's parameter changes (first 32 points) and events (first 32).
        struct Change
        {
            Steinberg::Vst::ParamID id;
            Steinberg::int32 offset;
            double value;
        };
        Change changes[32];
        int changeCount = 0;
        Steinberg::Vst::Event events[32];
        int eventCount = 0;
    };
    Observed observed;

    // The most recent instance made by the factory, for tests that link the product.
    static std::atomic<FixtureProcessor*> latest;
};

class FixtureController : public IPlugController
{
public:
    explicit FixtureController(bool midi);
    ~FixtureController() override;

    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex,
                                                              Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                              Steinberg::Vst::ParamID& id) override;
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) override;

    // Every setParamNormalized, in order (main thread).
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> received;

    static std::atomic<FixtureController*> latest;
};

// A processor that also answers IEditController.
class CombinedProcessor : public FixtureProcessor, public Steinberg::Vst::IEditController
{
public:
    CombinedProcessor() : FixtureProcessor(false) {}
    // IEditController: never reached, the wrapper refuses the object first.
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream*) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* s) override
    {
        return FixtureProcessor::setState(s);
    }
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* s) override
    {
        return FixtureProcessor::getState(s);
    }
    Steinberg::int32 PLUGIN_API getParameterCount() override { return 0; }
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32, Steinberg::Vst::ParameterInfo&) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue,
                                                        Steinberg::Vst::String128) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID, Steinberg::Vst::TChar*,
                                                        Steinberg::Vst::ParamValue&) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID,
                                                                 Steinberg::Vst::ParamValue v) override
    {
        return v;
    }
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID,
                                                                 Steinberg::Vst::ParamValue v) override
    {
        return v;
    }
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID) override { return 0.0; }
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID,
                                                     Steinberg::Vst::ParamValue) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler*) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString) override { return nullptr; }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Vst::IEditController::iid))
        {
            addRef();
            *obj = static_cast<Steinberg::Vst::IEditController*>(this);
            return Steinberg::kResultOk;
        }
        return FixtureProcessor::queryInterface(iid, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return FixtureProcessor::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return FixtureProcessor::release(); }
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override
    {
        return FixtureProcessor::initialize(context);
    }
    Steinberg::tresult PLUGIN_API terminate() override { return FixtureProcessor::terminate(); }
};

// The thirteen parameters, on either side.
void DefineParams(IPlugBase& plug);

// How many fixture processors and controllers are alive (to find leaks on the failure paths).
int LiveObjects();
} // namespace aaxfixture
