#include "TolvanEQFactory.h"

#include "TolvanEQController.h"
#include "TolvanEQProcessor.h"
#include "TolvanEQProduct.h"

#include "FactoryInfo.h"
#include "vst3/CPluginFactory.h"

#include <new>

using namespace Steinberg;

namespace
{
CPluginFactory* MakeFactory()
{
    using namespace TolvanEQProduct;
    static const PClassInfo2 processorClass =
        FactoryInfo::MakeProcessorClassInfo(kProcessorClassId, kProcessorClassName, kCategory);
    static const PClassInfo2 controllerClass =
        FactoryInfo::MakeControllerClassInfo(kControllerClassId, kControllerClassName);

    InitFactoryInfo();
    IPtr<CPluginFactory> factory = owned(new CPluginFactory(GetFactoryInfo()));
    factory->registerClass(&processorClass, TolvanEQProcessor::createInstance);
    factory->registerClass(&controllerClass, TolvanEQController::createInstance);
    return factory.take();
}
} // namespace

namespace TolvanEQFactory
{
IPluginFactory* GetPluginFactory()
{
    try
    {
        // The module's own reference keeps the factory alive whatever its callers release; a failed
        // first try is tried again on the next call.
        static CPluginFactory* const factory = MakeFactory();
        factory->addRef();
        return factory;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void MakeProcessorUID(FUID& uid)
{
    uid = FUID::fromTUID(TolvanEQProduct::kProcessorClassId);
}
} // namespace TolvanEQFactory
