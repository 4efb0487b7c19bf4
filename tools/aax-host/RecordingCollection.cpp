/*
 * Records what a module's registration describes. The collection makes effect descriptors, each
 * effect makes component descriptors, and each component makes property maps, every one owned by
 * its maker through unique_ptr, so the pointers handed to the plug-in stay put while the
 * collection lives. An add is accepted only for an object the same maker created; any other
 * pointer gives AAX_ERROR_NULL_OBJECT. Each recording call first checks the RegistrationFaults its
 * object was built with.
 */
#include "RecordingCollection.h"

#include <stdexcept>

namespace ardix::aaxhost
{

namespace
{
RecordedField MakeField(AAX_CFieldIndex index, RecordedField::Kind kind)
{
    RecordedField field;
    field.index = index;
    field.kind = kind;
    return field;
}
} // namespace

// When throwIn equals the call's name, that call throws runtime_error before recording anything.
void ThrowIfFaulty(const RegistrationFaults& faults, const char* call)
{
    if (faults.throwIn == call)
        throw std::runtime_error(std::string("injected failure in ") + call);
}

AAX_Result RecordedPropertyMap::AddProperty(AAX_EProperty property, AAX_CPropertyValue value)
{
    ThrowIfFaulty(faults, "AddProperty");
    // Repeated properties are each kept in order, so property() finds the first entry with an id.
    properties.emplace_back(static_cast<uint32_t>(property), value);
    return AAX_SUCCESS;
}

AAX_Result RecordedComponent::add(RecordedField field, const char* call)
{
    ThrowIfFaulty(faults, call);
    fields.push_back(std::move(field));
    return AAX_SUCCESS;
}

AAX_Result RecordedComponent::AddAudioIn(AAX_CFieldIndex index)
{
    return add(MakeField(index, RecordedField::Kind::AudioIn), "AddAudioIn");
}

AAX_Result RecordedComponent::AddAudioOut(AAX_CFieldIndex index)
{
    return add(MakeField(index, RecordedField::Kind::AudioOut), "AddAudioOut");
}

AAX_Result RecordedComponent::AddAudioBufferLength(AAX_CFieldIndex index)
{
    return add(MakeField(index, RecordedField::Kind::BufferLength), "AddAudioBufferLength");
}

AAX_Result RecordedComponent::AddClock(AAX_CFieldIndex index)
{
    return add(MakeField(index, RecordedField::Kind::Clock), "AddClock");
}

AAX_Result RecordedComponent::AddPrivateData(AAX_CFieldIndex index, int32_t dataSize, uint32_t)
{
    RecordedField field = MakeField(index, RecordedField::Kind::PrivateData);
    field.dataSize = dataSize;
    return add(field, "AddPrivateData");
}

AAX_Result RecordedComponent::AddMeters(AAX_CFieldIndex index, const AAX_CTypeID*, uint32_t meterCount)
{
    RecordedField field = MakeField(index, RecordedField::Kind::Meters);
    field.meterCount = meterCount;
    return add(field, "AddMeters");
}

AAX_Result RecordedComponent::AddMIDINode(AAX_CFieldIndex index, AAX_EMIDINodeType nodeType,
                                          const char* nodeName, uint32_t channelMask)
{
    RecordedField field = MakeField(index, RecordedField::Kind::MidiNode);
    field.nodeType = nodeType;
    // A null name is recorded as empty, as with the other strings here.
    field.nodeName = nodeName ? nodeName : "";
    field.channelMask = channelMask;
    return add(field, "AddMIDINode");
}

AAX_Result RecordedComponent::AddAuxOutputStem(AAX_CFieldIndex, int32_t stemFormat, const char* name)
{
    ThrowIfFaulty(faults, "AddAuxOutputStem");
    // Aux output stems are kept as format and name pairs, apart from the fields.
    auxOutputStems.emplace_back(stemFormat, name ? name : "");
    return AAX_SUCCESS;
}

AAX_IPropertyMap* RecordedComponent::NewPropertyMap()
{
    ThrowIfFaulty(faults, "NewPropertyMap");
    propertyMaps.push_back(std::make_unique<RecordedPropertyMap>(faults));
    // The map is owned by this component, which is what lets AddProcessProc_Native match the
    // pointer it is given.
    return propertyMaps.back().get();
}

AAX_Result RecordedComponent::AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties,
                                                    void*, void*, int32_t* outProcId)
{
    ThrowIfFaulty(faults, "AddProcessProc_Native");
    processProc = proc;
    // Cleared first so that a map this component did not make, or null, leaves no process
    // properties and property() returns its fallback. Each call replaces the procedure, so only
    // the last registered is kept.
    processProperties = nullptr;
    for (const auto& map : propertyMaps)
    {
        if (map.get() == properties)
            processProperties = map.get();
    }
    if (outProcId)
        *outProcId = 0;
    return AAX_SUCCESS;
}

const RecordedField* RecordedComponent::field(AAX_CFieldIndex index) const
{
    // Linear search; with duplicate indices the first field added wins.
    for (const RecordedField& f : fields)
    {
        if (f.index == index)
            return &f;
    }
    return nullptr;
}

int32_t RecordedComponent::property(uint32_t id, int32_t fallback) const
{
    // Without a matched map, any id gives the fallback; for example, property(id, 2) returns 2.
    if (!processProperties)
        return fallback;
    for (const auto& entry : processProperties->properties)
    {
        if (entry.first == id)
            return entry.second;
    }
    return fallback;
}

AAX_IComponentDescriptor* RecordedEffect::NewComponentDescriptor()
{
    ThrowIfFaulty(faults, "NewComponentDescriptor");
    made.push_back(std::make_unique<RecordedComponent>(faults));
    return made.back().get();
}

AAX_Result RecordedEffect::AddComponent(AAX_IComponentDescriptor* component)
{
    ThrowIfFaulty(faults, "AddComponent");
    // Only a descriptor made by this effect's NewComponentDescriptor is accepted; adding the same
    // one twice lists it twice.
    for (const auto& candidate : made)
    {
        if (candidate.get() == component)
        {
            components.push_back(candidate.get());
            return AAX_SUCCESS;
        }
    }
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result RecordedEffect::AddName(const char* name)
{
    ThrowIfFaulty(faults, "AddName");
    // An injected result is returned without recording the name.
    if (faults.addNameResult != AAX_SUCCESS)
        return faults.addNameResult;
    names.emplace_back(name ? name : "");
    return AAX_SUCCESS;
}

AAX_Result RecordedEffect::AddCategory(uint32_t category)
{
    ThrowIfFaulty(faults, "AddCategory");
    categories.push_back(category);
    return AAX_SUCCESS;
}

AAX_Result RecordedEffect::AddProcPtr(void* procPtr, int32_t procId)
{
    ThrowIfFaulty(faults, "AddProcPtr");
    // Kept in call order; procedure() returns the first entry with a matching id, or null.
    procedures.emplace_back(procId, procPtr);
    return AAX_SUCCESS;
}

void* RecordedEffect::procedure(int32_t procId) const
{
    for (const auto& entry : procedures)
    {
        if (entry.first == procId)
            return entry.second;
    }
    return nullptr;
}

AAX_IEffectDescriptor* RecordingCollection::NewDescriptor()
{
    ThrowIfFaulty(faults, "NewDescriptor");
    // Checked after the throw test, so a throwIn naming NewDescriptor still throws even with
    // noDescriptor set.
    if (faults.noDescriptor)
        return nullptr;
    descriptors.push_back(std::make_unique<RecordedEffect>(faults));
    return descriptors.back().get();
}

AAX_Result RecordingCollection::AddEffect(const char* effectId, AAX_IEffectDescriptor* effect)
{
    ThrowIfFaulty(faults, "AddEffect");
    // As in AddComponent, only a descriptor this collection made is accepted, and a null id is
    // kept as the empty string.
    for (const auto& candidate : descriptors)
    {
        if (candidate.get() == effect)
        {
            effects.push_back({effectId ? effectId : "", candidate.get()});
            return AAX_SUCCESS;
        }
    }
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result RecordingCollection::SetManufacturerName(const char* name)
{
    ThrowIfFaulty(faults, "SetManufacturerName");
    manufacturerNames.emplace_back(name ? name : "");
    return AAX_SUCCESS;
}

AAX_Result RecordingCollection::AddPackageName(const char* name)
{
    ThrowIfFaulty(faults, "AddPackageName");
    packageNames.emplace_back(name ? name : "");
    return AAX_SUCCESS;
}

AAX_Result RecordingCollection::SetPackageVersion(uint32_t version)
{
    ThrowIfFaulty(faults, "SetPackageVersion");
    // Unlike the names, a later version replaces an earlier one.
    packageVersion = version;
    return AAX_SUCCESS;
}

} // namespace ardix::aaxhost
