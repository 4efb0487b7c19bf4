#pragma once

#include "pluginterfaces/vst/ivsthostapplication.h"

#include <atomic>

namespace ardix::sdkhost
{
/** The context a host hands to a component and an edit controller in initialize(): its name and
    nothing to create. Owned by the host (release never deletes it), so it must outlive the module. */
class HostContext : public Steinberg::Vst::IHostApplication
{
public:
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID classId, Steinberg::TUID interfaceId,
                                                 void** object) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

private:
    std::atomic<int> references{0};
};
} // namespace ardix::sdkhost
