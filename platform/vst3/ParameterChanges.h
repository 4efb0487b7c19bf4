// Steinberg::Vst::ParameterChanges: the parameter changes of one block, one ParameterValueQueue per
// parameter. All queues are made by setMaxParameters (not on the audio thread); adding data and points
// afterwards never allocates.
#pragma once

#include "vst3/ParameterValueQueue.h"

#include <memory>
#include <vector>

namespace Steinberg
{
namespace Vst
{

class ParameterChanges : public IParameterChanges
{
public:
    explicit ParameterChanges(int32 maxParameters = 0,
                              int32 maxPointsPerParameter = ParameterValueQueue::kDefaultMaxPoints);
    virtual ~ParameterChanges();
    ParameterChanges(const ParameterChanges&) = delete;
    ParameterChanges& operator=(const ParameterChanges&) = delete;

    // Makes room for this many parameters (negative counts as 0) and empties the list. Allocates.
    void setMaxParameters(int32 maxParameters,
                          int32 maxPointsPerParameter = ParameterValueQueue::kDefaultMaxPoints);
    int32 getMaxParameters() const { return static_cast<int32>(queues.size()); }
    // Empties the list for the next block; the room stays.
    void clearQueue();

    // IParameterChanges
    int32 PLUGIN_API getParameterCount() SMTG_OVERRIDE { return usedQueues; }
    // Null for an index out of range.
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) SMTG_OVERRIDE;
    // The queue of this parameter, made on first use; null and index -1 when every queue is taken.
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) SMTG_OVERRIDE;

    DECLARE_FUNKNOWN_METHODS

private:
    std::vector<std::unique_ptr<ParameterValueQueue>> queues;
    int32 usedQueues = 0;
};

} // namespace Vst
} // namespace Steinberg
