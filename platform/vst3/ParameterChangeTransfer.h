// Steinberg::Vst::ParameterChangeTransfer: hands (id, value, sample offset) changes from one thread to
// another. A single-producer single-consumer ring: no lock, no allocation after setMaxParameters; the
// indices are published with release and read with acquire. A change that finds the ring full is dropped.
#pragma once

#include "vst3/ParameterChanges.h"

#include <atomic>
#include <memory>

namespace Steinberg
{
namespace Vst
{

class ParameterChangeTransfer
{
public:
    // Room for twice maxParameters changes.
    explicit ParameterChangeTransfer(int32 maxParameters = 0);
    ParameterChangeTransfer(const ParameterChangeTransfer&) = delete;
    ParameterChangeTransfer& operator=(const ParameterChangeTransfer&) = delete;

    // Resizes and empties the ring. Allocates; neither side may run meanwhile.
    void setMaxParameters(int32 maxParameters);
    int32 getCapacity() const { return static_cast<int32>(capacity); }

    // Producer side. False when the ring is full (the change is dropped).
    bool addChange(ParamID id, ParamValue value, int32 sampleOffset);
    // Producer side: every point of every queue, in order.
    void transferChangesFrom(ParameterChanges& source);
    // Producer side: the consumer skips every change added so far (for a producer whose newer state
    // replaces what it queued, e.g. a restored preset).
    void dropPendingChanges();

    // Consumer side. False when nothing waits.
    bool getNextChange(ParamID& id, ParamValue& value, int32& sampleOffset);
    // Consumer side: moves every waiting change into dest, one queue per parameter.
    void transferChangesTo(ParameterChanges& dest);
    // Consumer side: forgets every waiting change.
    void removeChanges();

private:
    struct Change
    {
        ParamID id;
        int32 sampleOffset;
        ParamValue value;
    };

    std::unique_ptr<Change[]> changes;
    uint64 capacity = 0;
    // Positions count up for ever; the slot is position % capacity.
    alignas(64) std::atomic<uint64> writePosition{0};
    alignas(64) std::atomic<uint64> readPosition{0};
    alignas(64) std::atomic<uint64> dropBefore{0};
};

} // namespace Vst
} // namespace Steinberg
