#pragma once

// What names the AAX compressor to hosts, to its own factory and to the AAX effect description, in one place.

#include "AAX.h"
#include "IPlugBase.h"
#include "IPlugProcessor.h"

#include "pluginterfaces/base/funknown.h"

#include <cstdint>

namespace CorvaneCompressorProduct
{
constexpr int kNumParams = 9;
constexpr int32_t kUniqueId = static_cast<int32_t>(AAX_FourCharCode("cvXq"));

// The framework controller's texts.
constexpr const char* kEffectName = "Corvane Compressor";
constexpr const char* kProductName = "Corvane Compressor";
constexpr const char* kMfrName = "Quorindal";
constexpr const char* kCategory = "Fx|Dynamics";

// The inner VST3 factory's two classes.
constexpr const char* kProcessorClassName = "Corvane Compressor";
constexpr const char* kControllerClassName = "Corvane CompressorController";
constexpr Steinberg::TUID kProcessorClassId = {'\xad', '\xd1', '\x87', '\x18', '\x17', '\x82',
                                               '\xda', '\x4b', '\xb5', '\x5c', '\x97', '\x97',
                                               '\xdf', '\x13', '\x21', '\x3e'};
constexpr Steinberg::TUID kControllerClassId = {'\xdc', '\x71', '\x30', '\x22', '\x74', '\xe0',
                                                '\xd6', '\x4e', '\xa0', '\x1f', '\xba', '\xb0',
                                                '\xed', '\x1b', '\x36', '\x1e'};

// The AAX effect description.
constexpr const char* kAaxNames = "Corvane Compressor\nCorvComp\nCVCO"; // long to short
constexpr uint32_t kAaxCategory = 2;                                    // dynamics
constexpr AAX_CTypeID kAaxProductId = AAX_FourCharCode("cvXq");
constexpr AAX_CTypeID kAaxManufacturerId = static_cast<AAX_CTypeID>(IPlugBase::kMfrId);
constexpr const char* kAaxManufacturerName = "Quorindal";
constexpr uint32_t kAaxPackageVersion = IPlugBase::kVersion;
constexpr const char* kAaxChannelConfigurations = IPlugProcessor<double>::kChannelIOs;
// One per channel configuration, in the order of kAaxChannelConfigurations.
constexpr AAX_CTypeID kAaxNativeTypeIds[] = {AAX_FourCharCode("QVK1"), AAX_FourCharCode("QVK2")};
constexpr AAX_CTypeID kAaxAudioSuiteTypeIds[] = {AAX_FourCharCode("QVK3"), AAX_FourCharCode("QVK4")};
constexpr const char* kAaxMidiInputName = "Corvane Compressor Midi";
constexpr const char* kAaxMidiOutputName = "Corvane Compressor MidiOut";
constexpr const char* kAaxEffectId = "com.quorindal.aax.corvanecompressor";
} // namespace CorvaneCompressorProduct
