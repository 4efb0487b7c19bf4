/*
 * Builds the module's VST3 factory from two class descriptions, each paired with the
 * createInstance function that makes an instance of that class. GetPluginFactory passes
 * MakeFactory as a template argument to FactoryInfo::GetModuleFactory. MakeProcessorUID turns the
 * processor's class id into an FUID, the same id the controller names as its processor.
 */
#include "TolvanEQFactory.h"

#include "TolvanEQController.h"
#include "TolvanEQProcessor.h"
#include "TolvanEQProduct.h"

#include "FactoryInfo.h"

using namespace Steinberg;

namespace
{
CPluginFactory* MakeFactory()
{
    using namespace TolvanEQProduct;
    // Function-local statics: each class description is built once and lives as long as the
    // module.
    static const PClassInfo2 processorClass =
        FactoryInfo::MakeProcessorClassInfo(kProcessorClassId, kProcessorClassName, kCategory);
    static const PClassInfo2 controllerClass =
        FactoryInfo::MakeControllerClassInfo(kControllerClassId, kControllerClassName);
    return FactoryInfo::MakePluginFactory(processorClass, TolvanEQProcessor::createInstance, controllerClass,
                                          TolvanEQController::createInstance);
}
} // namespace

namespace TolvanEQFactory
{
IPluginFactory* GetPluginFactory()
{
    return FactoryInfo::GetModuleFactory<MakeFactory>();
}

void MakeProcessorUID(FUID& uid)
{
    // This is the same kProcessorClassId the controller's constructor passes as its processor
    // class.
    uid = FUID::fromTUID(TolvanEQProduct::kProcessorClassId);
}
} // namespace TolvanEQFactory
