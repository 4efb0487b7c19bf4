/*
 * Loads an AAX module. The path is resolved to its library, checked with stat, and opened with
 * dlopen. The required ACF entries and the optional wrapper entries are looked up, then InitDll
 * (when present) and ACFStartup are run. Any failure after dlopen returns through the destructor.
 * That destructor calls whichever of ACFShutdown and ExitDll were found, then dlclose.
 */
#include "AAXHostModule.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace ardix::aaxhost
{
namespace
{
template <typename Function> Function Entry(void* handle, const char* name)
{
    return reinterpret_cast<Function>(dlsym(handle, name));
}

bool IsDirectory(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

// For example, "/x/Foo.aaxplugin/" loses its trailing slashes and its suffix, giving
// "/x/Foo.aaxplugin/Contents/x86_64-linux/Foo.so". A folder whose name lacks the suffix, or is
// only the suffix, keeps its whole name.
std::string AAXHostModule::libraryPath(const std::string& path)
{
    if (!IsDirectory(path))
        return path;
    std::string bundle = path;
    // A lone "/" is kept, because the loop stops at one character.
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    const size_t slash = bundle.find_last_of('/');
    std::string name = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    const std::string suffix = ".aaxplugin";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return bundle + "/Contents/x86_64-linux/" + name + ".so";
}

std::unique_ptr<AAXHostModule> AAXHostModule::load(const std::string& path, std::string& error)
{
    std::unique_ptr<AAXHostModule> module(new AAXHostModule);
    module->file = libraryPath(path);
    struct stat info
    {
    };
    if (stat(module->file.c_str(), &info) != 0)
    {
        error = "no module at " + module->file;
        return nullptr;
    }
    // RTLD_NOW resolves every symbol at load time, so unresolved dependencies fail here rather
    // than at first call.
    module->handle = dlopen(module->file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module->handle)
    {
        const char* reason = dlerror();
        error = "cannot load " + module->file + ": " + (reason ? reason : "unknown reason");
        return nullptr;
    }
    module->registerEntry = Entry<ACFRegisterPluginProc>(module->handle, "ACFRegisterPlugin");
    module->shutdownEntry = Entry<ACFShutdownProc>(module->handle, "ACFShutdown");
    auto startup = Entry<ACFStartupProc>(module->handle, "ACFStartup");
    // Registration, startup and shutdown are all required; the remaining entries are optional and
    // stay null when absent.
    if (!module->registerEntry || !startup || !module->shutdownEntry)
    {
        error = module->file + " is no AAX module (its ACF entry points are missing)";
        return nullptr;
    }
    module->advanceEntry = Entry<void (*)(uint32_t)>(module->handle, "AAXWrapper_AdvanceTimers");
    module->exitDll = Entry<bool (*)()>(module->handle, "ExitDll");
    module->windows.open = Entry<void* (*)(int32_t, int32_t)>(module->handle, "AAXWrapper_OpenHostWindow");
    module->windows.close = Entry<void (*)(void*)>(module->handle, "AAXWrapper_CloseHostWindow");
    module->windows.read =
        Entry<bool (*)(void*, uint32_t*, int32_t, int32_t)>(module->handle, "AAXWrapper_ReadHostWindow");
    // Only an InitDll that exists and returns false fails the load.
    if (auto initDll = Entry<bool (*)()>(module->handle, "InitDll"); initDll && !initDll())
    {
        error = module->file + ": InitDll failed";
        return nullptr;
    }
    if (const AAX_Result result = startup(); result != AAX_SUCCESS)
    {
        error = module->file + ": ACFStartup failed with " + std::to_string(result);
        return nullptr;
    }
    return module;
}

AAXHostModule::~AAXHostModule()
{
    if (!handle)
        return;
    if (shutdownEntry)
        shutdownEntry();
    if (exitDll)
        exitDll();
    dlclose(handle);
}

AAX_Result AAXHostModule::registerPlugin(RecordingCollection& collection) const
{
    // The collection is passed as the registration target, and the module's result is returned
    // unchanged.
    return registerEntry(&collection);
}

bool AAXHostModule::advanceTimers(uint32_t milliseconds) const
{
    // Returns false without firing anything when the module exports no timer pump.
    if (!advanceEntry)
        return false;
    advanceEntry(milliseconds);
    return true;
}

} // namespace ardix::aaxhost
