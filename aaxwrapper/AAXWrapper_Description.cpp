/*
 * Builds the effect description the AAX host reads, and the object the host asks for on each
 * instance. GetEffectDescriptions turns each in-out channel pair of the product's values into one
 * component through AAXComponentSetup and DescribeAAXComponent. The component's field order
 * follows AAXWrapper_RenderContext, so the render procedure finds each field at its index.
 * CreateEffectParameters takes the module's factory, makes the processor and its controller, and
 * hands both to an AAXWrapper_Parameters. Each failure along that path ends in null, with the
 * references already taken given back.
 */
#include "AAXWrapper_Description.h"

#include "AAXWrapper_Module.h"
#include "AAXWrapper_Parameters.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "vst3/ModuleEntry.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Size of the placeholder that fills a field the product does not use, so that later fields keep
// their indices.
constexpr int32_t kPrivateFieldSize = 4;
// Building fails if the two counts drift apart, since DescribeAAXComponent walks one against the
// other.
static_assert(AAXComponentSetup::kMaxExtraInputMidi == AAXWrapper_RenderContext::kExtraMidiInputs,
              "one context field for each extra MIDI input");

// Calls action for each piece of a "\n"-separated text; an empty piece ends the walk.
template <typename Action> void ForEachPiece(const char* text, Action action)
{
    // A null text is walked as an empty one, so action is never called.
    const std::string all = text ? text : "";
    size_t start = 0;
    // The <= lets a last piece without a trailing separator be read. "a\nb" gives "a" and "b";
    // "a\nb\n" gives the same, stopped by the empty piece after the final separator.
    while (start <= all.size())
    {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string piece = all.substr(start, end - start);
        if (piece.empty())
            return;
        action(piece.c_str());
        start = end + 1;
    }
}

// Either a MIDI node or a placeholder takes the field, so the field index is used up in both
// cases.
AAX_Result AddMidiOrPrivate(AAX_IComponentDescriptor* component, AAX_CFieldIndex field, bool wantsNode,
                            AAX_EMIDINodeType type, const char* name, uint32_t mask)
{
    if (wantsNode)
        return component->AddMIDINode(field, type, name, mask);
    return component->AddPrivateData(field, kPrivateFieldSize, 0);
}

// Holds one counted reference and releases it when the scope ends, including when an exception
// leaves it; a null pointer holds nothing.
class ReleaseOnExit
{
public:
    explicit ReleaseOnExit(FUnknown* object) : object(object) {}
    ~ReleaseOnExit()
    {
        if (object)
            object->release();
    }
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

    // The reference has a new owner: nothing is released on exit.
    void HandOver() { object = nullptr; }

private:
    FUnknown* object;
};
} // namespace

// The defaults describe a mono-in, mono-out component that can bypass and has no MIDI, transport,
// meters, aux outputs or type ids.
void AAXComponentSetup::Init()
{
    wantsGlobalMidi = false;
    globalMidiName = "GlobalMIDI";
    globalMidiMask = 0xFFFF;
    wantsInputMidi = false;
    inputMidiName = "InputMIDI";
    inputMidiMask = 0xFFFF;
    extraInputMidiCount = 0;
    wantsOutputMidi = false;
    outputMidiName = "OutputMIDI";
    outputMidiMask = 0xFFFF;
    wantsTransport = false;
    transportName = "Transport";
    meterCount = 0;
    meterIds = nullptr;
    hybridInputStem = AAX_eStemFormat_None;
    hybridOutputStem = AAX_eStemFormat_None;
    auxOutputCount = 0;
    for (int32_t i = 0; i < kMaxAuxOutputs; ++i)
    {
        auxOutputNames[i] = nullptr;
        auxOutputStems[i] = AAX_eStemFormat_Mono;
    }
    inputStem = AAX_eStemFormat_Mono;
    outputStem = AAX_eStemFormat_Mono;
    setProperty151 = false;
    canBypass = true;
    manufacturerId = AAX_TYPE_ID_NONE;
    productId = AAX_TYPE_ID_NONE;
    nativeTypeId = AAX_TYPE_ID_NONE;
    audioSuiteTypeId = AAX_TYPE_ID_NONE;
    omitProperty304 = true;
    property56 = 0;
}

// Counts 1 to 8 map to one layout each: 6 gives 5.1 and 8 gives 7.1 DTS, while 0, negatives and 9
// or more give none.
uint32_t AAXWrapper_StemFormatForChannels(int32_t channels)
{
    switch (channels)
    {
    case 1:
        return AAX_eStemFormat_Mono;
    case 2:
        return AAX_eStemFormat_Stereo;
    case 3:
        return AAX_eStemFormat_LCR;
    case 4:
        return AAX_eStemFormat_Quad;
    case 5:
        return AAX_eStemFormat_5_0;
    case 6:
        return AAX_eStemFormat_5_1;
    case 7:
        return AAX_eStemFormat_6_1;
    case 8:
        return AAX_eStemFormat_7_1_DTS;
    default:
        return AAX_eStemFormat_None;
    }
}

// Adds one component to the effect in this order: its context fields in render-context order, then
// a property map, then the native render procedure. Only after all of these is the component
// handed to the effect.
AAX_Result DescribeAAXComponent(AAX_IEffectDescriptor* effect, const AAXComponentSetup& setup)
{
    if (!effect)
        return AAX_ERROR_NULL_OBJECT;
    AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
    if (!component)
        return AAX_ERROR_NULL_OBJECT;

    // The fields as the render procedure reads them.
    using Field = AAXWrapper_RenderContext;
    // No failed call stops the description: each later field and property is still added.
    AAX_Result result = AAX_SUCCESS;
    result |= AddMidiOrPrivate(component, Field::kGlobalMidi, setup.wantsGlobalMidi, AAX_eMIDINodeType_Global,
                               setup.globalMidiName, setup.globalMidiMask);
    result |= AddMidiOrPrivate(component, Field::kMidiInput, setup.wantsInputMidi,
                               AAX_eMIDINodeType_LocalInput, setup.inputMidiName, setup.inputMidiMask);
    result |= AddMidiOrPrivate(component, Field::kMidiOutput, setup.wantsOutputMidi,
                               AAX_eMIDINodeType_LocalOutput, setup.outputMidiName, setup.outputMidiMask);
    result |= AddMidiOrPrivate(component, Field::kTransport, setup.wantsTransport,
                               AAX_eMIDINodeType_Transport, "Transport", 0xFFFF);
    // All extra slots always get a field, but only the first extraInputMidiCount become input
    // nodes, and these share the main input's name and mask.
    for (int32_t i = 0; i < AAXComponentSetup::kMaxExtraInputMidi; ++i)
        result |= AddMidiOrPrivate(component, Field::kFirstExtraMidiInput + i, i < setup.extraInputMidiCount,
                                   AAX_eMIDINodeType_LocalInput, setup.inputMidiName, setup.inputMidiMask);

    result |= component->AddAudioIn(Field::kAudioIn);
    result |= component->AddAudioOut(Field::kAudioOut);
    result |= component->AddAudioBufferLength(Field::kBufferLength);
    result |= component->AddClock(Field::kClock);
    // Without meters, the meter field is still taken, by a placeholder.
    if (setup.meterCount > 0)
        result |=
            component->AddMeters(Field::kMeters, setup.meterIds, static_cast<uint32_t>(setup.meterCount));
    else
        result |= component->AddPrivateData(Field::kMeters, kPrivateFieldSize, 0);
    // Aux outputs past kMaxAuxOutputs are ignored even when the count is larger.
    for (int32_t j = 0; j < setup.auxOutputCount && j < AAXComponentSetup::kMaxAuxOutputs; ++j)
        result |= component->AddAuxOutputStem(0, static_cast<int32_t>(setup.auxOutputStems[j]),
                                              setup.auxOutputNames[j]);
    // The wrapper field comes last, sized as the render context declares it.
    result |= component->AddPrivateData(Field::kWrapper, Field::kWrapperFieldSize, 0);

    AAX_IPropertyMap* properties = component->NewPropertyMap();
    // This failure returns before the render procedure is added and before the component is given
    // to the effect.
    if (!properties)
        return result | AAX_ERROR_NULL_OBJECT;
    if (setup.setProperty151)
        properties->AddProperty(AAX_eProperty_151, 1);
    // Hybrid formats are set only as a pair; a lone side is left out.
    if (setup.hybridInputStem != AAX_eStemFormat_None && setup.hybridOutputStem != AAX_eStemFormat_None)
    {
        result |= properties->AddProperty(AAX_eProperty_HybridInputStemFormat,
                                          static_cast<AAX_CPropertyValue>(setup.hybridInputStem));
        result |= properties->AddProperty(AAX_eProperty_HybridOutputStemFormat,
                                          static_cast<AAX_CPropertyValue>(setup.hybridOutputStem));
    }
    result |= properties->AddProperty(AAX_eProperty_56, setup.property56);
    result |= properties->AddProperty(AAX_eProperty_InputStemFormat,
                                      static_cast<AAX_CPropertyValue>(setup.inputStem));
    result |= properties->AddProperty(AAX_eProperty_OutputStemFormat,
                                      static_cast<AAX_CPropertyValue>(setup.outputStem));
    result |= properties->AddProperty(AAX_eProperty_CanBypass, setup.canBypass ? 1 : 0);
    result |= properties->AddProperty(AAX_eProperty_300, 1);
    result |= properties->AddProperty(AAX_eProperty_ManufacturerID,
                                      static_cast<AAX_CPropertyValue>(setup.manufacturerId));
    result |=
        properties->AddProperty(AAX_eProperty_ProductID, static_cast<AAX_CPropertyValue>(setup.productId));
    result |= properties->AddProperty(AAX_eProperty_PlugInID_Native,
                                      static_cast<AAX_CPropertyValue>(setup.nativeTypeId));
    if (setup.audioSuiteTypeId != AAX_TYPE_ID_NONE)
        result |= properties->AddProperty(AAX_eProperty_PlugInID_AudioSuite,
                                          static_cast<AAX_CPropertyValue>(setup.audioSuiteTypeId));
    if (!setup.omitProperty304)
        result |= properties->AddProperty(AAX_eProperty_304, 0);

    // The native render procedure is the wrapper's static entry, described by the property map
    // built above.
    result |= component->AddProcessProc_Native(&AAXWrapper_Parameters::StaticRenderAudio, properties, nullptr,
                                               nullptr, nullptr);
    result |= effect->AddComponent(component);
    return result;
}

AAX_Result GetEffectDescriptions(AAX_ICollection* collection, const AAXWrapper_EffectValues& values)
{
    if (!collection)
        return AAX_ERROR_NULL_OBJECT;
    AAX_IEffectDescriptor* descriptor = collection->NewDescriptor();
    if (!descriptor)
        return AAX_ERROR_NULL_OBJECT;

    AAX_Result result = AAX_SUCCESS;
    // Each name piece becomes both a name of the effect and a package name; the package-name
    // call's result is not counted.
    ForEachPiece(values.names,
                 [&](const char* piece)
                 {
                     result |= descriptor->AddName(piece);
                     collection->AddPackageName(piece);
                 });
    result |= descriptor->AddCategory(values.category);

    const std::string configurations = values.channelConfigurations ? values.channelConfigurations : "";
    int configuration = 0;
    size_t start = 0;
    // Tokens are split at single blanks, so "1-1 2-2" gives a mono and a stereo component. A token
    // sscanf cannot read as two numbers, such as an empty one between two blanks, is skipped
    // without using up a configuration slot.
    while (start < configurations.size())
    {
        size_t end = configurations.find(' ', start);
        if (end == std::string::npos)
            end = configurations.size();
        const std::string token = configurations.substr(start, end - start);
        start = end + 1;
        int inputs = 0;
        int outputs = 0;
        if (std::sscanf(token.c_str(), "%d-%d", &inputs, &outputs) != 2)
            continue;

        // Configurations past kMaxConfigurations still get a component, but with no native or
        // AudioSuite id.
        const bool hasIds = configuration < AAXWrapper_EffectValues::kMaxConfigurations;
        AAXComponentSetup setup;
        setup.Init();
        setup.inputStem = AAXWrapper_StemFormatForChannels(inputs);
        setup.outputStem = AAXWrapper_StemFormatForChannels(outputs);
        setup.manufacturerId = values.manufacturerId;
        setup.productId = values.productId;
        setup.nativeTypeId = hasIds ? values.nativeTypeIds[configuration] : AAX_TYPE_ID_NONE;
        setup.audioSuiteTypeId = hasIds ? values.audioSuiteTypeIds[configuration] : AAX_TYPE_ID_NONE;
        setup.wantsInputMidi = values.wantsMidiNodes;
        setup.inputMidiName = values.midiInputName;
        setup.inputMidiMask = 1;
        setup.wantsOutputMidi = values.wantsMidiNodes;
        setup.outputMidiName = values.midiOutputName;
        setup.outputMidiMask = 1;
        setup.wantsTransport = true;
        setup.property56 = 0;
        result |= DescribeAAXComponent(descriptor, setup);
        ++configuration;
    }

    // The creation procedures are added whatever the components returned, but the effect is added
    // only if every call so far succeeded.
    result |= descriptor->AddProcPtr(reinterpret_cast<void*>(&CreateEffectParameters),
                                     kAAX_ProcPtrID_Create_EffectParameters);
    result |=
        descriptor->AddProcPtr(reinterpret_cast<void*>(&CreateEffectGUI), kAAX_ProcPtrID_Create_EffectGUI);
    if (result == AAX_SUCCESS)
        result = collection->AddEffect(values.effectId, descriptor);

    // The manufacturer pieces are set in turn, and the package version is set, whether or not the
    // effect was added.
    ForEachPiece(values.manufacturerName, [&](const char* piece) { collection->SetManufacturerName(piece); });
    collection->SetPackageVersion(values.packageVersion);
    return result;
}

// Each reference is paired with a guard. The factory is adopted first and the processor is guarded
// once made. The component is given back inside its own block. Both remaining guards are handed
// over only after the wrapper exists.
AAX_IEffectParameters* AAXWrapper_CreateEffectParameters(IPluginFactory* factory, const FUID& processorClass,
                                                         AAX_CTypeID pluginId)
try
{
    if (!factory)
        return nullptr;
    ReleaseOnExit factoryReference(factory);

    TUID processorCid;
    processorClass.toTUID(processorCid);
    IAudioProcessor* processor = nullptr;
    // If the processor cannot be made, or the call reports success but gives null, the result is
    // null with only the factory released.
    if (factory->createInstance(processorCid, IAudioProcessor::iid, reinterpret_cast<void**>(&processor)) !=
            kResultOk ||
        !processor)
        return nullptr;
    // Whatever is thrown from here on (the factory and the objects it makes may run out of memory),
    // every reference taken goes back on the way out.
    ReleaseOnExit processorReference(processor);

    // One object that is both processor and controller is not hosted.
    IEditController* combined = nullptr;
    if (processor->queryInterface(IEditController::iid, reinterpret_cast<void**>(&combined)) == kResultOk &&
        combined)
    {
        // The reference queryInterface added is given back before refusing; the processor guard
        // releases the processor itself.
        combined->release();
        return nullptr;
    }

    TUID controllerCid;
    {
        // Given back before a wrapper exists: a component whose set-up failed may still hold the
        // wrapper as its host, so its last reference must not outlive the wrapper.
        IComponent* component = nullptr;
        if (processor->queryInterface(IComponent::iid, reinterpret_cast<void**>(&component)) != kResultOk ||
            !component)
            return nullptr;
        ReleaseOnExit componentReference(component);
        if (component->getControllerClassId(controllerCid) != kResultOk)
            return nullptr;
    }
    IEditController* controller = nullptr;
    // A controller that cannot be made leaves null, and the wrapper is then built without one.
    if (factory->createInstance(controllerCid, IEditController::iid, reinterpret_cast<void**>(&controller)) !=
        kResultOk)
        controller = nullptr;
    ReleaseOnExit controllerReference(controller);

    // If this allocation throws, the guards still own the processor and controller and release
    // them.
    auto wrapper =
        std::make_unique<AAXWrapper_Parameters>(processor, controller, static_cast<int32>(pluginId));
    // The wrapper owns both references from here on, and gives them back when it goes.
    processorReference.HandOver();
    controllerReference.HandOver();
    // A failed Init deletes the wrapper through the unique pointer; the wrapper, which owns both
    // references by then, gives them back.
    if (!wrapper->Init())
        return nullptr;
    return wrapper.release();
}
catch (...)
{
    return nullptr;
}

AAX_IEffectParameters* CreateEffectParameters()
{
    // Called by the host directly: nothing may be thrown back at it.
    try
    {
        // The module handle is stored before the factory is fetched.
        AAXWrapper_StoreModuleHandle();
        const AAXWrapper_EffectValues& values = AAXWrapper_GetEffectValues();
        return AAXWrapper_CreateEffectParameters(GetPluginFactory(), values.processorClass, values.productId);
    }
    catch (...)
    {
        return nullptr;
    }
}
