// Steinberg::Vst::EventList: the events of one block (2048 by default). Its room is fixed at
// construction, so adding events never allocates (audio thread); a full list refuses more.
#pragma once

#include "pluginterfaces/vst/ivstevents.h"

#include <memory>

namespace Steinberg
{
namespace Vst
{

class EventList : public IEventList
{
public:
    static constexpr int32 kDefaultMaxEvents = 2048;

    explicit EventList(int32 maxSize = kDefaultMaxEvents);
    virtual ~EventList();
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    // Resizes and empties the list. Allocates.
    void setMaxSize(int32 maxSize);
    int32 getMaxSize() const { return capacity; }
    void clear() { count = 0; }
    // Null for an index out of range.
    Event* getEventByIndex(int32 index);

    // IEventList
    int32 PLUGIN_API getEventCount() SMTG_OVERRIDE { return count; }
    tresult PLUGIN_API getEvent(int32 index, Event& e) SMTG_OVERRIDE;
    // kResultFalse when the list is full.
    tresult PLUGIN_API addEvent(Event& e) SMTG_OVERRIDE;

    DECLARE_FUNKNOWN_METHODS

private:
    std::unique_ptr<Event[]> events;
    int32 capacity = 0;
    int32 count = 0;
};

} // namespace Vst
} // namespace Steinberg
