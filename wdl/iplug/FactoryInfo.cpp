/*
 * Fills one process-wide PFactoryInfo record a single time and builds VST3 plug-in factories that
 * each register a processor class and a controller class. MakePluginFactory calls InitFactoryInfo
 * before it reads the record, so every factory gets the filled record and never the zeros.
 */
#include "FactoryInfo.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstring>
#include <mutex>

using namespace Steinberg;

namespace
{
// A static object, so it is zero until InitFactoryInfo fills it.
PFactoryInfo factoryInfo;
std::once_flag factoryInfoFilled;

// Up to the field's size, zero bytes behind; a text that fills its field keeps no terminator.
template <size_t N> void CopyField(char8 (&field)[N], const char* text)
{
    // Zeroes the whole field first; a text shorter than N is followed only by zero bytes.
    std::memset(field, 0, N);
    std::strncpy(field, text, N);
}
} // namespace

void InitFactoryInfo()
{
    // Concurrent first callers wait until the lambda finishes; later calls do nothing.
    std::call_once(factoryInfoFilled,
                   []
                   {
                       CopyField(factoryInfo.vendor, FactoryInfo::kVendor);
                       CopyField(factoryInfo.url, FactoryInfo::kUrl);
                       CopyField(factoryInfo.email, FactoryInfo::kEmail);
                       factoryInfo.flags = FactoryInfo::kFlags;
                   });
}

const PFactoryInfo& GetFactoryInfo()
{
    return factoryInfo;
}

namespace FactoryInfo
{
PClassInfo2 MakeProcessorClassInfo(const TUID cid, const char* name, const char* subCategories)
{
    // kManyInstances allows any number of instances, and the distributable flag marks the
    // processor as able to run apart from its controller.
    return PClassInfo2(cid, PClassInfo::kManyInstances, kVstAudioEffectClass, name, Vst::kDistributable,
                       subCategories, "", kClassVersion, kSdkVersion);
}

PClassInfo2 MakeControllerClassInfo(const TUID cid, const char* name)
{
    // Controller classes get flags 0 and empty sub-categories.
    return PClassInfo2(cid, PClassInfo::kManyInstances, kVstComponentControllerClass, name, 0, "", "",
                       kClassVersion, kSdkVersion);
}

CPluginFactory* MakePluginFactory(const PClassInfo2& processorClass,
                                  CPluginFactory::CreateFunction createProcessor,
                                  const PClassInfo2& controllerClass,
                                  CPluginFactory::CreateFunction createController)
{
    InitFactoryInfo();
    // owned adopts the reference that new creates instead of adding a second one.
    IPtr<CPluginFactory> factory = owned(new CPluginFactory(GetFactoryInfo()));
    factory->registerClass(&processorClass, createProcessor);
    factory->registerClass(&controllerClass, createController);
    // take hands that one reference to the caller without releasing it.
    return factory.take();
}
} // namespace FactoryInfo
