/*
 * The VST3 edit controller that pairs with the processor named by processorClassId.
 * EditControllerEx1 supplies the parameter list and units, IMidiMapping lets the host route MIDI
 * controllers to parameters, and IPlugBase holds the parameter records. Host ids below NParams are
 * record indexes, while the bypass, preset and MIDI controller ids start at 0x10000 above them.
 * Product code overrides the virtual hooks to keep its own state, name MIDI notes and take
 * messages from the processor. Presets are owned by the presets vector and chosen by index.
 */
#pragma once

#include "ByteChunk.h"
#include "IMidiMsg.h"
#include "IPlugBase.h"
#include "ISysEx.h"

#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <memory>
#include <string>
#include <vector>

// The framework's edit controller: one host parameter per record plus "Bypass", value conversions,
// changes from the host and from the editor, the controller state and the processor's messages.
class IPlugController : public Steinberg::Vst::EditControllerEx1,
                        public Steinberg::Vst::IMidiMapping,
                        public IPlugBase
{
public:
    using tresult = Steinberg::tresult;
    using int32 = Steinberg::int32;
    using ParamID = Steinberg::Vst::ParamID;
    using ParamValue = Steinberg::Vst::ParamValue;

    // The three special ids follow one another from 0x10000. The MIDI controller ids fill the
    // rest, one per channel and controller: 16 × 130 = 2080 ids starting at
    // kMidiControllerParamId.
    static constexpr ParamID kBypassParamId = 0x10000;
    static constexpr ParamID kPresetParamId = 0x10001;
    static constexpr ParamID kMidiControllerParamId = 0x10002;
    // This is 128 controllers plus the SDK's aftertouch (128) and pitch-bend (129) numbers. The
    // processor splits an id as (id − kMidiControllerParamId) / 130 for the channel and the
    // remainder for the controller, so controller 7 on channel 2 is 0x10002 + 267.
    static constexpr int32 kMidiControllersPerChannel = 130;
    static constexpr int32 kMidiChannels = 16;
    static constexpr int kMaxNameLength = 128;
    static constexpr int kMaxPresetNameLength = 256;

    // initialized marks a preset that holds a stored state. state is the processor's part and
    // controllerState is the controller's own part, kept side by side so that restoring a preset
    // can feed both.
    struct Preset
    {
        bool initialized = false;
        // The name is a fixed buffer of kMaxPresetNameLength bytes, so a longer name cannot be
        // kept whole.
        char name[kMaxPresetNameLength] = {};
        ByteChunk state;
        ByteChunk controllerState;
    };

    IPlugController(const Steinberg::FUID& processorClassId, int nParams, int32_t uniqueId,
                    const char* effectName, const char* productName, const char* mfrName,
                    const char* category);
    ~IPlugController() override;

    // Product and editor hooks, in this order.
    virtual void RedrawParamControls() {}
    virtual void SetAllControlsDirty() {}
    virtual void SetParameterFromPlug(int32_t paramIdx, double value, bool normalized) {}
    virtual bool SerializeControllerState(ByteChunk& chunk);
    virtual int32_t UnserializeControllerState(const ByteChunk& chunk, int32_t startPos);
    virtual bool MidiNoteName(int32_t noteNumber, char* name);
    virtual void ProcessMidiMsg(IMidiMsg* msg) {}
    virtual void ProcessSysEx(ISysEx* msg) {}
    virtual bool OnMessage(Steinberg::Vst::IMessage* message) { return false; }
    virtual void OnGUIOpen() {}
    virtual void OnGUIClose() {}
    virtual void OnPresetRestored() {}
    // A right click on an editor control bound to paramIdx: true when the controller has shown the
    // menu itself, false to leave it to the editor's platform menu.
    virtual bool ShowContextMenu(int controlIdx, int paramIdx, int x, int y) { return false; }

    // IPlugBase
    int32_t UnserializeParams(const ByteChunk& chunk, int32_t startPos) override;
    void SetLatency(int32_t samples) override;

    // For the editor.
    void SetParameterFromGUI(int32_t paramIdx, double normalized);
    // Pushes every record's current value to the host, for example after a preset or state has
    // changed many records at once.
    void InformHostOfAllParams();
    bool RestorePreset(int32_t index);
    // "user preset N", N one more than the presets already named so.
    void MakeDefaultUserPresetName(char* name) const;

    // IPluginBase
    tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    tresult PLUGIN_API terminate() override;

    // IEditController
    tresult PLUGIN_API setComponentState(Steinberg::IBStream* stream) override;
    tresult PLUGIN_API setState(Steinberg::IBStream* stream) override;
    tresult PLUGIN_API getState(Steinberg::IBStream* stream) override;
    tresult PLUGIN_API getParameterInfo(int32 paramIndex, Steinberg::Vst::ParameterInfo& info) override;
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue PLUGIN_API getParamNormalized(ParamID id) override;
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) override;

    // IUnitInfo
    tresult PLUGIN_API getUnitInfo(int32 unitIndex, Steinberg::Vst::UnitInfo& info) override;
    tresult PLUGIN_API getProgramName(Steinberg::Vst::ProgramListID listId, int32 programIndex,
                                      Steinberg::Vst::String128 name) override;

    // IMidiMapping
    tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, Steinberg::int16 channel,
                                                   Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                   ParamID& id) override;

    // IConnectionPoint
    tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;

    const char* GetEffectName() const { return effectName; }
    const char* GetProductName() const { return productName; }
    const char* GetMfrName() const { return mfrName; }
    const char* GetCategory() const { return category; }
    const Steinberg::FUID& GetProcessorClass() const { return processorClass; }
    int NPresets() const { return static_cast<int>(presets.size()); }
    int32_t GetCurrentPreset() const { return currentPreset; }
    // The name of MIDI controller number (0 .. 127) as the host sees its parameter.
    static std::string MidiControllerName(int controller);

    OBJ_METHODS(IPlugController, EditControllerEx1)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IMidiMapping)
    END_DEFINE_INTERFACES(EditControllerEx1)
    REFCOUNT_METHODS(EditControllerEx1)

protected:
    // Only record indexes pass. The bypass, preset and MIDI controller ids are all 0x10000 or
    // more, so they fail here as long as NParams is at most 0x10000.
    bool IsParamId(ParamID id) const { return id < static_cast<ParamID>(NParams()); }
    Steinberg::Vst::UnitID UnitForGroup(const char* group);
    void AddMidiControllerParameters();
    void AddPresetList();

    std::vector<Steinberg::Vst::EditorView*> views;
    // Each preset is held through a unique_ptr, so its address stays fixed when the vector grows.
    // NPresets counts them all, initialized or not.
    std::vector<std::unique_ptr<Preset>> presets;
    // Unit names in the order UnitForGroup meets them, so the same group name maps to the same
    // unit.
    std::vector<std::string> unitNames;
    // Index into presets of the preset last chosen; it is 0 before any choice.
    int32_t currentPreset = 0;
    // Fixed buffers of kMaxNameLength bytes that the getters above return, so the returned
    // pointers stay valid for the object's life.
    char effectName[kMaxNameLength] = {};
    char productName[kMaxNameLength] = {};
    char mfrName[kMaxNameLength] = {};
    char category[kMaxNameLength] = {};
    Steinberg::FUID processorClass;
};
