#pragma once
// The test host's side of module registration: a collection that records every description call as it
// comes, with faults to inject (no descriptor, a failing AddName, a call that throws).

#include "AAX_ICollection.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ardix::aaxhost
{

struct RegistrationFaults
{
    bool noDescriptor = false;
    // Non-zero: what every AddName answers.
    AAX_Result addNameResult = AAX_SUCCESS;
    // The name of a description call (e.g. "AddCategory") that throws std::runtime_error.
    std::string throwIn;
};

class RecordedPropertyMap : public AAX_IPropertyMap
{
public:
    explicit RecordedPropertyMap(const RegistrationFaults& faults) : faults(faults) {}
    AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) override;

    // In the order they were added.
    std::vector<std::pair<uint32_t, int32_t>> properties;

private:
    const RegistrationFaults& faults;
};

struct RecordedField
{
    enum class Kind
    {
        AudioIn,
        AudioOut,
        BufferLength,
        Clock,
        PrivateData,
        Meters,
        MidiNode
    };
    AAX_CFieldIndex index = 0;
    Kind kind = Kind::PrivateData;
    int32_t dataSize = 0;
    AAX_EMIDINodeType nodeType = AAX_eMIDINodeType_LocalInput;
    std::string nodeName;
    uint32_t channelMask = 0;
    uint32_t meterCount = 0;
};

class RecordedComponent : public AAX_IComponentDescriptor
{
public:
    explicit RecordedComponent(const RegistrationFaults& faults) : faults(faults) {}

    AAX_Result AddAudioIn(AAX_CFieldIndex field) override;
    AAX_Result AddAudioOut(AAX_CFieldIndex field) override;
    AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override;
    AAX_Result AddClock(AAX_CFieldIndex field) override;
    AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t dataSize, uint32_t options) override;
    AAX_Result AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* meterIds, uint32_t meterCount) override;
    AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType nodeType, const char* nodeName,
                           uint32_t channelMask) override;
    AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, int32_t stemFormat, const char* name) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result AddProcessProc_Native(AAX_CProcessProc processProc, AAX_IPropertyMap* properties,
                                     void* instanceInitProc, void* backgroundProc,
                                     int32_t* outProcId) override;

    // The field declared at this index; null when none is.
    const RecordedField* field(AAX_CFieldIndex index) const;
    // The value of a property of the render procedure's map; fallback when it is not set.
    int32_t property(uint32_t id, int32_t fallback = 0) const;

    std::vector<RecordedField> fields;
    std::vector<std::pair<int32_t, std::string>> auxOutputStems;
    std::vector<std::unique_ptr<RecordedPropertyMap>> propertyMaps;
    AAX_CProcessProc processProc = nullptr;
    const RecordedPropertyMap* processProperties = nullptr;

private:
    AAX_Result add(RecordedField field, const char* call);
    const RegistrationFaults& faults;
};

class RecordedEffect : public AAX_IEffectDescriptor
{
public:
    explicit RecordedEffect(const RegistrationFaults& faults) : faults(faults) {}

    AAX_IComponentDescriptor* NewComponentDescriptor() override;
    AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
    AAX_Result AddName(const char* name) override;
    AAX_Result AddCategory(uint32_t category) override;
    AAX_Result AddProcPtr(void* procPtr, int32_t procId) override;

    // Null when no procedure was registered under the id.
    void* procedure(int32_t procId) const;

    std::vector<std::string> names;
    std::vector<uint32_t> categories;
    std::vector<std::pair<int32_t, void*>> procedures;
    // The components added, in order (the descriptors made stay in `made`).
    std::vector<const RecordedComponent*> components;
    std::vector<std::unique_ptr<RecordedComponent>> made;

private:
    const RegistrationFaults& faults;
};

class RecordingCollection : public AAX_ICollection
{
public:
    explicit RecordingCollection(RegistrationFaults faults = {}) : faults(std::move(faults)) {}

    AAX_IEffectDescriptor* NewDescriptor() override;
    AAX_Result AddEffect(const char* effectId, AAX_IEffectDescriptor* effect) override;
    AAX_Result SetManufacturerName(const char* name) override;
    AAX_Result AddPackageName(const char* name) override;
    AAX_Result SetPackageVersion(uint32_t version) override;

    struct AddedEffect
    {
        std::string id;
        const RecordedEffect* effect;
    };
    std::vector<AddedEffect> effects;
    std::vector<std::string> manufacturerNames;
    std::vector<std::string> packageNames;
    uint32_t packageVersion = 0;
    std::vector<std::unique_ptr<RecordedEffect>> descriptors;

private:
    RegistrationFaults faults;
};

// Throws when the faults name this call.
void ThrowIfFaulty(const RegistrationFaults& faults, const char* call);

} // namespace ardix::aaxhost
