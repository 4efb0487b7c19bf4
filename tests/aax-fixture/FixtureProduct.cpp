/*
 * Builds the fixture's VST3 side: the shared parameter layout, a processor that halves audio and
 * records what each block brought, a controller that logs every normalised value it is given, and
 * the factory that exports seven classes. Each factory creation function stores the new object in
 * its class's latest pointer, and a destructor clears that pointer only if it still names the
 * dying object. Constructors and destructors of both classes move one live-object counter, so
 * tests can check that failure paths release what they made. GetPluginFactory builds the factory
 * once and hands out extra references on later calls.
 */
#include "FixtureProduct.h"

#include "FixtureEditor.h"

#include "FactoryInfo.h"

#include "vst3/CPluginFactory.h"
#include "vst3/ModuleEntry.h"

#include <algorithm>
#include <mutex>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace aaxfixture
{
namespace
{
// Each constructor below adds one and each destructor takes one away; LiveObjects only reads it.
std::atomic<int> liveObjects{0};
} // namespace

// The order matters: the Band loop runs before index 5 is redefined, so the later InitDouble wins.
void DefineParams(IPlugBase& plug)
{
    plug.GetParam(0)->InitDouble("HiPassFreq", 20.0, 20.0, 330.0, 0.1, "Hz");
    plug.GetParam(1)->InitDouble("LowShelfFreq", 120.0, 33.0, 270.0, 0.1, "Hz");
    // With thirteen parameters this covers indices 2 to 11; normalised 0.75 on one of them is -16
    // + 0.75 * 32 = 8.0 dB.
    for (int i = 2; i < plug.NParams() - 1; ++i)
        plug.GetParam(i)->InitDouble("Band", 0.0, -16.0, 16.0, 0.1, "dB");
    plug.GetParam(5)->InitDouble("LowMidQ", 2.333, 0.667, 4.0, 0.001, "");
    // The last index, 12 here, is the gain; normalised 0.5 is 0 dB, midway through -18 .. 18.
    plug.GetParam(plug.NParams() - 1)->InitDouble("Gain", 0.0, -18.0, 18.0, 0.1, "dB");
}

// Both stay null until a factory creation function stores an instance.
std::atomic<FixtureProcessor*> FixtureProcessor::latest{nullptr};
std::atomic<FixtureController*> FixtureController::latest{nullptr};

int LiveObjects()
{
    return liveObjects.load();
}

// The flag picks the matching controller class and turns on both MIDI buses, so the MIDI variant
// can pass events through.
FixtureProcessor::FixtureProcessor(bool midi)
    : IPlugProcessor<double>(midi ? kMidiControllerUid : kControllerUid, kNumParams, kUniqueId)
{
    hasMidiIn = midi;
    hasMidiOut = midi;
    DefineParams(*this);
    ++liveObjects;
}

// Used by the editor variant; it does not set the MIDI flags.
FixtureProcessor::FixtureProcessor(const FUID& controllerUid)
    : IPlugProcessor<double>(controllerUid, kNumParams, kUniqueId)
{
    DefineParams(*this);
    ++liveObjects;
}

FixtureProcessor::~FixtureProcessor()
{
    // compare_exchange_strong needs its expected value as an lvalue; the swap to null happens only
    // if latest still points here, so a newer instance's pointer survives an older one's
    // destruction.
    FixtureProcessor* self = this;
    latest.compare_exchange_strong(self, nullptr);
    --liveObjects;
}

// Each output channel takes the input channel of the same index at half level, e.g. 0.5 in gives
// 0.25 out; it reads as many input channels as there are outputs.
void FixtureProcessor::ProcessDoubleReplacing(double** inputs, double** outputs, int32 nFrames)
{
    for (int32 c = 0; c < NOutChannels(); ++c)
        for (int32 s = 0; s < nFrames; ++s)
            outputs[c][s] = 0.5 * inputs[c][s];
}

// Parameters have no effect on the sound, so changes need no handling.
void FixtureProcessor::OnParamChange(int32_t, int32_t) {}

tresult PLUGIN_API FixtureProcessor::setProcessing(TBool state)
{
    // Only calls that start processing are counted; stopping leaves the count as it was.
    if (state)
        ++observed.setProcessingCalls;
    return IPlugProcessor<double>::setProcessing(state);
}

tresult PLUGIN_API FixtureProcessor::process(ProcessData& data)
{
    // Everything is recorded before the base class sees the block.
    ++observed.processCalls;
    // The load and store are separate steps, so this running maximum depends on the audio thread
    // being its only writer.
    observed.longestBlock.store(std::max(observed.longestBlock.load(), data.numSamples));
    observed.hadContext.store(data.processContext != nullptr);
    if (data.processContext)
        observed.lastContext = *data.processContext;
    // The change and event arrays are reset per block, so they always describe the latest block
    // only.
    observed.changeCount = 0;
    if (IParameterChanges* changes = data.inputParameterChanges)
    {
        for (int32 q = 0; q < changes->getParameterCount(); ++q)
        {
            IParamValueQueue* queue = changes->getParameterData(q);
            // A null queue is skipped, and the cap of 32 counts points across all queues, not per
            // queue.
            for (int32 p = 0; queue && p < queue->getPointCount() && observed.changeCount < 32; ++p)
            {
                Observed::Change& change = observed.changes[observed.changeCount++];
                change.id = queue->getParameterId();
                queue->getPoint(p, change.offset, change.value);
            }
        }
    }
    observed.eventCount = 0;
    if (IEventList* events = data.inputEvents)
    {
        // Events beyond the first 32 are not recorded.
        for (int32 e = 0; e < events->getEventCount() && observed.eventCount < 32; ++e)
            events->getEvent(e, observed.events[observed.eventCount++]);
    }
    return IPlugProcessor<double>::process(data);
}

// The flag selects the MIDI processor class; only the input bus is turned on here.
FixtureController::FixtureController(bool midi)
    : IPlugController(midi ? kMidiProcessorUid : kProcessorUid, kNumParams, kUniqueId, "Ardix Fixture",
                      "Ardix Fixture", "Quorindal", "Fx|EQ")
{
    hasMidiIn = midi;
    DefineParams(*this);
    ++liveObjects;
}

FixtureController::~FixtureController()
{
    FixtureController* self = this;
    latest.compare_exchange_strong(self, nullptr);
    --liveObjects;
}

tresult PLUGIN_API FixtureController::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                                  CtrlNumber number, ParamID& id)
{
    // Only bus 0 and the first channel (index 0) have assignments; any other bus or channel
    // reports none.
    if (busIndex != 0 || channel != 0)
        return kResultFalse;
    switch (number)
    {
    case ControllerNumbers::kCtrlModWheel:
        id = kModulationParam;
        return kResultOk;
    case ControllerNumbers::kAfterTouch:
        id = kPressureParam;
        return kResultOk;
    case ControllerNumbers::kPitchBend:
        id = kPitchBendParam;
        return kResultOk;
    default:
        return kResultFalse;
    }
}

// The value is logged before the base class handles it, so the log also holds values the base may
// reject.
tresult PLUGIN_API FixtureController::setParamNormalized(ParamID id, ParamValue value)
{
    received.emplace_back(id, value);
    return IPlugController::setParamNormalized(id, value);
}

namespace
{
// The factory passes a non-null context only for the MIDI classes, so the pointer's nullness alone
// picks the variant.
FUnknown* CreateController(void* midi)
{
    auto* controller = new FixtureController(midi != nullptr);
    FixtureController::latest.store(controller);
    // The cast names one interface so the FUnknown pointer is taken through a single base.
    return static_cast<IEditController*>(controller);
}

FUnknown* CreateProcessor(void* midi)
{
    auto* processor = new FixtureProcessor(midi != nullptr);
    FixtureProcessor::latest.store(processor);
    return static_cast<IAudioProcessor*>(processor);
}

FUnknown* CreateEditorProcessor(void*)
{
    // The plain processor, but pointing at the editor controller class.
    auto* processor = new FixtureProcessor(kEditorControllerUid);
    FixtureProcessor::latest.store(processor);
    return static_cast<IAudioProcessor*>(processor);
}

FUnknown* CreateCombined(void*)
{
    // Not stored in latest, though its FixtureProcessor base still counts it as a live object.
    return static_cast<IAudioProcessor*>(new CombinedProcessor);
}
} // namespace
} // namespace aaxfixture

SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    using namespace aaxfixture;
    static CPluginFactory* factory = nullptr;
    static std::mutex mutex;
    // The lock makes concurrent first calls build only one factory.
    std::lock_guard<std::mutex> lock(mutex);
    if (factory)
    {
        factory->addRef();
        return factory;
    }
    // Must run before GetFactoryInfo is read for the new factory.
    InitFactoryInfo();
    factory = new CPluginFactory(GetFactoryInfo());
    // Static so its address stays valid for the factory's lifetime; that address is the non-null
    // context the MIDI classes receive.
    static int midiTag = 1;
    TUID cid;
    kProcessorUid.toTUID(cid);
    PClassInfo2 info = FactoryInfo::MakeProcessorClassInfo(cid, "Ardix Fixture", "Fx|EQ");
    factory->registerClass(&info, CreateProcessor, nullptr);
    kControllerUid.toTUID(cid);
    info = FactoryInfo::MakeControllerClassInfo(cid, "Ardix FixtureController");
    factory->registerClass(&info, CreateController, nullptr);
    kMidiProcessorUid.toTUID(cid);
    info = FactoryInfo::MakeProcessorClassInfo(cid, "Ardix Midi Fixture", "Fx|EQ");
    factory->registerClass(&info, CreateProcessor, &midiTag);
    kMidiControllerUid.toTUID(cid);
    info = FactoryInfo::MakeControllerClassInfo(cid, "Ardix Midi FixtureController");
    factory->registerClass(&info, CreateController, &midiTag);
    kEditorProcessorUid.toTUID(cid);
    info = FactoryInfo::MakeProcessorClassInfo(cid, "Ardix Editor Fixture", "Fx|EQ");
    factory->registerClass(&info, CreateEditorProcessor, nullptr);
    kEditorControllerUid.toTUID(cid);
    info = FactoryInfo::MakeControllerClassInfo(cid, "Ardix Editor FixtureController");
    factory->registerClass(&info, FixtureEditorController::createInstance, nullptr);
    kCombinedUid.toTUID(cid);
    info = FactoryInfo::MakeProcessorClassInfo(cid, "Ardix Combined Fixture", "Fx|EQ");
    factory->registerClass(&info, CreateCombined, nullptr);
    // The module keeps its own reference; the caller gets one more.
    factory->addRef();
    return factory;
}
