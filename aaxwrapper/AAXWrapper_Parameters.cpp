/*
 * Builds and runs one hosted instance. Init gets the component from the processor, initialises
 * both sides, connects them and copies the component state into the controller. EffectInit then
 * mirrors each controller parameter as an AAX parameter, sizes the change queues and sets up
 * processing and buses. While running, host changes travel to the audio thread through
 * toProcessor, and the controller's edits come back through beginEdit, performEdit and endEdit as
 * AAX touch, set and release. The timer drains three rings into the controller. PrepareBuses
 * dereferences component, which only Init sets.
 */
#include "AAXWrapper_Parameters.h"

#include "AAXWrapperDisplayDelegate.h"
#include "AAXWrapperTaperDelegate.h"
#include "AAXWrapper_Text.h"

#include "AAX_CBinaryDisplayDelegate.h"
#include "AAX_CBinaryTaperDelegate.h"
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CStringDisplayDelegate.h"
#include "AAX_IController.h"

#include "base/source/fobject.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <cstdio>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr size_t kMaxNameLength = 127;

SpeakerArrangement ArrangementForStem(AAX_EStemFormat stem)
{
    // Only the channel count decides, so any stem of three or more channels becomes kEmpty.
    switch (AAX_STEM_FORMAT_CHANNEL_COUNT(stem))
    {
    case 1:
        return SpeakerArr::kMono;
    case 2:
        return SpeakerArr::kStereo;
    default:
        // Only mono and stereo configurations are described.
        return SpeakerArr::kEmpty;
    }
}

// On success the caller holds a reference from queryInterface and must release it, as every caller
// here does. A null object or a failed query yields null, even if the callee wrote to the out
// pointer.
template <typename Interface> Interface* QueryFrom(FUnknown* object)
{
    Interface* result = nullptr;
    if (object && object->queryInterface(Interface::iid, reinterpret_cast<void**>(&result)) != kResultOk)
        result = nullptr;
    return result;
}
} // namespace

AAXWrapper_Parameters::AAXWrapper_Parameters(IAudioProcessor* hostedProcessor,
                                             IEditController* hostedController, int32 id)
    : processor(hostedProcessor), controller(hostedController), pluginId(id)
{
}

AAXWrapper_Parameters::~AAXWrapper_Parameters()
{
    // The timer is stopped first, so onTimer cannot call into the controller while it is being
    // disconnected or terminated.
    if (timer)
    {
        timer->stop();
        timer->release();
        timer = nullptr;
    }
    processData.unprepare();

    if (connected)
    {
        // Queried again because Init released its connection points right after connecting them.
        auto* componentPoint = QueryFrom<IConnectionPoint>(component);
        auto* controllerPoint = QueryFrom<IConnectionPoint>(controller);
        if (componentPoint && controllerPoint)
        {
            componentPoint->disconnect(controllerPoint);
            controllerPoint->disconnect(componentPoint);
        }
        if (componentPoint)
            componentPoint->release();
        if (controllerPoint)
            controllerPoint->release();
    }
    if (controller)
    {
        // The handler is cleared before terminate, so the controller holds no pointer to this
        // object once teardown is under way.
        controller->setComponentHandler(nullptr);
        if (controllerInitialized)
            controller->terminate();
    }
    if (component && componentInitialized)
        component->terminate();

    // midiMapping and component are references taken through QueryFrom. processor and controller
    // are the references adopted in the constructor.
    if (midiMapping)
        midiMapping->release();
    if (controller)
        controller->release();
    if (component)
        component->release();
    if (processor)
        processor->release();
}

bool AAXWrapper_Parameters::Init()
{
    // A second reference to the processor's object, taken by query; the destructor releases it
    // separately from processor.
    component = QueryFrom<IComponent>(processor);
    if (!component)
        return false;
    if (controller)
        midiMapping = QueryFrom<IMidiMapping>(controller);

    // On failure componentInitialized stays false, so the destructor releases the component
    // without terminating it.
    if (component->initialize(static_cast<IHostApplication*>(this)) != kResultOk)
        return false;
    componentInitialized = true;

    if (controller)
    {
        // A component that is its own controller is not initialised twice.
        IEditController* componentAsController = QueryFrom<IEditController>(component);
        // Object identity is judged by the pointer queryInterface returns. The extra reference is
        // released at once because only the comparison is needed.
        const bool sameObject = componentAsController == controller;
        if (componentAsController)
            componentAsController->release();
        if (!sameObject)
        {
            // Set before the call, so the destructor also terminates a controller whose initialize
            // failed.
            controllerInitialized = true;
            if (controller->initialize(static_cast<IHostApplication*>(this)) != kResultOk)
                return false;
        }
        controller->setComponentHandler(static_cast<IComponentHandler*>(this));

        auto* componentPoint = QueryFrom<IConnectionPoint>(component);
        auto* controllerPoint = QueryFrom<IConnectionPoint>(controller);
        // Both directions are connected only when both sides have a connection point. connected
        // tells the destructor to undo it.
        if (componentPoint && controllerPoint)
        {
            componentPoint->connect(controllerPoint);
            controllerPoint->connect(componentPoint);
            connected = true;
        }
        if (componentPoint)
            componentPoint->release();
        if (controllerPoint)
            controllerPoint->release();

        auto stream = owned(new MemoryStream);
        if (component->getState(stream) == kResultOk)
        {
            // The position is rewound before setComponentState reads, and only when getState
            // succeeded.
            stream->seek(0, IBStream::kIBSeekSet, nullptr);
            controller->setComponentState(stream);
        }
    }

    // The guard keeps a second Init from creating a second timer.
    if (!timer)
        timer = Timer::create(this, kTimerIntervalMs);

    // Allocated here so the render path never allocates.
    stagedEvents = std::make_unique<EventList>();
    stagedMidiChanges.reset(new StagedChange[kMaxStagedMidiChanges]);
    BuildMidiControllerMap();
    return true;
}

// Called for the host, which gets an error result instead of what was thrown (memory running out).
AAX_Result AAXWrapper_Parameters::EffectInit()
try
{
    // Without a controller nothing is mirrored, and processing setup and PrepareBuses are skipped
    // as well.
    if (!controller)
        return AAX_SUCCESS;

    AAX_CString bypassId;
    GetMasterBypassParameter(&bypassId);
    masterBypassId = bypassId.StdString();

    auto bypass = std::make_unique<AAX_CParameter<bool>>(
        masterBypassId.c_str(), AAX_CString("Master Bypass"), false, AAX_CBinaryTaperDelegate<bool>(),
        AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
    bypass->SetNumberOfSteps(2);
    bypass->SetType(AAX_eParameterType_Discrete);
    // The manager takes the parameter whatever happens; it is held only once the manager has it.
    AAX_CParameter<bool>* added = bypass.get();
    if (mParameterManager.AddParameter(bypass.release()))
        masterBypass = added;

    const int32 count = controller->getParameterCount();
    // The all-notes-off change goes first, so that a bypass silences held notes before it switches.
    std::vector<ParamID> hostChangeIds{kAllNotesOffParamId};
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != kResultOk)
            continue;
        MirrorParameter(info);
        // Only ids that MirrorParameter mapped get a host-change slot. Program-change and
        // read-only parameters stay out, and the VST3 bypass is mapped to masterBypassId.
        if (vstToAaxId.count(info.id))
            hostChangeIds.push_back(info.id);
    }

    // Slot order is delivery order, so the all-notes-off change reaches the processor ahead of any
    // parameter change in the same block.
    toProcessor.setParameters(hostChangeIds);
    fromProcessor.setMaxParameters(count);
    toController.setMaxParameters(count);
    midiToController.setMaxParameters(count);
    // inputChanges and outputChanges are sized only for a non-negative count, while the three
    // rings are sized with count as given.
    if (count >= 0)
    {
        // One more queue for the all-notes-off change.
        inputChanges.setMaxParameters(count + 1);
        outputChanges.setMaxParameters(count);
    }

    SetUpSpeakerArrangements();
    if (AAX_IController* host = Controller())
    {
        host->SetSignalLatency(static_cast<int32_t>(processor->getLatencySamples()));
        host->GetSampleRate(&sampleRate);
    }
    // sampleRate stays 0 when there is no host controller. For example, at 48000 Hz the processor
    // is promised blocks of at most 1024 samples.
    ProcessSetup setup{kRealtime, kSample32, kMaxBlockSize, static_cast<SampleRate>(sampleRate)};
    processor->setupProcessing(setup);

    // Comes after setBusArrangements, so processData is prepared for the arrangement just set.
    PrepareBuses();
    return AAX_SUCCESS;
}
catch (...)
{
    return AAX_RESULT_UNEXPECTED_EXCEPTION;
}

void AAXWrapper_Parameters::MirrorParameter(const ParameterInfo& info)
{
    // The VST3 bypass gets no AAX parameter of its own: its id is tied to the Master Bypass, and
    // it gets an openEdits entry so that its edits are counted.
    if (info.flags & ParameterInfo::kIsBypass)
    {
        vstToAaxId[info.id] = masterBypassId;
        aaxToVstId[masterBypassId] = info.id;
        openEdits[info.id] = 0;
        return;
    }
    // Skipped parameters have no map entries, so their edits are ignored and host changes never
    // reach them.
    if (info.flags & (ParameterInfo::kIsProgramChange | ParameterInfo::kIsReadOnly))
        return;

    char decimal[16];
    // The AAX id is the decimal VST3 id, for example id 42 gives "42".
    std::snprintf(decimal, sizeof decimal, "%i", static_cast<int>(info.id));
    const std::string aaxId = decimal;
    vstToAaxId[info.id] = aaxId;
    aaxToVstId[aaxId] = info.id;
    // The openEdits entry is created here so that beginEdit's find never has to insert.
    openEdits[info.id] = 0;
    const std::string name = AAXWrapper_Text::LowBytes(info.title, kMaxNameLength);
    const bool automatable = (info.flags & ParameterInfo::kCanAutomate) != 0;

    // Checked before the 0x10000 limit, so a list parameter is added whatever its id.
    if (info.flags & ParameterInfo::kIsList)
    {
        AddListParameter(info, aaxId, name);
        return;
    }
    // Non-list ids from 0x10000 up, kAllNotesOffParamId among them, keep their id mapping but get
    // no AAX parameter.
    if (info.id >= 0x10000)
        return;

    // The AAX default is in plain units, converted by the controller from the normalized default.
    const double defaultValue = controller->normalizedParamToPlain(info.id, info.defaultNormalizedValue);
    auto* parameter = new AAX_CParameter<double>(
        aaxId.c_str(), AAX_CString(name), defaultValue, AAXWrapperTaperDelegate<double>(controller, info.id),
        AAXWrapperDisplayDelegate<double>(controller, info.id), automatable);
    parameter->SetNumberOfSteps(kContinuousSteps);
    parameter->SetType(AAX_eParameterType_Continuous);
    mParameterManager.AddParameter(parameter);
}

void AAXWrapper_Parameters::AddListParameter(const ParameterInfo& info, const std::string& aaxId,
                                             const std::string& name)
{
    auto* editController = FCast<EditController>(controller);
    Parameter* object = editController ? editController->getParameterObject(info.id) : nullptr;
    // A negative step count is treated as 0.
    const int32 stepCount = info.stepCount > 0 ? info.stepCount : 0;

    std::map<int, std::string> texts;
    // One text per step at normalized k/stepCount; stepCount 3 gives texts at 0, 1/3, 2/3 and 1.
    // Texts exist only when the controller is an EditController with a Parameter object, otherwise
    // the map stays empty.
    for (int32 k = 0; object && k <= stepCount; ++k)
    {
        String128 text{};
        object->toString(stepCount > 0 ? static_cast<double>(k) / stepCount : 0.0, text);
        texts[k] = AAXWrapper_Text::LowBytes(text, kMaxNameLength);
    }
    // The plain default is truncated toward zero.
    const int defaultValue =
        static_cast<int>(controller->normalizedParamToPlain(info.id, info.defaultNormalizedValue));
    auto* parameter = new AAX_CParameter<int>(
        aaxId.c_str(), AAX_CString(name), defaultValue, AAX_CLinearTaperDelegate<int, 1>(0, stepCount),
        AAX_CStringDisplayDelegate<int>(texts), (info.flags & ParameterInfo::kCanAutomate) != 0);
    // With stepCount 3 the host sees 4 values, 0 to 3, on a linear taper.
    parameter->SetNumberOfSteps(static_cast<uint32_t>(stepCount) + 1);
    parameter->SetType(AAX_eParameterType_Discrete);
    mParameterManager.AddParameter(parameter);
}

void AAXWrapper_Parameters::SetUpSpeakerArrangements()
{
    AAX_EStemFormat inputStem = AAX_eStemFormat_None;
    AAX_EStemFormat outputStem = AAX_eStemFormat_None;
    // Without a host controller both stems stay None, which gives zero channels and kEmpty
    // arrangements.
    if (AAX_IController* host = Controller())
    {
        host->GetInputStemFormat(&inputStem);
        host->GetOutputStemFormat(&outputStem);
    }
    inputStemChannels = AAX_STEM_FORMAT_CHANNEL_COUNT(inputStem);
    outputStemChannels = AAX_STEM_FORMAT_CHANNEL_COUNT(outputStem);
    SpeakerArrangement input = ArrangementForStem(inputStem);
    SpeakerArrangement output = ArrangementForStem(outputStem);
    // One bus each way; the processor's answer is not checked.
    processor->setBusArrangements(&input, 1, &output, 1);
}

void AAXWrapper_Parameters::PrepareBuses()
{
    processData.prepare(*component, 0, kSample32);
    processData.processMode = kRealtime;

    activeInputBuses = 0;
    activeOutputBuses = 0;
    for (BusDirection direction : {kInput, kOutput})
    {
        const int32 busCount = component->getBusCount(kAudio, direction);
        // Limited to 64 because the active-bus masks are 64-bit. Buses from index 64 on are
        // neither activated nor recorded.
        for (int32 b = 0; b < busCount && b < 64; ++b)
        {
            BusInfo info{};
            if (component->getBusInfo(kAudio, direction, b, info) != kResultOk)
                continue;
            // Only main buses run. A main input at index 0 gives activeInputBuses = 1, while
            // auxiliary buses that start active are switched off explicitly.
            if (info.busType == kMain)
            {
                component->activateBus(kAudio, direction, b, true);
                (direction == kInput ? activeInputBuses : activeOutputBuses) |= uint64(1) << b;
            }
            else if (info.flags & BusInfo::kDefaultActive)
                component->activateBus(kAudio, direction, b, false);
        }
    }

    hasEventInput = component->getBusCount(kEvent, kInput) > 0;
    hasEventOutput = component->getBusCount(kEvent, kOutput) > 0;
    // The event lists follow the component's current event buses: each is created when missing,
    // kept when present and dropped when the bus is gone.
    if (hasEventInput && !inputEvents)
        inputEvents = std::make_unique<EventList>();
    if (!hasEventInput)
        inputEvents.reset();
    if (hasEventOutput && !outputEvents)
        outputEvents = std::make_unique<EventList>();
    if (!hasEventOutput)
        outputEvents.reset();
}

void AAXWrapper_Parameters::BuildMidiControllerMap()
{
    if (!midiMapping)
        return;
    for (int32 channel = 0; channel < kMidiChannels; ++channel)
    {
        auto& table = midiControllerMap[static_cast<size_t>(channel)];
        // Each table is allocated once and reused, so a rebuild from restartComponent only
        // overwrites atomic entries the audio thread may be reading. -1 means unassigned.
        if (!table)
        {
            table.reset(new std::atomic<int32>[kMidiControllers]);
            for (int32 c = 0; c < kMidiControllers; ++c)
                table[c].store(-1, std::memory_order_relaxed);
        }
        for (int32 c = 0; c < kMidiControllers; ++c)
        {
            ParamID id = 0;
            // Bus 0 is asked for every channel and every controller number from 0 to 129.
            const bool assigned =
                midiMapping->getMidiControllerAssignment(0, static_cast<int16>(channel),
                                                         static_cast<CtrlNumber>(c), id) == kResultOk;
            table[c].store(assigned ? static_cast<int32>(id) : -1, std::memory_order_relaxed);
        }
    }
}

AAX_Result AAXWrapper_Parameters::UpdateParameterNormalizedValue(AAX_CParamID identifier, double value,
                                                                 AAX_EUpdateSource)
{
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    // An unknown id is refused before any state changes.
    if (!parameter)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    parameter->UpdateNormalizedValue(value);

    // Switching the Master Bypass either way queues all-notes-off for both the processor and the
    // controller. Because its slot comes first, the processor gets it before the bypass change.
    if (masterBypassId == identifier)
    {
        toProcessor.set(kAllNotesOffParamId, 1.0);
        toController.addChange(kAllNotesOffParamId, 1.0, 0);
    }
    ParamID vstId = 0;
    // The VST3 twin (for the Master Bypass, the VST3 bypass parameter) gets the host's normalized
    // value. A false return from set, for ids without a slot, is ignored.
    if (AaxToVstId(identifier, vstId))
        toProcessor.set(vstId, value);
    AddChange();
    return AAX_SUCCESS;
}

bool AAXWrapper_Parameters::AaxToVstId(AAX_CParamID aaxId, ParamID& vstId) const
{
    // aaxToVstId compares with std::less<>, so the lookup searches by the C string without
    // building a std::string.
    if (!aaxId)
        return false;
    const auto found = aaxToVstId.find(aaxId);
    if (found == aaxToVstId.end())
        return false;
    vstId = found->second;
    return true;
}

tresult PLUGIN_API AAXWrapper_Parameters::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    // FUnknown resolves to the IHostApplication face. No reference is added, since counting is not
    // kept.
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(iid, IHostApplication::iid))
        *obj = static_cast<IHostApplication*>(this);
    else if (FUnknownPrivate::iidEqual(iid, IComponentHandler::iid))
        *obj = static_cast<IComponentHandler*>(this);
    else if (FUnknownPrivate::iidEqual(iid, IUnitHandler::iid))
        *obj = static_cast<IUnitHandler*>(this);
    else
    {
        *obj = nullptr;
        return kNoInterface;
    }
    return kResultOk;
}

tresult PLUGIN_API AAXWrapper_Parameters::getName(String128 name)
{
    if (!name)
        return kInvalidArgument;
    UString(name, 128).fromAscii(kHostName);
    return kResultOk;
}

tresult PLUGIN_API AAXWrapper_Parameters::createInstance(TUID cid, TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    const FUID classId = FUID::fromTUID(cid);
    const FUID interfaceId = FUID::fromTUID(iid);
    // Only IMessage and IAttributeList are made, and only when the requested class id equals the
    // interface id.
    if (classId == IMessage::iid && interfaceId == IMessage::iid)
        *obj = static_cast<IMessage*>(new HostMessage);
    else if (classId == IAttributeList::iid && interfaceId == IAttributeList::iid)
        *obj = static_cast<IAttributeList*>(new HostAttributeList);
    else
    {
        *obj = nullptr;
        return kResultFalse;
    }
    return kResultOk;
}

bool AAXWrapper_Parameters::IsBeingEdited(AAX_CParamID aaxId) const
{
    ParamID vstId = 0;
    if (!AaxToVstId(aaxId, vstId))
        return false;
    const auto open = openEdits.find(vstId);
    // True only for a mapped parameter whose counter is above zero.
    return open != openEdits.end() && open->second > 0;
}

tresult PLUGIN_API AAXWrapper_Parameters::beginEdit(ParamID id)
{
    const auto found = vstToAaxId.find(id);
    if (found != vstToAaxId.end())
    {
        // Nested beginEdits are counted: two beginEdits and one endEdit leave 1, so IsBeingEdited
        // stays true. TouchParameter is sent on every beginEdit.
        if (const auto open = openEdits.find(id); open != openEdits.end())
            ++open->second;
        TouchParameter(found->second.c_str());
    }
    return kResultOk;
}

tresult PLUGIN_API AAXWrapper_Parameters::performEdit(ParamID id, ParamValue valueNormalized)
{
    const auto found = vstToAaxId.find(id);
    // Unmapped ids are ignored but still answered with kResultOk.
    if (found != vstToAaxId.end())
        SetParameterNormalizedValue(found->second.c_str(), valueNormalized);
    return kResultOk;
}

tresult PLUGIN_API AAXWrapper_Parameters::endEdit(ParamID id)
{
    const auto found = vstToAaxId.find(id);
    if (found != vstToAaxId.end())
    {
        // An endEdit without its beginEdit ends nothing.
        if (const auto open = openEdits.find(id); open != openEdits.end() && open->second > 0)
            --open->second;
        // ReleaseParameter is sent even when the counter was already zero.
        ReleaseParameter(found->second.c_str());
    }
    return kResultOk;
}

tresult PLUGIN_API AAXWrapper_Parameters::restartComponent(int32 flags)
{
    const bool latencyChanged = (flags & kLatencyChanged) != 0;
    if (latencyChanged && processor)
    {
        if (AAX_IController* host = Controller())
            host->SetSignalLatency(static_cast<int32_t>(processor->getLatencySamples()));
    }
    // A MIDI assignment change returns kResultOk even if latency changed too. A call carrying only
    // other flags returns kResultFalse.
    if (flags & kMidiCCAssignmentChanged)
    {
        BuildMidiControllerMap();
        return kResultOk;
    }
    return latencyChanged ? kResultOk : kResultFalse;
}

void AAXWrapper_Parameters::onTimer(Timer*)
{
    if (!controller)
        return;
    ParamID id = 0;
    ParamValue value = 0.0;
    int32 sampleOffset = 0;
    // Rings are drained fully in this order, with sample offsets ignored. For an id present in
    // several rings, the MIDI ring's value is set last and so wins.
    for (ParameterChangeTransfer* ring : {&fromProcessor, &toController, &midiToController})
    {
        while (ring->getNextChange(id, value, sampleOffset))
            controller->setParamNormalized(id, value);
    }
}
