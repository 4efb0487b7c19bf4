/*
 * Stores points in one array allocated in the constructor, with at least one slot even for a
 * maxPoints of 0 or below; addPoint keeps them sorted by sample offset with an insertion step, and
 * clear only resets the count.
 */
#include "vst3/ParameterValueQueue.h"

#include <algorithm>

namespace Steinberg
{
namespace Vst
{

IMPLEMENT_FUNKNOWN_METHODS(ParameterValueQueue, IParamValueQueue, IParamValueQueue::iid)

ParameterValueQueue::ParameterValueQueue(ParamID paramId, int32 maxPoints)
    : id(paramId), capacity(std::max<int32>(maxPoints, 1)), points(new Point[static_cast<size_t>(capacity)])
{
    FUNKNOWN_CTOR;
}

ParameterValueQueue::~ParameterValueQueue()
{
    FUNKNOWN_DTOR;
}

tresult PLUGIN_API ParameterValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= count)
        return kResultFalse;
    sampleOffset = points[static_cast<size_t>(index)].sampleOffset;
    value = points[static_cast<size_t>(index)].value;
    return kResultTrue;
}

tresult PLUGIN_API ParameterValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    if (count == capacity)
    {
        // capacity is at least 1, so a full queue always has a last point.
        Point& last = points[static_cast<size_t>(count - 1)];
        if (sampleOffset < last.sampleOffset)
        {
            index = -1;
            return kResultFalse;
        }
        last = {sampleOffset, value};
        index = count - 1;
        return kResultTrue;
    }
    int32 position = count;
    // Shifts later points up one slot; the strict > keeps equal offsets in arrival order. Example:
    // offsets 0, 10, 10 plus a point at 5 move both 10s and give index 1; a point at 10 lands at
    // index 3.
    while (position > 0 && points[static_cast<size_t>(position - 1)].sampleOffset > sampleOffset)
    {
        points[static_cast<size_t>(position)] = points[static_cast<size_t>(position - 1)];
        --position;
    }
    points[static_cast<size_t>(position)] = {sampleOffset, value};
    ++count;
    index = position;
    return kResultTrue;
}

} // namespace Vst
} // namespace Steinberg
