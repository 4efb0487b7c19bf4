// The inner VST3 factory information that both AAX deliverables share: the vendor record handed to
// their CPluginFactory and the class infos of the processor and controller classes it registers.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"

namespace FactoryInfo
{
constexpr const char* kVendor = "Quorindal";
constexpr const char* kUrl = "https://www.quorindal.com";
constexpr const char* kEmail = "support@quorindal.com";
constexpr Steinberg::int32 kFlags = Steinberg::PFactoryInfo::kUnicode;
constexpr const char* kClassVersion = "1.1";
constexpr const char* kSdkVersion = "VST 3.6.5";

// A processor class: "Audio Module Class", distributable (flags 1), with its sub-categories.
Steinberg::PClassInfo2 MakeProcessorClassInfo(const Steinberg::TUID cid, const char* name,
                                              const char* subCategories);
// A controller class: "Component Controller Class", flags 0, no sub-categories.
Steinberg::PClassInfo2 MakeControllerClassInfo(const Steinberg::TUID cid, const char* name);
} // namespace FactoryInfo

// Fills the module's factory information once (later calls change nothing); safe from any thread.
void InitFactoryInfo();
// The record InitFactoryInfo filled (zeros before it ran).
const Steinberg::PFactoryInfo& GetFactoryInfo();
