#pragma once
// Host parameter changes on their way to the audio thread, kept as the latest value per parameter.
// Every host change is delivered at offset 0 of the next block, so only the newest value of each
// parameter matters; keeping one slot per parameter means nothing can overflow and the processor
// always ends on the value the host (and so the controller) has. One writer thread, one reader thread,
// no lock, no allocation after setParameters.

#include "pluginterfaces/vst/vsttypes.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Steinberg
{
namespace Vst
{
class ParameterChanges;
}
} // namespace Steinberg

class AAXWrapper_LatestChanges
{
public:
    using ParamID = Steinberg::Vst::ParamID;
    using ParamValue = Steinberg::Vst::ParamValue;

    // The parameters a change may name, in the order they are delivered. Allocates; neither side may
    // run meanwhile.
    void setParameters(const std::vector<ParamID>& ids);

    // Writer. False for a parameter that has no slot.
    bool set(ParamID id, ParamValue value);
    // Writer: the reader takes nothing that was set before this call.
    void dropPending();

    // Reader: one point at offset 0 per waiting parameter, slots in order.
    void transferTo(Steinberg::Vst::ParameterChanges& dest);
    bool hasPending() const { return anyPending.load(std::memory_order_acquire); }

private:
    struct Slot
    {
        ParamID id = 0;
        std::atomic<ParamValue> value{0.0};
        std::atomic<bool> pending{false};
    };

    std::unique_ptr<Slot[]> slots;
    size_t slotCount = 0;
    std::atomic<bool> anyPending{false};
};
