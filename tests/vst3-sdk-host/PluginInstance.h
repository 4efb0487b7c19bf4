#pragma once

#include "PluginModule.h"
#include "TeardownOrder.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <memory>
#include <string>

namespace ardix::sdkhost
{
/** One plug-in instance made as a host makes it: the component, created and initialised, then its
    edit controller, created and initialised, then the two connected both ways. The host tears it down
    one step at a time, in the order it chooses. */
class PluginInstance
{
public:
    /** An instance of the module's audio effect; null with `error` set when a call fails. */
    static std::unique_ptr<PluginInstance> create(const PluginModule& module, Steinberg::FUnknown* hostContext,
                                                  std::string& error);

    /** Runs one teardown step. References not released by then go when the instance is destroyed. */
    void run(TeardownStep step);
    /** Runs every step of `order`. */
    void tearDown(const TeardownOrder& order);

    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

private:
    PluginInstance() = default;

    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentPoint;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> controllerPoint;
};
} // namespace ardix::sdkhost
