#pragma once

// What names the AAX EQ to hosts, to its own factory and to the AAX effect description, in one place.

#include "AAX.h"
#include "IPlugBase.h"
#include "IPlugProcessor.h"

#include "pluginterfaces/base/funknown.h"

#include <cstdint>

namespace TolvanEQProduct
{
constexpr int kNumParams = 13;
constexpr int32_t kUniqueId = static_cast<int32_t>(AAX_FourCharCode("tlvE"));

// The framework controller's texts.
constexpr const char* kEffectName = "Tolvan EQ";
constexpr const char* kProductName = "Tolvan EQ";
constexpr const char* kMfrName = "Quorindal";
constexpr const char* kCategory = "Fx|EQ";

// The inner VST3 factory's two classes.
constexpr const char* kProcessorClassName = "Tolvan EQ";
constexpr const char* kControllerClassName = "Tolvan EQController";
constexpr Steinberg::TUID kProcessorClassId = {'\xaa', '\x36', '\x4d', '\x83', '\x94', '\x9e',
                                               '\x5d', '\x4c', '\xa8', '\x4e', '\xe9', '\x5b',
                                               '\xd4', '\xfa', '\x43', '\xa0'};
constexpr Steinberg::TUID kControllerClassId = {'\x26', '\x56', '\x90', '\x71', '\x7b', '\xb0',
                                                '\xda', '\x4f', '\xac', '\xf0', '\x08', '\x22',
                                                '\xdc', '\x0d', '\x64', '\xc1'};

// The AAX effect description.
constexpr const char* kAaxNames = "Tolvan EQ\nTolvanEQ\nTVEQ"; // long to short
constexpr uint32_t kAaxCategory = 1;                           // EQ
constexpr AAX_CTypeID kAaxProductId = AAX_FourCharCode("tlvE");
constexpr AAX_CTypeID kAaxManufacturerId = static_cast<AAX_CTypeID>(IPlugBase::kMfrId);
constexpr const char* kAaxManufacturerName = "Quorindal";
constexpr uint32_t kAaxPackageVersion = IPlugBase::kVersion;
constexpr const char* kAaxChannelConfigurations = IPlugProcessor<double>::kChannelIOs;
// One per channel configuration, in the order of kAaxChannelConfigurations.
constexpr AAX_CTypeID kAaxNativeTypeIds[] = {AAX_FourCharCode("QVT1"), AAX_FourCharCode("QVT2")};
constexpr AAX_CTypeID kAaxAudioSuiteTypeIds[] = {AAX_FourCharCode("QVT3"), AAX_FourCharCode("QVT4")};
constexpr const char* kAaxMidiInputName = "Tolvan EQ Midi";
constexpr const char* kAaxMidiOutputName = "Tolvan EQ MidiOut";
constexpr const char* kAaxEffectId = "com.quorindal.aax.tolvaneq";
} // namespace TolvanEQProduct
