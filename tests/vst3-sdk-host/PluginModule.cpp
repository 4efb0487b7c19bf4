/*
 * Loads a .vst3 bundle's shared object and drives the module's life. load finds the .so inside the
 * bundle, dlopens it, calls ModuleEntry and adopts the factory; exit releases the factory before
 * ModuleExit, and unload closes the handle. Both do nothing the second time, so the destructor can
 * call them after the host already has.
 */
#include "PluginModule.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>

namespace ardix::sdkhost
{
using namespace Steinberg;

namespace
{
// The entry points a Linux VST3 module exports.
using ModuleEntryFunction = bool (*)(void*);
using ModuleExitFunction = bool (*)();
using GetFactoryFunction = IPluginFactory*(PLUGIN_API*)();

std::string sharedObjectOf(const std::string& bundle, std::string& error)
{
    std::error_code failure;
    // canonical fails when nothing is at the bundle path and resolves links, so the stem is the
    // bundle's own name: /p/Foo.vst3 gives /p/Foo.vst3/Contents/x86_64-linux/Foo.so.
    const auto folder = std::filesystem::canonical(bundle, failure);
    if (failure)
    {
        error = "no bundle at " + bundle;
        return {};
    }
    return (folder / "Contents" / "x86_64-linux" / folder.stem()).string() + ".so";
}
} // namespace

std::unique_ptr<PluginModule> PluginModule::loadReportingErrors(const std::string& bundle)
{
    std::string error;
    auto module = load(bundle, error);
    if (module == nullptr)
        std::fprintf(stderr, "%s\n", error.c_str());
    return module;
}

std::unique_ptr<PluginModule> PluginModule::load(const std::string& bundle, std::string& error,
                                                 SymbolScope scope)
{
    const auto path = sharedObjectOf(bundle, error);
    if (path.empty())
        return nullptr;
    // RTLD_NOW binds every symbol at load, so one that cannot be resolved fails here with
    // dlerror's text.
    void* handle =
        ::dlopen(path.c_str(), RTLD_NOW | (scope == SymbolScope::global ? RTLD_GLOBAL : RTLD_LOCAL));
    if (handle == nullptr)
    {
        error = ::dlerror();
        return nullptr;
    }
    // From here a failure destroys the module, which dlcloses the handle, and which also calls
    // ModuleExit once entered is true.
    std::unique_ptr<PluginModule> module(new PluginModule(handle));

    const auto entry = reinterpret_cast<ModuleEntryFunction>(::dlsym(handle, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<GetFactoryFunction>(::dlsym(handle, "GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr)
    {
        error = path + " exports no ModuleEntry or no GetPluginFactory";
        return nullptr;
    }
    module->entered = entry(handle);
    if (!module->entered)
    {
        error = "ModuleEntry of " + path + " failed";
        return nullptr;
    }
    // owned adopts the reference GetPluginFactory returns without adding one.
    module->factory = owned(getFactory());
    if (module->factory == nullptr)
    {
        error = path + " has no factory";
        return nullptr;
    }
    return module;
}

PluginModule::~PluginModule()
{
    exit();
    unload();
}

bool PluginModule::findAudioEffectClass(TUID classId) const
{
    // The first class whose category is the audio effect's wins; its TUID-sized class ID is copied
    // out.
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info{};
        if (factory->getClassInfo(i, &info) == kResultOk &&
            std::strcmp(info.category, kVstAudioEffectClass) == 0)
        {
            std::memcpy(classId, info.cid, sizeof(TUID));
            return true;
        }
    }
    return false;
}

bool PluginModule::exit()
{
    // The factory goes before ModuleExit. entered is cleared before the call, so a second exit, as
    // from the destructor, returns true without calling it again; a module with no ModuleExit
    // reports false.
    factory = nullptr;
    if (!entered)
        return true;
    entered = false;
    const auto moduleExit = reinterpret_cast<ModuleExitFunction>(::dlsym(handle, "ModuleExit"));
    return moduleExit != nullptr && moduleExit();
}

void PluginModule::unload()
{
    if (handle != nullptr)
        ::dlclose(handle);
    handle = nullptr;
}
} // namespace ardix::sdkhost
