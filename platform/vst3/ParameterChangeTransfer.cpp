/*
 * The producer fills the ring with addChange (directly or through transferChangesFrom) and the
 * consumer drains it with getNextChange (directly or through transferChangesTo); the number
 * waiting is writePosition minus readPosition. Both dropPendingChanges and removeChanges discard
 * by moving a position forward, never by touching slots.
 */
#include "vst3/ParameterChangeTransfer.h"

namespace Steinberg
{
namespace Vst
{

ParameterChangeTransfer::ParameterChangeTransfer(int32 maxParameters)
{
    setMaxParameters(maxParameters);
}

void ParameterChangeTransfer::setMaxParameters(int32 maxParameters)
{
    // Doubling in uint64 cannot overflow int32 for large counts; 100 parameters give 200 slots.
    capacity = maxParameters > 0 ? 2 * static_cast<uint64>(maxParameters) : 0;
    changes.reset(capacity > 0 ? new Change[capacity] : nullptr);
    writePosition.store(0, std::memory_order_release);
    readPosition.store(0, std::memory_order_release);
    dropBefore.store(0, std::memory_order_release);
}

bool ParameterChangeTransfer::addChange(ParamID id, ParamValue value, int32 sampleOffset)
{
    const uint64 write = writePosition.load(std::memory_order_relaxed);
    // Checked before any slot index, so a capacity of 0 refuses every change and never reaches %
    // 0. Room freed by dropPendingChanges only counts once the consumer's next getNextChange moves
    // readPosition.
    if (write - readPosition.load(std::memory_order_acquire) >= capacity)
        return false;
    changes[write % capacity] = {id, sampleOffset, value};
    // Published after the slot is written, so a consumer that sees the new position also sees the
    // change.
    writePosition.store(write + 1, std::memory_order_release);
    return true;
}

void ParameterChangeTransfer::transferChangesFrom(ParameterChanges& source)
{
    const int32 queueCount = source.getParameterCount();
    for (int32 q = 0; q < queueCount; ++q)
    {
        IParamValueQueue* queue = source.getParameterData(q);
        if (!queue)
            continue;
        const ParamID id = queue->getParameterId();
        const int32 pointCount = queue->getPointCount();
        for (int32 p = 0; p < pointCount; ++p)
        {
            int32 sampleOffset = 0;
            ParamValue value = 0.0;
            if (queue->getPoint(p, sampleOffset, value) == kResultTrue)
                addChange(id, value, sampleOffset);
        }
    }
}

void ParameterChangeTransfer::dropPendingChanges()
{
    dropBefore.store(writePosition.load(std::memory_order_relaxed), std::memory_order_release);
}

bool ParameterChangeTransfer::getNextChange(ParamID& id, ParamValue& value, int32& sampleOffset)
{
    uint64 read = readPosition.load(std::memory_order_relaxed);
    const uint64 drop = dropBefore.load(std::memory_order_acquire);
    // Example: write at 7, read at 3 and a drop at 7 move the read to 7, so the four pending
    // changes are skipped.
    if (drop > read)
        read = drop;
    if (read == writePosition.load(std::memory_order_acquire))
    {
        // Stored even when nothing waits, so a skip made by a drop frees room for the producer.
        readPosition.store(read, std::memory_order_release);
        return false;
    }
    const Change& change = changes[read % capacity];
    id = change.id;
    value = change.value;
    sampleOffset = change.sampleOffset;
    readPosition.store(read + 1, std::memory_order_release);
    return true;
}

void ParameterChangeTransfer::transferChangesTo(ParameterChanges& dest)
{
    ParamID id = 0;
    ParamValue value = 0.0;
    int32 sampleOffset = 0;
    while (getNextChange(id, value, sampleOffset))
    {
        int32 index = 0;
        // A change whose parameter finds no free queue in dest is still taken off the ring.
        if (IParamValueQueue* queue = dest.addParameterData(id, index))
            queue->addPoint(sampleOffset, value, index);
    }
}

void ParameterChangeTransfer::removeChanges()
{
    readPosition.store(writePosition.load(std::memory_order_acquire), std::memory_order_release);
}

} // namespace Vst
} // namespace Steinberg
