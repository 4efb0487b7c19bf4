/*
 * Acts as the VST3 edit controller, publishing the shared parameter records to the host and
 * keeping them, the SDK's parameter objects and the editor controls in step. initialize builds
 * units from parameter groups and one IPlugParameter per record, with the record's index as its
 * ParamID. It then adds the optional bypass, preset and MIDI controller parameters and the preset
 * program list. Values arrive from the host through setParamNormalized, from the editor through
 * SetParameterFromGUI and from the processor's state through setComponentState; each path updates
 * the record and then calls OnParamChange. Presets hold snapshots of both states, which
 * RestorePreset replays.
 */
#include "IPlugController.h"

#include "IPlugParameter.h"
#include "IPlugVstHelpers.h"

#include "pluginterfaces/base/ibstream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
void CopyName(char* dest, const char* src, size_t size)
{
    // snprintf cuts the text to size - 1 characters and always terminates; a null source gives an
    // empty name.
    std::snprintf(dest, size, "%s", src ? src : "");
}

// Texts are plain ASCII; the widening keeps bytes above 0x7F as their own code points.
void Widen(const char* text, String128 wide)
{
    // At most 127 characters are copied, so the terminator lands inside the 128 units of a
    // String128; a null text gives an empty one.
    int i = 0;
    for (; text && text[i] && i < 127; ++i)
        wide[i] = static_cast<char16>(static_cast<unsigned char>(text[i]));
    wide[i] = 0;
}

struct ControllerName
{
    int number;
    const char* name;
};

constexpr ControllerName kControllerNames[] = {
    {0, "BankSel.MSB"},  {1, "Modulation"},   {2, "BreathCtrl"},   {4, "Foot Ctrl"},    {5, "Porta.Time"},
    {6, "DataEntMSB"},   {7, "MainVolume"},   {8, "Balance"},      {10, "Pan"},         {11, "Expression"},
    {12, "FXControl1"},  {13, "FXControl2"},  {16, "Gen.Purp.1"},  {17, "Gen.Purp.2"},  {18, "Gen.Purp.3"},
    {19, "Gen.Purp.4"},  {32, "BankSel.LSB"}, {33, "Modul. LSB"},  {34, "BrthCt LSB"},  {36, "FootCt LSB"},
    {37, "Port.T LSB"},  {38, "DataEntLSB"},  {39, "MainVolLSB"},  {40, "BalanceLSB"},  {42, "Pan LSB"},
    {43, "Expr. LSB"},   {48, "Gen.P.1LSB"},  {49, "Gen.P.2LSB"},  {50, "Gen.P.3LSB"},  {51, "Gen.P.4LSB"},
    {64, "Damper Ped"},  {65, "Porta. Ped"},  {66, "Sostenuto "},  {67, "Soft Pedal"},  {68, "Legato Sw"},
    {69, "Hold 2"},      {80, "Gen.Purp.5"},  {81, "Gen.Purp.6"},  {82, "Gen.Purp.7"},  {83, "Gen.Purp.8"},
    {84, "Portamento"},  {96, "Data Incr"},   {97, "Data Decr"},   {98, "Non-RegLSB"},  {99, "Non-RegMSB"},
    {100, "Reg LSB"},    {101, "Reg MSB"},    {121, "Reset Ctrl"}, {122, "Local Ctrl"}, {123, "AllNoteOff"},
    {124, "OmniModOff"}, {125, "OmniModeOn"}, {126, "MonoModeOn"}, {127, "PolyModeOn"},
};

// MakeDefaultUserPresetName counts and numbers presets taken from the current settings by this
// text.
constexpr const char* kUserPresetName = "user preset";
} // namespace

std::string IPlugController::MidiControllerName(int controller)
{
    // Table names come first, then generated ones: 72 gives "SoundCont 3", 93 gives "FX 3 Depth"
    // and 3 gives "Contr. 3".
    for (const ControllerName& entry : kControllerNames)
    {
        if (entry.number == controller)
            return entry.name;
    }
    if (controller >= 70 && controller <= 79)
        return "SoundCont " + std::to_string(controller - 69);
    if (controller >= 91 && controller <= 95)
        return "FX " + std::to_string(controller - 90) + " Depth";
    return "Contr. " + std::to_string(controller);
}

IPlugController::IPlugController(const FUID& processorClassId, int nParams, int32_t id, const char* effect,
                                 const char* product, const char* mfr, const char* cat)
    : IPlugBase(nParams, id), processorClass(processorClassId)
{
    views.reserve(10);
    CopyName(effectName, effect, sizeof effectName);
    CopyName(productName, product, sizeof productName);
    CopyName(mfrName, mfr, sizeof mfrName);
    CopyName(category, cat, sizeof category);
}

IPlugController::~IPlugController() = default;

bool IPlugController::SerializeControllerState(ByteChunk& chunk)
{
    // The controller's own state is only the version word.
    return chunk.PutInt32(version) > 0;
}

int32_t IPlugController::UnserializeControllerState(const ByteChunk& chunk, int32_t startPos)
{
    // Skips the version word without checking it; answers -1 when fewer than four bytes remain,
    // with the sum taken in 64 bits.
    if (startPos < 0 || static_cast<int64_t>(startPos) + 4 > chunk.Size())
        return -1;
    return startPos + 4;
}

bool IPlugController::MidiNoteName(int32_t /*noteNumber*/, char* name)
{
    // No note names by default; AddPresetList sets pitch names only where this returns true.
    if (name)
        name[0] = '\0';
    return false;
}

void IPlugController::SetLatency(int32_t samples)
{
    latency = samples;
    // Tells the host to reread the latency, when a component handler is attached.
    if (componentHandler)
        componentHandler->restartComponent(kLatencyChanged);
}

UnitID IPlugController::UnitForGroup(const char* group)
{
    // Unit ids are positions in unitNames plus one: the first new group gets 1, the next gets 2,
    // and a repeated group name gets its existing id. Null or empty groups go to the root unit.
    if (!group || !group[0])
        return kRootUnitId;
    const auto it = std::find(unitNames.begin(), unitNames.end(), group);
    if (it != unitNames.end())
        return static_cast<UnitID>(it - unitNames.begin()) + 1;
    unitNames.push_back(group);
    const UnitID unitId = static_cast<UnitID>(unitNames.size());
    String128 name;
    Widen(group, name);
    addUnit(new Unit(name, unitId, kRootUnitId, kNoProgramListId));
    return unitId;
}

void IPlugController::AddMidiControllerParameters()
{
    String128 name;
    unitNames.push_back("MIDI Controllers");
    // Shares unitNames with the group units, so these ids follow the groups' ids; initialize calls
    // this after all records are grouped.
    const UnitID controllersUnit = static_cast<UnitID>(unitNames.size());
    Widen("MIDI Controllers", name);
    addUnit(new Unit(name, controllersUnit, kRootUnitId, kNoProgramListId));

    for (int32 channel = 1; channel <= kMidiChannels; ++channel)
    {
        unitNames.push_back("Ch " + std::to_string(channel));
        const UnitID channelUnit = static_cast<UnitID>(unitNames.size());
        Widen(unitNames.back().c_str(), name);
        addUnit(new Unit(name, channelUnit, controllersUnit, kNoProgramListId));

        // Each channel's block starts kMidiControllersPerChannel ids after the previous one and
        // holds 128 controllers, then channel aftertouch, then pitch bend. Channel counts from 1
        // here and from 0 in getMidiControllerAssignment.
        ParamID id =
            kMidiControllerParamId + static_cast<ParamID>(kMidiControllersPerChannel * (channel - 1));
        for (int controller = 0; controller < 128; ++controller, ++id)
        {
            Widen(MidiControllerName(controller).c_str(), name);
            parameters.addParameter(name, STR16(""), 0, 0.0, 0, static_cast<int32>(id), channelUnit);
        }
        parameters.addParameter(STR16("Channel Aftertouch"), STR16(""), 0, 0.0, 0, static_cast<int32>(id++),
                                channelUnit);
        // Pitch bend starts at 0.5, the centre of its range.
        parameters.addParameter(STR16("Pitch Bend"), STR16(""), 0, 0.5, 0, static_cast<int32>(id),
                                channelUnit);
    }
}

void IPlugController::AddPresetList()
{
    // The list id is kPresetParamId, the same id initialize gives the root unit's program list.
    auto* list = new ProgramListWithPitchNames(STR16("Factory Presets"), kPresetParamId, kRootUnitId);
    String128 name;
    for (size_t p = 0; p < presets.size(); ++p)
    {
        Widen(presets[p]->name, name);
        const int32 program = list->addProgram(name);
        for (int16 note = 0; note < 128; ++note)
        {
            // Zeroed so that a MidiNoteName that writes nothing leaves an empty text.
            char noteName[kMaxNameLength] = {};
            if (MidiNoteName(note, noteName))
            {
                Widen(noteName, name);
                list->setPitchName(program, note, name);
            }
        }
    }
    addProgramList(list);
}

tresult PLUGIN_API IPlugController::initialize(FUnknown* context)
{
    // A host context means initialize already ran without terminate.
    if (getHostContext())
        return kResultFalse;
    const tresult result = EditControllerEx1::initialize(context);
    if (result != kResultOk)
        return result;

    // The root unit carries the program list only when there are at least two presets, the same
    // condition as for the Preset parameter.
    addUnit(new Unit(STR16("Root"), kRootUnitId, kNoParentUnitId,
                     presets.size() >= 2 ? static_cast<ProgramListID>(kPresetParamId) : kNoProgramListId));

    for (int i = 0; i < NParams(); ++i)
    {
        IParam* param = GetParam(i);
        // Resets each record to its default before the host reads its info.
        param->SetValue(param->GetDefault());
        const UnitID unit = UnitForGroup(param->GetGroup());
        int32 flags = 0;
        if (param->GetCanAutomate())
            flags |= ParameterInfo::kCanAutomate;
        if (param->IsReadOnly())
            flags |= ParameterInfo::kIsReadOnly;
        // The parameter starts at its default, kept a number even where the curve gives none.
        parameters.addParameter(new IPlugParameter(param, i, flags, unit));
    }

    // Instruments get no Bypass parameter; for effects it is a one-step switch the host may
    // automate.
    if (!isInstrument)
        parameters.addParameter(STR16("Bypass"), nullptr, 1, 0.0,
                                ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass,
                                static_cast<int32>(kBypassParamId), kRootUnitId);
    if (presets.size() >= 2)
        parameters.addParameter(STR16("Preset"), STR16(""), static_cast<int32>(presets.size()), 0.0,
                                ParameterInfo::kIsProgramChange | ParameterInfo::kIsList,
                                static_cast<int32>(kPresetParamId), kRootUnitId);
    if (hasMidiIn)
        AddMidiControllerParameters();
    if (!presets.empty())
        AddPresetList();

    char hostName[128];
    // SetHost and OnHostIdentified run only when the context yields a host name; otherwise hostId
    // keeps its value.
    if (IPlugVstHelpers::ReadHostName(context, hostName))
    {
        SetHost(hostName);
        OnHostIdentified();
    }
    return kResultOk;
}

tresult PLUGIN_API IPlugController::terminate()
{
    // The base removes the units; their names go too, so a new initialize numbers them from 1 again.
    unitNames.clear();
    return EditControllerEx1::terminate();
}

tresult PLUGIN_API IPlugController::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    // The SDK's lookup throws for a bad index; nothing may be thrown at the host.
    if (paramIndex < 0 || paramIndex >= parameters.getParameterCount())
        return kInvalidArgument;
    return EditControllerEx1::getParameterInfo(paramIndex, info);
}

tresult PLUGIN_API IPlugController::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    // Bounded here for the same reason as in getParameterInfo.
    if (unitIndex < 0 || unitIndex >= static_cast<int32>(units.size()))
        return kInvalidArgument;
    return EditControllerEx1::getUnitInfo(unitIndex, info);
}

ParamValue PLUGIN_API IPlugController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    // Only record ids convert, and any other id gives 0; unlike in SetNormalized, the argument is
    // not clamped.
    return IsParamId(id) ? GetParam(static_cast<int>(id))->FromNormalizedParam(valueNormalized) : 0.0;
}

ParamValue PLUGIN_API IPlugController::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    // Other ids answer the plain value unchanged.
    return IsParamId(id) ? GetParam(static_cast<int>(id))->GetNormalized(plainValue) : plainValue;
}

ParamValue PLUGIN_API IPlugController::getParamNormalized(ParamID id)
{
    if (IsParamId(id))
        return GetParam(static_cast<int>(id))->GetNormalized();
    // Bypass comes from the shared flag; preset and MIDI controller ids answer 0, whatever their
    // parameter objects hold.
    if (id == kBypassParamId)
        return IsBypassed() ? 1.0 : 0.0;
    return 0.0;
}

tresult PLUGIN_API IPlugController::setParamNormalized(ParamID id, ParamValue value)
{
    // NaN is refused before any record, flag or preset changes.
    if (std::isnan(value))
        return kInvalidArgument;
    if (IsParamId(id))
    {
        const int32_t index = static_cast<int32_t>(id);
        IParam* param = GetParam(index);
        param->SetNormalized(value);
        // The controls show the value the parameter took, not the host's: a switch set between its
        // steps shows the step it snapped to, and one click turns that over.
        SetParameterFromPlug(index, param->GetNormalized(), true);
        OnParamChange(index, 0);
    }
    else if (id == kBypassParamId)
        SetBypassed(value > 0.5);
    else if (id == kPresetParamId && !presets.empty())
    {
        // The top of the range selects the last preset, not one past it.
        const double scaled = std::clamp(value, 0.0, 1.0) * static_cast<double>(presets.size());
        // With three presets, 0.5 scales to 1.5 and selects preset 1, while 1.0 scales to 3 and is
        // held at 2.
        RestorePreset(std::min(static_cast<int32_t>(scaled), static_cast<int32_t>(presets.size()) - 1));
    }

    // The SDK's parameter object for any known id, MIDI controllers included, stores the host's
    // value as given; an id without one answers kResultFalse.
    Parameter* parameter = getParameterObject(id);
    if (!parameter)
        return kResultFalse;
    parameter->setNormalized(value);
    return kResultOk;
}

void IPlugController::SetParameterFromGUI(int32_t paramIdx, double normalized)
{
    IParam* param = GetParam(paramIdx);
    // Invalid indices and NaN are dropped. The host is sent the editor's value as given, not the
    // snapped one, and OnParamChange follows.
    if (!param || std::isnan(normalized))
        return;
    param->SetNormalized(normalized);
    performEdit(static_cast<ParamID>(paramIdx), normalized);
    OnParamChange(paramIdx, 0);
}

void IPlugController::InformHostOfAllParams()
{
    // One group edit lets the host take all values as a single change; OnParamChange runs only
    // after the group is closed.
    startGroupEdit();
    for (int i = 0; i < NParams(); ++i)
        performEdit(static_cast<ParamID>(i), GetParam(i)->GetNormalized());
    finishGroupEdit();
    for (int i = 0; i < NParams(); ++i)
        OnParamChange(i, 0);
}

void IPlugController::MakeDefaultUserPresetName(char* name) const
{
    // Counts presets whose names contain "user preset", including the one being named if its old
    // name does. With two such presets the name becomes "user preset 3", cut to
    // kMaxPresetNameLength - 1 characters.
    int count = 0;
    for (const auto& preset : presets)
    {
        if (std::strstr(preset->name, kUserPresetName))
            ++count;
    }
    std::snprintf(name, kMaxPresetNameLength, "%s %d", kUserPresetName, count + 1);
}

bool IPlugController::RestorePreset(int32_t index)
{
    if (index < 0 || index >= NPresets())
        return false;
    Preset& preset = *presets[static_cast<size_t>(index)];
    bool restored = false;
    // An initialized preset replays its stored states; success rests on the controller state
    // alone, since UnserializeState's result is not checked.
    if (preset.initialized)
    {
        UnserializeState(preset.state, 0);
        restored = UnserializeControllerState(preset.controllerState, 0) > 0;
    }
    else
    {
        // An uninitialized preset is instead filled from the current settings, so selecting it the
        // first time keeps the current values and names it.
        preset.initialized = true;
        MakeDefaultUserPresetName(preset.name);
        preset.state.Clear();
        preset.controllerState.Clear();
        SerializeState(preset.state);
        restored = SerializeControllerState(preset.controllerState);
    }
    if (restored)
    {
        currentPreset = index;
        InformHostOfAllParams();
        OnPresetRestored();
        RedrawParamControls();
        SetAllControlsDirty();
    }
    return restored;
}

tresult PLUGIN_API IPlugController::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
    if (presets.empty() || listId != static_cast<ProgramListID>(kPresetParamId))
        return kResultFalse;
    // An index outside the list still answers kResultOk, with an empty name.
    const char* text = (programIndex >= 0 && programIndex < NPresets())
                           ? presets[static_cast<size_t>(programIndex)]->name
                           : "";
    Widen(text, name);
    return kResultOk;
}

tresult PLUGIN_API IPlugController::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                                CtrlNumber midiControllerNumber, ParamID& id)
{
    if (busIndex != 0 || channel < 0 || channel >= kMidiChannels || midiControllerNumber < 0 ||
        midiControllerNumber >= kMidiControllersPerChannel)
        return kResultFalse;
    // Example: channel 1 (0-based) and controller 7 give kMidiControllerParamId +
    // kMidiControllersPerChannel + 7, the id AddMidiControllerParameters made for "Ch 2".
    id = kMidiControllerParamId +
         static_cast<ParamID>(channel * kMidiControllersPerChannel + midiControllerNumber);
    return kResultOk;
}

int32_t IPlugController::UnserializeParams(const ByteChunk& chunk, int32_t startPos)
{
    // Zero-initialized scratch arrays; only entries that ReadParamBlock marks delivered reach the
    // records and their parameter objects.
    std::vector<double> values(static_cast<size_t>(NParams()));
    std::unique_ptr<bool[]> delivered(new bool[static_cast<size_t>(NParams())]());
    const int32_t pos = ReadParamBlock(chunk, startPos, values.data(), delivered.get());
    for (int i = 0; i < NParams(); ++i)
    {
        if (!delivered[static_cast<size_t>(i)])
            continue;
        IParam* param = GetParam(i);
        param->SetValue(values[static_cast<size_t>(i)]);
        if (Parameter* parameter = getParameterObject(static_cast<ParamID>(i)))
            parameter->setNormalized(param->GetNormalized());
    }
    // OnParamChange runs for every parameter, delivered or not.
    for (int i = 0; i < NParams(); ++i)
        OnParamChange(i, 0);
    return pos;
}

tresult PLUGIN_API IPlugController::setComponentState(IBStream* stream)
{
    if (!stream)
        return kInvalidArgument;
    ByteChunk chunk;
    IPlugVstHelpers::ReadStateChunk(stream, chunk);
    int32_t bypassWord = 0;
    // pos is passed on as the start of the version word; -1 makes UnserializeState pass -1 on, so
    // no record is delivered.
    const int pos = IPlugVstHelpers::ReadBypassWord(chunk, &bypassWord);
    // An unreadable bypass word leaves the bypass as it is.
    if (pos >= 0)
        SetBypassed(bypassWord != 0);
    UnserializeState(chunk, pos);
    RedrawParamControls();
    // The host gets kResultOk even when nothing could be read.
    return kResultOk;
}

tresult PLUGIN_API IPlugController::setState(IBStream* stream)
{
    if (!stream)
        return kInvalidArgument;
    ByteChunk chunk;
    IPlugVstHelpers::ReadStateChunk(stream, chunk);
    // The controller state's result is ignored, and the answer is kResultOk whatever the stream
    // held.
    UnserializeControllerState(chunk, IPlugVstHelpers::SkipStateHeader(chunk));
    return kResultOk;
}

tresult PLUGIN_API IPlugController::getState(IBStream* stream)
{
    if (!stream)
        return kInvalidArgument;
    ByteChunk chunk;
    // Writes the state header, magic and then format version, before the version word; any failed
    // write answers kResultFalse.
    if (chunk.PutInt32(kStateMagic) <= 0 || chunk.PutInt32(kStateFormatVersion) <= 0 ||
        !SerializeControllerState(chunk))
        return kResultFalse;
    return IPlugVstHelpers::WriteStateChunk(stream, chunk) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API IPlugController::notify(IMessage* message)
{
    if (!message)
        return kInvalidArgument;
    const char* id = message->getMessageID();
    IAttributeList* attributes = message->getAttributes();
    if (id && std::strcmp(id, "MidiMsg") == 0)
    {
        const void* bytes = nullptr;
        uint32 size = 0;
        if (!attributes || attributes->getBinary("data", bytes, size) != kResultOk)
            return kResultFalse;
        // Only a payload of exactly sizeof(IMidiMsg), 8 bytes, is used, copied with memcpy because
        // the attribute bytes need not be aligned for IMidiMsg. Other sizes are dropped but still
        // answer kResultOk.
        if (size == sizeof(IMidiMsg) && bytes)
        {
            IMidiMsg msg;
            std::memcpy(&msg, bytes, sizeof msg);
            ProcessMidiMsg(&msg);
        }
        return kResultOk;
    }
    if (id && std::strcmp(id, "SysEx") == 0)
    {
        const void* bytes = nullptr;
        uint32 size = 0;
        if (!attributes || attributes->getBinary("data", bytes, size) != kResultOk)
            return kResultFalse;
        ISysEx sysEx;
        sysEx.offset = 0;
        // The size is capped at INT32_MAX so the int32_t cast keeps it positive; data points into
        // the message's own bytes without a copy.
        sysEx.size = static_cast<int32_t>(std::min<uint32>(size, INT32_MAX));
        sysEx.data = static_cast<const uint8_t*>(bytes);
        ProcessSysEx(&sysEx);
        return kResultOk;
    }
    // Other messages go to OnMessage first, and to the SDK only when it declines.
    if (OnMessage(message))
        return kResultOk;
    return EditControllerEx1::notify(message);
}
