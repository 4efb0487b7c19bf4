/*
 * Keeps one slot per parameter. setParameters sizes the slot table once. The writer's set marks a
 * slot, then the shared flag. The reader's transferTo clears the shared flag before it scans, so a
 * set that races the scan raises the flag again and is picked up in the next block.
 */
#include "AAXWrapper_LatestChanges.h"

#include "vst3/ParameterChanges.h"

void AAXWrapper_LatestChanges::setParameters(const std::vector<ParamID>& ids)
{
    // An empty id list leaves no slots, so set always returns false and transferTo adds nothing.
    slots.reset(ids.empty() ? nullptr : new Slot[ids.size()]);
    slotCount = ids.size();
    for (size_t i = 0; i < slotCount; ++i)
        slots[i].id = ids[i];
    anyPending.store(false, std::memory_order_release);
}

bool AAXWrapper_LatestChanges::set(ParamID id, ParamValue value)
{
    for (size_t i = 0; i < slotCount; ++i)
    {
        if (slots[i].id != id)
            continue;
        slots[i].value.store(value, std::memory_order_relaxed);
        slots[i].pending.store(true, std::memory_order_release);
        // After the slot, so a reader that sees this flag also sees the slot.
        anyPending.store(true, std::memory_order_release);
        return true;
    }
    return false;
}

void AAXWrapper_LatestChanges::dropPending()
{
    for (size_t i = 0; i < slotCount; ++i)
        slots[i].pending.store(false, std::memory_order_release);
}

void AAXWrapper_LatestChanges::transferTo(Steinberg::Vst::ParameterChanges& dest)
{
    if (!anyPending.exchange(false, std::memory_order_acq_rel))
        return;
    for (size_t i = 0; i < slotCount; ++i)
    {
        Slot& slot = slots[i];
        // The relaxed load skips idle slots without a read-modify-write. Only a slot that looks
        // pending pays for the exchange, whose acquire pairs with set's release, so the value read
        // next is at least the one that was flagged.
        if (!slot.pending.load(std::memory_order_relaxed) ||
            !slot.pending.exchange(false, std::memory_order_acquire))
            continue;
        // A value written after the exchange is newer still; its flag brings it again next block.
        const ParamValue value = slot.value.load(std::memory_order_relaxed);
        Steinberg::int32 index = 0;
        if (Steinberg::Vst::IParamValueQueue* queue = dest.addParameterData(slot.id, index))
            queue->addPoint(0, value, index);
    }
}
