#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ipluginbase.h"

// The AAX EQ's own VST3 factory, through which the AAX wrapper makes the processor and the controller.
// The module exports it as GetPluginFactory (TolvanEQModuleEntry.cpp).
namespace TolvanEQFactory
{
// The module's factory, made on the first call and kept by the module for good; one reference for the
// caller, null when memory runs out.
Steinberg::IPluginFactory* GetPluginFactory();
// The class id under which the factory makes TolvanEQProcessor.
void MakeProcessorUID(Steinberg::FUID& uid);
} // namespace TolvanEQFactory
