#pragma once
// Stand-in for the AAX SDK's numbering: stem formats, parameter kinds, MIDI node kinds, procedure ids
// and the component properties the wrapper sets.

#include "AAX.h"

using AAX_CFieldIndex = int32_t;
using AAX_CPropertyValue = int32_t;

// Format number in the upper 16 bits, channel count in the lower 16.
enum AAX_EStemFormat : uint32_t
{
    AAX_eStemFormat_Mono = 0x00000001,
    AAX_eStemFormat_Stereo = 0x00010002,
    AAX_eStemFormat_LCR = 0x00020003,
    AAX_eStemFormat_Quad = 0x00040004,
    AAX_eStemFormat_5_0 = 0x00050005,
    AAX_eStemFormat_5_1 = 0x00060006,
    AAX_eStemFormat_6_1 = 0x00080007,
    AAX_eStemFormat_7_1_DTS = 0x000C0008,
    AAX_eStemFormat_None = 0xFF9C0000,
};

constexpr int32_t AAX_STEM_FORMAT_CHANNEL_COUNT(uint32_t stemFormat)
{
    return stemFormat == AAX_eStemFormat_None ? 0 : static_cast<int32_t>(stemFormat & 0xFFFF);
}

enum AAX_EParameterType : int32_t
{
    AAX_eParameterType_Discrete = 0,
    AAX_eParameterType_Continuous = 1,
};

enum AAX_EMIDINodeType : int32_t
{
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput = 1,
    AAX_eMIDINodeType_Global = 2,
    AAX_eMIDINodeType_Transport = 3,
};

// Where a parameter update comes from; the wrapper does not look at it.
enum AAX_EUpdateSource : int32_t
{
    AAX_eUpdateSource_Unspecified = 0,
    AAX_eUpdateSource_Automation = 1,
    AAX_eUpdateSource_Chunk = 2,
};

// The creation procedures an effect descriptor carries.
enum AAX_EProcPtrID : int32_t
{
    kAAX_ProcPtrID_Create_EffectParameters = 0,
    kAAX_ProcPtrID_Create_EffectGUI = 1,
};

// The component properties, by the host's numbering.
enum AAX_EProperty : uint32_t
{
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_PlugInID_AudioSuite = 14,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    AAX_eProperty_56 = 56,
    AAX_eProperty_CanBypass = 60,
    AAX_eProperty_HybridOutputStemFormat = 90,
    AAX_eProperty_HybridInputStemFormat = 91,
    AAX_eProperty_151 = 151,
    AAX_eProperty_300 = 300,
    AAX_eProperty_304 = 304,
};

// The code of a four-character id that stands for "no id".
constexpr AAX_CTypeID AAX_TYPE_ID_NONE = AAX_FourCharCode("none");
