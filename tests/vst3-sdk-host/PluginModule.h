#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"

#include <memory>
#include <string>

namespace ardix::sdkhost
{
/** Where a module's exported symbols go: RTLD_LOCAL, as most hosts load plug-ins, or RTLD_GLOBAL, where
    they can bind another module's references by name. */
enum class SymbolScope
{
    local,
    global,
};

/** A .vst3 bundle's shared object, loaded as a Linux host loads it: dlopen, ModuleEntry, then its
    factory; ModuleExit and dlclose when done. */
class PluginModule
{
public:
    /** Loads <bundle>/Contents/x86_64-linux/<bundle name>.so; null with `error` set when that fails. */
    static std::unique_ptr<PluginModule> load(const std::string& bundle, std::string& error,
                                              SymbolScope scope = SymbolScope::local);
    /** The same for a host program: the error, if any, goes to standard error. */
    static std::unique_ptr<PluginModule> loadReportingErrors(const std::string& bundle);

    /** Exits and unloads the module if the host has not. */
    ~PluginModule();

    Steinberg::IPluginFactory& getFactory() const { return *factory; }

    /** Finds the audio effect class ("Audio Module Class"); false when the module has none. */
    bool findAudioEffectClass(Steinberg::TUID classId) const;

    /** Lets the factory go and calls ModuleExit: every instance must be gone by then. */
    bool exit();
    /** dlclose: the module's static objects are destroyed. */
    void unload();

    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

private:
    explicit PluginModule(void* moduleHandle) : handle(moduleHandle) {}

    void* handle = nullptr;
    bool entered = false;
    Steinberg::IPtr<Steinberg::IPluginFactory> factory;
};
} // namespace ardix::sdkhost
