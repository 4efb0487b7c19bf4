/*
 * Moves state between ByteChunks and VST3 streams as a 32-bit little-endian length followed by
 * that many bytes, and finds where fields start inside a state chunk. ReadStateChunk and
 * WriteStateChunk are the two sides of that one format. ReadBypassWord and SkipStateHeader both
 * look for IPlugBase::kStateMagic at offset 0. A chunk without it is treated as the earlier
 * layout, whose data starts at 0.
 */
#include "IPlugVstHelpers.h"

#include "IPlugBase.h"

#include "pluginterfaces/vst/ivsthostapplication.h"

#include <algorithm>

using namespace Steinberg;

namespace IPlugVstHelpers
{
namespace
{
// Size of the stack buffer that each stream read fills before its bytes are appended to the chunk.
constexpr int32 kReadPiece = 4096;
}

bool ReadHostName(FUnknown* context, char (&name)[128])
{
    name[0] = '\0';
    FUnknownPtr<Vst::IHostApplication> app(context);
    if (!app)
        return false;
    Vst::String128 wideName = {};
    if (app->getName(wideName) == kResultOk)
    {
        int i = 0;
        // Keeps only the low byte of each UTF-16 unit, so characters above 0xFF come out changed.
        for (; i < 127 && wideName[i]; ++i)
            name[i] = static_cast<char>(wideName[i] & 0xFF);
        name[i] = '\0';
    }
    // True whenever a host application exists, even if getName failed and the name stayed empty.
    return true;
}

void ReadStateChunk(IBStream* stream, ByteChunk& chunk)
{
    uint8 sizeBytes[4] = {};
    int32 got = 0;
    int32 remaining = 0;
    // The length is decoded little-endian whatever the machine's byte order. A value with the top
    // bit set turns negative, so the loop reads nothing.
    if (stream->read(sizeBytes, 4, &got) == kResultOk && got == 4)
        remaining = static_cast<int32>(
            static_cast<uint32>(sizeBytes[0]) | static_cast<uint32>(sizeBytes[1]) << 8 |
            static_cast<uint32>(sizeBytes[2]) << 16 | static_cast<uint32>(sizeBytes[3]) << 24);
    uint8 piece[kReadPiece];
    while (remaining > 0)
    {
        const int32 want = std::min(remaining, kReadPiece);
        got = 0;
        if (stream->read(piece, want, &got) != kResultOk || got <= 0)
            break;
        // Clamped so that PutBytes never copies more than this piece holds.
        got = std::min(got, want);
        if (chunk.PutBytes(piece, got) <= 0)
            break;
        remaining -= got;
    }
}

bool WriteStateChunk(IBStream* stream, const ByteChunk& chunk)
{
    const uint32 size = static_cast<uint32>(chunk.Size());
    uint8 sizeBytes[4] = {static_cast<uint8>(size), static_cast<uint8>(size >> 8),
                          static_cast<uint8>(size >> 16), static_cast<uint8>(size >> 24)};
    int32 written = 0;
    if (stream->write(sizeBytes, 4, &written) != kResultOk || written != 4)
        return false;
    // An empty chunk is written as the zero length word alone.
    if (size == 0)
        return true;
    written = 0;
    return stream->write(const_cast<uint8*>(chunk.GetData()), static_cast<int32>(size), &written) ==
               kResultOk &&
           written == static_cast<int32>(size);
}

int ReadBypassWord(const ByteChunk& chunk, int32_t* bypassWord)
{
    int32_t magic = 0;
    int bypassPos = 0;
    if (chunk.GetInt32(&magic, 0) >= 0 && magic == IPlugBase::kStateMagic)
        bypassPos = 8;
    return chunk.GetInt32(bypassWord, bypassPos);
}

int SkipStateHeader(const ByteChunk& chunk)
{
    int32_t magic = 0;
    if (chunk.GetInt32(&magic, 0) < 0 || magic != IPlugBase::kStateMagic)
        return 0;
    // The magic is there but the version word is not, hence -1.
    return chunk.Size() >= 8 ? 8 : -1;
}
} // namespace IPlugVstHelpers
