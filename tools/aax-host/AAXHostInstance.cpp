/*
 * Drives one plug-in instance. create checks both the parameters procedure and the render
 * procedure. It then sizes channels from the component's stem formats, makes the controller, and
 * initialises the effect on that controller. Next, setUpFields builds the fixed context array that
 * render hands to the render procedure. render refreshes the audio pointers and buffer length,
 * calls the procedure, advances the clock and empties the MIDI input. Parameter and chunk calls go
 * straight to the effect object, with chunks carried in GuardedChunk records.
 */
#include "AAXHostInstance.h"

#include "AAX_CString.h"
#include "AAX_IEffectDescriptor.h"

#include <algorithm>

namespace ardix::aaxhost
{

std::unique_ptr<AAXHostInstance> AAXHostInstance::create(const RecordedEffect& effect,
                                                         const RecordedComponent& component, float sampleRate,
                                                         std::string& error)
{
    // Both procedures are looked up before anything is allocated, so a missing one fails with
    // nothing to undo.
    auto create = reinterpret_cast<AAX_CCreateEffectParametersProc>(
        effect.procedure(kAAX_ProcPtrID_Create_EffectParameters));
    if (!create)
    {
        error = "the effect registered no effect-parameters procedure";
        return nullptr;
    }
    if (!component.processProc)
    {
        error = "the component registered no render procedure";
        return nullptr;
    }

    // The instance exists before the effect object, so every later failure returns through the
    // destructor. A null effect object makes that destructor do nothing.
    std::unique_ptr<AAXHostInstance> instance(new AAXHostInstance);
    const auto inputStem = static_cast<AAX_EStemFormat>(component.property(AAX_eProperty_InputStemFormat));
    const auto outputStem = static_cast<AAX_EStemFormat>(component.property(AAX_eProperty_OutputStemFormat));
    instance->channelsIn = AAX_STEM_FORMAT_CHANNEL_COUNT(inputStem);
    instance->channelsOut = AAX_STEM_FORMAT_CHANNEL_COUNT(outputStem);
    instance->hostController = std::make_unique<HostController>(sampleRate, inputStem, outputStem);
    instance->renderProc = component.processProc;
    // The transport node starts out answering the host transport; setTransportAvailable can
    // withdraw it.
    instance->transportNode.transport = &instance->hostTransport;

    instance->effectObject = create();
    if (!instance->effectObject)
    {
        error = "the effect-parameters procedure made no object";
        return nullptr;
    }
    // Initialize must come before setUpFields, because setUpFields calls ResetFieldData on the
    // initialised effect.
    if (const AAX_Result result = instance->effectObject->Initialize(instance->hostController.get());
        result != AAX_SUCCESS)
    {
        error = "Initialize failed with " + std::to_string(result);
        return nullptr;
    }
    // The echo target is set only after a successful Initialize, and the destructor clears it
    // before Uninitialize.
    instance->hostController->setEchoTarget(instance->effectObject);
    if (!instance->setUpFields(component, error))
        return nullptr;
    return instance;
}

AAXHostInstance::~AAXHostInstance()
{
    if (!effectObject)
        return;
    if (hostController)
        hostController->setEchoTarget(nullptr);
    effectObject->Uninitialize();
    delete effectObject;
}

bool AAXHostInstance::setUpFields(const RecordedComponent& component, std::string& error)
{
    // At least one pointer slot exists even for zero channels, so the context never holds a null
    // audio array.
    inputPointers.assign(static_cast<size_t>(std::max(channelsIn, 1)), nullptr);
    outputPointers.assign(static_cast<size_t>(std::max(channelsOut, 1)), nullptr);
    for (const RecordedField& field : component.fields)
    {
        // Only indices 0 to 24 fit the context. One field outside that range, such as 25, fails
        // the whole create.
        if (field.index < 0 || field.index >= kContextFields)
        {
            error = "the component declares field " + std::to_string(field.index) + ", outside the context";
            return false;
        }
        // A later field with the same index overwrites the slot filled by an earlier one.
        void*& slot = fields[field.index];
        switch (field.kind)
        {
        case RecordedField::Kind::AudioIn:
            slot = inputPointers.data();
            break;
        case RecordedField::Kind::AudioOut:
            slot = outputPointers.data();
            break;
        case RecordedField::Kind::BufferLength:
            slot = &bufferLength;
            break;
        case RecordedField::Kind::Clock:
            slot = &clock;
            break;
        case RecordedField::Kind::MidiNode:
            switch (field.nodeType)
            {
            case AAX_eMIDINodeType_Transport:
                slot = static_cast<AAX_IMIDINode*>(&transportNode);
                break;
            case AAX_eMIDINodeType_LocalInput:
                // Only a local input declared at index 5 receives the MIDI input that midiInput()
                // exposes; local inputs at any other index, and unrecognised node types, share
                // otherNode.
                slot = static_cast<AAX_IMIDINode*>(field.index == 5 ? &midiInputNode : &otherNode);
                break;
            case AAX_eMIDINodeType_LocalOutput:
                slot = static_cast<AAX_IMIDINode*>(&midiOutputNode);
                break;
            default:
                slot = static_cast<AAX_IMIDINode*>(&otherNode);
                break;
            }
            break;
        case RecordedField::Kind::Meters:
        case RecordedField::Kind::PrivateData:
        {
            // Meters take 4 bytes per meter; a negative private-data size counts as 0.
            const uint32_t size = field.kind == RecordedField::Kind::Meters
                                      ? field.meterCount * static_cast<uint32_t>(sizeof(float))
                                      : static_cast<uint32_t>(std::max(field.dataSize, 0));
            // The block is zeroed and rounded up by one extra 8-byte word. For example, 3 meters
            // give 12 bytes, so 12/8+1 = 2 words, and a size of 0 still gets 1 word. The addresses
            // stay fixed because each block is owned separately.
            privateData.emplace_back(new uint64_t[size / 8 + 1]());
            slot = privateData.back().get();
            // Only private data is handed to the effect for resetting; meter blocks stay zeroed.
            if (field.kind == RecordedField::Kind::PrivateData)
                effectObject->ResetFieldData(field.index, slot, size);
            break;
        }
        }
    }
    return true;
}

void AAXHostInstance::setTransportAvailable(bool available)
{
    transportNode.transport = available ? &hostTransport : nullptr;
}

void AAXHostInstance::render(float* const* inputs, float* const* outputs, int32_t frames)
{
    // With null arrays, every slot becomes null. Otherwise one pointer per slot is read from the
    // caller's array.
    for (size_t c = 0; c < inputPointers.size(); ++c)
        inputPointers[c] = inputs ? inputs[c] : nullptr;
    for (size_t c = 0; c < outputPointers.size(); ++c)
        outputPointers[c] = outputs ? outputs[c] : nullptr;
    bufferLength = frames;
    void* context = fields;
    // The procedure receives a list of one context pointer, given as its begin and end.
    renderProc(&context, &context + 1);
    // Negative frame counts never move the clock backwards.
    clock += frames > 0 ? frames : 0;
    // Events queued on the MIDI input are seen by exactly one render, and then dropped.
    midiInputNode.incoming.clear();
}

std::vector<AAXHostInstance::Parameter> AAXHostInstance::parameters() const
{
    std::vector<Parameter> list;
    int32_t count = 0;
    effectObject->GetNumberOfParameters(&count);
    for (int32_t i = 0; i < count; ++i)
    {
        AAX_CString id;
        // An index with no ID is skipped. The later getters' results are ignored, so a failing
        // getter leaves that member at its default.
        if (effectObject->GetParameterIDFromIndex(i, &id) != AAX_SUCCESS)
            continue;
        Parameter p;
        p.id = id.StdString();
        AAX_CString name;
        AAX_CString text;
        effectObject->GetParameterName(id.Get(), &name);
        effectObject->GetParameterNormalizedValue(id.Get(), &p.normalized);
        effectObject->GetParameterValueString(id.Get(), &text, 0);
        effectObject->GetParameterNumberOfSteps(id.Get(), &p.steps);
        effectObject->GetParameterType(id.Get(), &p.type);
        effectObject->GetParameterIsAutomatable(id.Get(), &p.automatable);
        p.name = name.StdString();
        p.text = text.StdString();
        list.push_back(std::move(p));
    }
    return list;
}

AAX_Result AAXHostInstance::setParameter(const std::string& id, double normalized)
{
    // Every change is reported to the effect as coming from automation.
    return effectObject->UpdateParameterNormalizedValue(id.c_str(), normalized, AAX_eUpdateSource_Automation);
}

std::string AAXHostInstance::masterBypassId() const
{
    AAX_CString id;
    effectObject->GetMasterBypassParameter(&id);
    return id.StdString();
}

AAX_CTypeID AAXHostInstance::chunkId() const
{
    AAX_CTypeID id = 0;
    // Only the chunk at index 0 is asked for; a failing call leaves 0.
    effectObject->GetChunkIDFromIndex(0, &id);
    return id;
}

AAXHostInstance::ChunkRead AAXHostInstance::getChunk(AAX_CTypeID id)
{
    ChunkRead read;
    // The announced size is kept even when a later step fails, and data is filled only on success.
    read.result = effectObject->GetChunkSize(id, &read.announcedSize);
    if (read.result != AAX_SUCCESS)
        return read;
    GuardedChunk record(read.announcedSize);
    if (!record.chunk())
    {
        read.result = AAX_ERROR_NULL_OBJECT;
        return read;
    }
    // The chunk ID is stamped into the record before the effect fills it.
    record.chunk()->fChunkID = id;
    read.result = effectObject->GetChunk(id, record.chunk());
    if (read.result == AAX_SUCCESS)
        read.data = record.data();
    return read;
}

AAX_Result AAXHostInstance::setChunk(AAX_CTypeID id, const std::vector<char>& data)
{
    GuardedChunk record(data.size());
    if (!record.chunk())
        return AAX_ERROR_NULL_OBJECT;
    record.chunk()->fChunkID = id;
    // The record is exactly data.size() bytes, so the copy fills it completely.
    std::copy(data.begin(), data.end(), record.chunk()->fData);
    return effectObject->SetChunk(id, record.chunk());
}

AAX_Result AAXHostInstance::compareChunk(AAX_CTypeID id, const std::vector<char>& data, bool& equal)
{
    GuardedChunk record(data.size());
    if (!record.chunk())
        return AAX_ERROR_NULL_OBJECT;
    record.chunk()->fChunkID = id;
    std::copy(data.begin(), data.end(), record.chunk()->fData);
    return effectObject->CompareActiveChunk(record.chunk(), &equal);
}

} // namespace ardix::aaxhost
