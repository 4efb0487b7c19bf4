#pragma once
// Stand-in for the record of one plug-in chunk: a header the host fills, then fSize bytes of data.
// The host allocates the header plus the size the plug-in announced.

#include "AAX.h"

#include <cstddef>

struct AAX_SPlugInChunk
{
    int32_t fSize; // bytes of data behind the header
    int32_t fVersion;
    AAX_CTypeID fManID;
    AAX_CTypeID fProductID;
    AAX_CTypeID fPlugInID;
    AAX_CTypeID fChunkID;
    unsigned char fName[32];
    // The first of fSize bytes.
    char fData[1];
};

// The bytes in front of the data.
constexpr size_t AAX_CHUNK_HEADER_SIZE = offsetof(AAX_SPlugInChunk, fData);
