// The entry points a plug-in module exports. A product's module defines them (its factory function
// creates the module's CPluginFactory on first call and adds a reference on every later one).
#pragma once

#include "pluginterfaces/base/ipluginbase.h"

extern "C"
{
    // The module's factory with one reference for the caller.
    SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();
    // Called when the module is loaded and before it is unloaded; true on success.
    SMTG_EXPORT_SYMBOL bool InitDll();
    SMTG_EXPORT_SYMBOL bool ExitDll();
}
