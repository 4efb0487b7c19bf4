#pragma once

#include "ByteChunk.h"

#include "pluginterfaces/base/ibstream.h"

// What the processor and the controller both do with the VST3 host: its name and the state streams.
namespace IPlugVstHelpers
{
// The host application's name narrowed to 8-bit characters (at most 127); false without a host
// application.
bool ReadHostName(Steinberg::FUnknown* context, char (&name)[128]);

// Reads an int32 length and then that many bytes, but only as many as the stream really holds, so a
// hostile length allocates nothing. A length that cannot be read counts as 0.
void ReadStateChunk(Steinberg::IBStream* stream, ByteChunk& chunk);

// Writes the chunk's length as an int32, then the chunk; false when the stream took less.
bool WriteStateChunk(Steinberg::IBStream* stream, const ByteChunk& chunk);

// The position behind the bypass word of a processor state (at 8 behind the magic, else at 0 in the
// earlier format) with the word in *bypassWord, or -1 when the chunk does not hold it.
int ReadBypassWord(const ByteChunk& chunk, int32_t* bypassWord);

// The position behind the magic and the format version of a controller state: 8 with the magic,
// -1 with the magic but fewer than 8 bytes, 0 without the magic.
int SkipStateHeader(const ByteChunk& chunk);
} // namespace IPlugVstHelpers
