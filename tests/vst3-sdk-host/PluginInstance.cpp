/*
 * Builds one plug-in instance from a loaded module and takes it apart one call at a time. create
 * makes the component, then the edit controller the component names, initialising each with the
 * host context and connecting their connection points both ways; run performs one teardown step
 * and tearDown runs a whole order. After a side's release its pointers are null, so an order must
 * disconnect and terminate that side before releasing it.
 */
#include "PluginInstance.h"

namespace ardix::sdkhost
{
using namespace Steinberg;

namespace
{
template <typename Interface> IPtr<Interface> createObject(IPluginFactory& factory, const TUID classId)
{
    // createInstance fills object with the requested interface; owned adopts the reference it
    // carries without adding another, so the IPtr's release is its only one.
    void* object = nullptr;
    if (factory.createInstance(classId, Interface::iid, &object) != kResultOk)
        return nullptr;
    return owned(static_cast<Interface*>(object));
}
} // namespace

std::unique_ptr<PluginInstance> PluginInstance::create(const PluginModule& module, FUnknown* hostContext,
                                                       std::string& error)
{
    TUID componentClass{};
    if (!module.findAudioEffectClass(componentClass))
    {
        error = "the module has no audio effect class";
        return nullptr;
    }
    auto& factory = module.getFactory();
    // On any failure below, the partly built instance is destroyed on return and its IPtrs release
    // whatever was made.
    std::unique_ptr<PluginInstance> instance(new PluginInstance);
    instance->component = createObject<Vst::IComponent>(factory, componentClass);
    if (instance->component == nullptr || instance->component->initialize(hostContext) != kResultOk)
    {
        error = "the component cannot be made";
        return nullptr;
    }
    TUID controllerClass{};
    if (instance->component->getControllerClassId(controllerClass) != kResultOk)
    {
        error = "the component names no edit controller";
        return nullptr;
    }
    instance->controller = createObject<Vst::IEditController>(factory, controllerClass);
    if (instance->controller == nullptr || instance->controller->initialize(hostContext) != kResultOk)
    {
        error = "the edit controller cannot be made";
        return nullptr;
    }

    // FUnknownPtr queries each object for its connection point, null when it has none; the point
    // holds a reference of its own.
    instance->componentPoint = FUnknownPtr<Vst::IConnectionPoint>(instance->component);
    instance->controllerPoint = FUnknownPtr<Vst::IConnectionPoint>(instance->controller);
    if (instance->componentPoint == nullptr || instance->controllerPoint == nullptr ||
        instance->componentPoint->connect(instance->controllerPoint) != kResultOk ||
        instance->controllerPoint->connect(instance->componentPoint) != kResultOk)
    {
        error = "the component and the edit controller cannot be connected";
        return nullptr;
    }
    return instance;
}

void PluginInstance::run(TeardownStep step)
{
    switch (step)
    {
    case TeardownStep::disconnect:
        componentPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(componentPoint);
        break;
    case TeardownStep::terminateComponent:
        component->terminate();
        break;
    // Both IPtrs go, as the connection point queried in create is a second reference to the same
    // object.
    case TeardownStep::releaseComponent:
        componentPoint = nullptr;
        component = nullptr;
        break;
    case TeardownStep::terminateController:
        controller->terminate();
        break;
    case TeardownStep::releaseController:
        controllerPoint = nullptr;
        controller = nullptr;
        break;
    }
}

void PluginInstance::tearDown(const TeardownOrder& order)
{
    for (const auto step : order.steps)
        run(step);
}
} // namespace ardix::sdkhost
