#pragma once
// A loaded AAX module: dlopen of <Name>.aaxplugin/Contents/x86_64-linux/<Name>.so (or of a .so given
// directly), its entry points, registration into a recording collection, and the pump of the timers
// it runs on the calling thread.

#include "RecordingCollection.h"

#include "AAX_Exports.h"

#include <memory>
#include <string>

namespace ardix::aaxhost
{

class AAXHostModule
{
public:
    // Null with a message in error when the module cannot be loaded or lacks its entries.
    static std::unique_ptr<AAXHostModule> load(const std::string& path, std::string& error);
    ~AAXHostModule();
    AAXHostModule(const AAXHostModule&) = delete;
    AAXHostModule& operator=(const AAXHostModule&) = delete;

    // The library file a bundle folder holds; the path itself when it is no folder.
    static std::string libraryPath(const std::string& path);

    AAX_Result registerPlugin(RecordingCollection& collection) const;
    // Fires the module's timers on the calling thread; false when the module has no pump.
    bool advanceTimers(uint32_t milliseconds) const;
    const std::string& path() const { return file; }

    // The host side of the module's window system (modules with an editor); null entries otherwise.
    struct WindowEntries
    {
        void* (*open)(int32_t width, int32_t height) = nullptr;
        void (*close)(void* window) = nullptr;
        bool (*read)(void* window, uint32_t* pixels, int32_t width, int32_t height) = nullptr;
        explicit operator bool() const { return open && close && read; }
    };
    const WindowEntries& windowEntries() const { return windows; }

private:
    AAXHostModule() = default;

    void* handle = nullptr;
    std::string file;
    ACFRegisterPluginProc registerEntry = nullptr;
    ACFShutdownProc shutdownEntry = nullptr;
    void (*advanceEntry)(uint32_t) = nullptr;
    bool (*exitDll)() = nullptr;
    WindowEntries windows;
};

} // namespace ardix::aaxhost
