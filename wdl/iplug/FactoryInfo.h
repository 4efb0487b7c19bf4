// The inner VST3 factory information that both AAX deliverables share: the vendor record handed to
// their CPluginFactory and the class infos of the processor and controller classes it registers.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "vst3/CPluginFactory.h"

#include <new>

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

// A new factory with the module's information and a deliverable's two classes, with one reference;
// throws std::bad_alloc when memory runs out. The class infos must outlive the factory.
Steinberg::CPluginFactory* MakePluginFactory(const Steinberg::PClassInfo2& processorClass,
                                             Steinberg::CPluginFactory::CreateFunction createProcessor,
                                             const Steinberg::PClassInfo2& controllerClass,
                                             Steinberg::CPluginFactory::CreateFunction createController);

// The module's factory, made by Make on the first call and kept by the module for good: the module's
// own reference keeps it alive whatever its callers release. One reference for the caller; null when
// memory runs out, and a failed first try is tried again on the next call.
template <Steinberg::CPluginFactory* (*Make)()> Steinberg::IPluginFactory* GetModuleFactory()
{
    try
    {
        static Steinberg::CPluginFactory* const factory = Make();
        factory->addRef();
        return factory;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
} // namespace FactoryInfo

// Fills the module's factory information once (later calls change nothing); safe from any thread.
void InitFactoryInfo();
// The record InitFactoryInfo filled (zeros before it ran).
const Steinberg::PFactoryInfo& GetFactoryInfo();
