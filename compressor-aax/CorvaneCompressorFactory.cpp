/*
 * Builds the compressor module's VST3 factory from the processor and controller class infos and
 * their createInstance functions. It also hands the processor class id to the AAX effect
 * description. MakeFactory is passed to GetModuleFactory as a template argument, not called here.
 */
#include "CorvaneCompressorFactory.h"

#include "CorvaneCompressorController.h"
#include "CorvaneCompressorProcessor.h"
#include "CorvaneCompressorProduct.h"

#include "FactoryInfo.h"

using namespace Steinberg;

namespace
{
CPluginFactory* MakeFactory()
{
    using namespace CorvaneCompressorProduct;
    // Static, so both class infos last beyond this call.
    static const PClassInfo2 processorClass =
        FactoryInfo::MakeProcessorClassInfo(kProcessorClassId, kProcessorClassName, kCategory);
    static const PClassInfo2 controllerClass =
        FactoryInfo::MakeControllerClassInfo(kControllerClassId, kControllerClassName);
    return FactoryInfo::MakePluginFactory(processorClass, CorvaneCompressorProcessor::createInstance,
                                          controllerClass, CorvaneCompressorController::createInstance);
}
} // namespace

namespace CorvaneCompressorFactory
{
IPluginFactory* GetPluginFactory()
{
    return FactoryInfo::GetModuleFactory<MakeFactory>();
}

void MakeProcessorUID(FUID& uid)
{
    uid = FUID::fromTUID(CorvaneCompressorProduct::kProcessorClassId);
}
} // namespace CorvaneCompressorFactory
