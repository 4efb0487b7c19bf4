#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ipluginbase.h"

// The AAX compressor's own VST3 factory, through which the AAX wrapper makes the processor and the
// controller. The module exports it as GetPluginFactory (CorvaneCompressorModuleEntry.cpp).
namespace CorvaneCompressorFactory
{
// The module's factory, made on the first call and kept by the module for good; one reference for the
// caller, null when memory runs out.
Steinberg::IPluginFactory* GetPluginFactory();
// The class id under which the factory makes CorvaneCompressorProcessor.
void MakeProcessorUID(Steinberg::FUID& uid);
} // namespace CorvaneCompressorFactory
