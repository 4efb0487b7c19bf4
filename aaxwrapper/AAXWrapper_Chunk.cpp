// The state chunk of AAXWrapper_Parameters: two little-endian int64 lengths, then the processor's
// state and the controller's state. Main thread (any host thread but the audio thread). Serialising
// allocates: a call that runs out of memory answers an error result instead of throwing at the host.
#include "AAXWrapper_Parameters.h"

#include "pluginterfaces/base/ibstream.h"
#include "public.sdk/source/common/memorystream.h"

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr size_t kLengthsSize = 16;
constexpr size_t kMagicOffset = 20;
constexpr size_t kFirstValueOffset = 36;
constexpr int32_t kStateMagic = 0x70666674;
// A render call takes microseconds; this bounds the wait should the audio thread never come back.
constexpr int kMaxRenderWaits = 1000000;

// Every instance of a product serialises to the same length, so the first complete length serves the
// whole module; keyed by chunk id, as one process may hold several products.
class ChunkSizeCache
{
public:
    uint32_t get(AAX_CTypeID id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = sizes.find(id);
        return found == sizes.end() ? 0 : found->second;
    }
    void set(AAX_CTypeID id, uint32_t size)
    {
        std::lock_guard<std::mutex> lock(mutex);
        sizes.emplace(id, size);
    }

private:
    std::mutex mutex;
    std::map<AAX_CTypeID, uint32_t> sizes;
};

ChunkSizeCache& SizeCache()
{
    static ChunkSizeCache cache;
    return cache;
}

void AppendInt64(std::vector<char>& data, int64 value)
{
    for (int i = 0; i < 8; ++i)
        data.push_back(static_cast<char>(static_cast<uint64>(value) >> (8 * i)));
}

int64 ReadInt64(const char* bytes)
{
    uint64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return static_cast<int64>(value);
}

int32_t ReadInt32(const char* bytes)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return static_cast<int32_t>(value);
}

double ReadDouble(const char* bytes)
{
    const uint64 bits = static_cast<uint64>(ReadInt64(bytes));
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The 32-bit step the host compares parameter values by.
int32_t Quantise(double normalized)
{
    const double v = normalized >= 0.0 ? (normalized > 1.0 ? 1.0 : normalized) : 0.0;
    return static_cast<int32_t>(std::floor(v * 4294967295.0 - 2147483648.0 + 0.5));
}

// False (and empty bytes) when the object cannot write its state.
template <typename Object> bool ReadStateOf(Object* object, std::vector<char>& bytes)
{
    bytes.clear();
    if (!object)
        return false;
    auto stream = owned(new MemoryStream);
    if (object->getState(stream) != kResultOk)
        return false;
    bytes.assign(stream->getData(), stream->getData() + stream->getSize());
    return true;
}
} // namespace

bool AAXWrapper_Parameters::WriteChunk(std::vector<char>& data) const
{
    std::vector<char> processorState;
    std::vector<char> controllerState;
    const bool processorOk = ReadStateOf(component, processorState);
    const bool controllerOk = ReadStateOf(controller, controllerState) || !controller;

    data.clear();
    data.reserve(kLengthsSize + processorState.size() + controllerState.size());
    AppendInt64(data, static_cast<int64>(processorState.size()));
    AppendInt64(data, static_cast<int64>(controllerState.size()));
    data.insert(data.end(), processorState.begin(), processorState.end());
    data.insert(data.end(), controllerState.begin(), controllerState.end());
    return processorOk && controllerOk;
}

AAX_Result AAXWrapper_Parameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const
{
    if (!chunkId)
        return AAX_ERROR_NULL_OBJECT;
    if (index != 0)
    {
        *chunkId = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    *chunkId = GetPluginId();
    return AAX_SUCCESS;
}

AAX_Result AAXWrapper_Parameters::GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) const
try
{
    if (!size)
        return AAX_ERROR_NULL_OBJECT;
    if (chunkId != GetPluginId())
    {
        *size = 0;
        return AAX_ERROR_INVALID_CHUNK_ID;
    }
    uint32_t known = SizeCache().get(chunkId);
    if (known == 0)
    {
        std::vector<char> data;
        // A length with a missing side is reported but not kept: a later complete state is longer.
        if (WriteChunk(data))
            SizeCache().set(chunkId, static_cast<uint32_t>(data.size()));
        known = static_cast<uint32_t>(data.size());
    }
    announcedChunkSize = known;
    *size = known;
    return known == 0 ? AAX_ERROR_INCORRECT_CHUNK_SIZE : AAX_SUCCESS;
}
catch (...)
{
    return AAX_RESULT_UNEXPECTED_EXCEPTION;
}

AAX_Result AAXWrapper_Parameters::GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) const
try
{
    if (chunkId != GetPluginId())
        return AAX_ERROR_INVALID_CHUNK_ID;
    if (!chunk)
        return AAX_ERROR_NULL_OBJECT;
    std::vector<char> data;
    WriteChunk(data);
    // The host made room for the size it was told; a longer state is refused, never written past it.
    const uint32_t cached = SizeCache().get(chunkId);
    const uint32_t room = cached != 0 ? cached : announcedChunkSize;
    if (room == 0 || data.size() > room)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    chunk->fSize = static_cast<int32_t>(data.size());
    std::memcpy(chunk->fData, data.data(), data.size());
    return AAX_SUCCESS;
}
catch (...)
{
    return AAX_RESULT_UNEXPECTED_EXCEPTION;
}

void AAXWrapper_Parameters::WaitForRenderToPass() const
{
    const uint32 sequence = renderSequence.load(std::memory_order_acquire);
    if ((sequence & 1) == 0)
        return;
    for (int i = 0; i < kMaxRenderWaits && renderSequence.load(std::memory_order_acquire) == sequence; ++i)
        std::this_thread::yield();
}

AAX_Result AAXWrapper_Parameters::SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk)
try
{
    if (chunkId != GetPluginId())
        return AAX_ERROR_INVALID_CHUNK_ID;
    if (!chunk)
        return AAX_ERROR_NULL_OBJECT;

    // Read only inside the chunk: lengths that do not add up to at most its size are refused whole.
    const int64 size = chunk->fSize;
    if (size < static_cast<int64>(kLengthsSize))
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    const int64 processorLength = ReadInt64(chunk->fData);
    const int64 controllerLength = ReadInt64(chunk->fData + 8);
    const int64 room = size - static_cast<int64>(kLengthsSize);
    if (processorLength < 0 || controllerLength < 0 || processorLength > room ||
        controllerLength > room - processorLength)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;

    char* processorBytes = const_cast<char*>(chunk->fData) + kLengthsSize;
    auto processorState = owned(new MemoryStream(processorBytes, static_cast<TSize>(processorLength)));
    auto controllerState =
        owned(new MemoryStream(processorBytes + processorLength, static_cast<TSize>(controllerLength)));

    // The restored state replaces the host changes still waiting. A render call that took them already
    // is let finish first, so they cannot land behind the state, which the processor takes at the start
    // of the next block.
    toProcessor.dropPending();
    WaitForRenderToPass();

    if (component)
    {
        component->setState(processorState);
        processorState->seek(0, IBStream::kIBSeekSet, nullptr);
    }
    if (controller)
    {
        controller->setComponentState(processorState);
        controller->setState(controllerState);
        const int32 count = controller->getParameterCount();
        for (int32 i = 0; i < count; ++i)
        {
            ParameterInfo info{};
            if (controller->getParameterInfo(i, info) != kResultOk)
                continue;
            const auto twin = vstToAaxId.find(info.id);
            if (twin == vstToAaxId.end() || !mParameterManager.GetParameterByID(twin->second.c_str()))
                continue;
            SetParameterNormalizedValue(twin->second.c_str(), controller->getParamNormalized(info.id));
        }
    }
    AddChange();
    return AAX_SUCCESS;
}
catch (...)
{
    return AAX_RESULT_UNEXPECTED_EXCEPTION;
}

AAX_Result AAXWrapper_Parameters::CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const
try
{
    if (!chunk || !isEqual)
        return AAX_ERROR_NULL_OBJECT;
    *isEqual = true;
    if (chunk->fChunkID != GetPluginId())
        return AAX_SUCCESS;

    const size_t size = chunk->fSize > 0 ? static_cast<size_t>(chunk->fSize) : 0;
    const char* stored = chunk->fData;
    // A chunk that is not the processor's state format is taken as equal.
    if (size < kMagicOffset + 4 || ReadInt32(stored + kMagicOffset) != kStateMagic)
        return AAX_SUCCESS;

    std::vector<char> present;
    WriteChunk(present);
    // Read only inside both: a chunk of another length differs.
    if (size != present.size())
    {
        *isEqual = false;
        return AAX_SUCCESS;
    }

    size_t compared = 0;
    for (int32 i = 0; controller && i < controller->getParameterCount(); ++i)
    {
        const size_t offset = kFirstValueOffset + 8 * static_cast<size_t>(i);
        if (offset + 8 > size)
        {
            *isEqual = false;
            return AAX_SUCCESS;
        }
        const ParamID id = static_cast<ParamID>(i);
        const int32_t storedStep =
            Quantise(controller->plainParamToNormalized(id, ReadDouble(stored + offset)));
        const int32_t presentStep =
            Quantise(controller->plainParamToNormalized(id, ReadDouble(present.data() + offset)));
        if (storedStep != presentStep)
            *isEqual = false;
        compared = offset + 8;
    }
    const size_t rest = compared > kFirstValueOffset ? compared : kFirstValueOffset;
    if (rest < size && std::memcmp(stored + rest, present.data() + rest, size - rest) != 0)
        *isEqual = false;
    return AAX_SUCCESS;
}
catch (...)
{
    return AAX_RESULT_UNEXPECTED_EXCEPTION;
}
