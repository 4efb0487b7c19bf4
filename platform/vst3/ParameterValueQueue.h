// Steinberg::Vst::ParameterValueQueue: the points of one parameter within one block, kept in sample
// offset order. Its capacity is fixed when it is made, so adding points never allocates (audio thread).
#pragma once

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <memory>

namespace Steinberg
{
namespace Vst
{

class ParameterValueQueue : public IParamValueQueue
{
public:
    static constexpr int32 kDefaultMaxPoints = 64;

    explicit ParameterValueQueue(ParamID paramId = 0, int32 maxPoints = kDefaultMaxPoints);
    virtual ~ParameterValueQueue();
    ParameterValueQueue(const ParameterValueQueue&) = delete;
    ParameterValueQueue& operator=(const ParameterValueQueue&) = delete;

    void setParamID(ParamID paramId) { id = paramId; }
    void clear() { count = 0; }
    int32 getMaxPoints() const { return capacity; }

    // IParamValueQueue
    ParamID PLUGIN_API getParameterId() SMTG_OVERRIDE { return id; }
    int32 PLUGIN_API getPointCount() SMTG_OVERRIDE { return count; }
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) SMTG_OVERRIDE;
    // A point goes behind the points of the same or an earlier offset. When the queue is full, a point
    // at or after the last one replaces it, so the block still ends on the newest value; an earlier one
    // is refused (kResultFalse, index -1).
    tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) SMTG_OVERRIDE;

    DECLARE_FUNKNOWN_METHODS

private:
    struct Point
    {
        int32 sampleOffset;
        ParamValue value;
    };

    ParamID id;
    int32 capacity;
    int32 count = 0;
    std::unique_ptr<Point[]> points;
};

} // namespace Vst
} // namespace Steinberg
