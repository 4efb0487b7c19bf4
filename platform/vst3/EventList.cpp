/*
 * Keeps events in one array sized by setMaxSize; addEvent copies each event into the next free
 * slot and clear only resets the count, so slots are reused block after block without allocating.
 */
#include "vst3/EventList.h"

namespace Steinberg
{
namespace Vst
{

IMPLEMENT_FUNKNOWN_METHODS(EventList, IEventList, IEventList::iid)

EventList::EventList(int32 maxSize)
{
    FUNKNOWN_CTOR;
    setMaxSize(maxSize);
}

EventList::~EventList()
{
    FUNKNOWN_DTOR;
}

void EventList::setMaxSize(int32 maxSize)
{
    // A zero or negative size gives an empty list whose addEvent always answers kResultFalse.
    capacity = maxSize > 0 ? maxSize : 0;
    events.reset(capacity > 0 ? new Event[static_cast<size_t>(capacity)] : nullptr);
    count = 0;
}

Event* EventList::getEventByIndex(int32 index)
{
    if (index < 0 || index >= count)
        return nullptr;
    return &events[static_cast<size_t>(index)];
}

tresult PLUGIN_API EventList::getEvent(int32 index, Event& e)
{
    const Event* event = getEventByIndex(index);
    if (!event)
        return kInvalidArgument;
    // Copies the event out; the slot stays in the list.
    e = *event;
    return kResultTrue;
}

tresult PLUGIN_API EventList::addEvent(Event& e)
{
    if (count == capacity)
        return kResultFalse;
    events[static_cast<size_t>(count++)] = e;
    return kResultTrue;
}

} // namespace Vst
} // namespace Steinberg
