/*
 * All queues live in one vector made by setMaxParameters; the first usedQueues of them are in use,
 * each holding one parameter id. clearQueue empties those and resets the count, so
 * addParameterData hands the same queues out again next block.
 */
#include "vst3/ParameterChanges.h"

namespace Steinberg
{
namespace Vst
{

IMPLEMENT_FUNKNOWN_METHODS(ParameterChanges, IParameterChanges, IParameterChanges::iid)

ParameterChanges::ParameterChanges(int32 maxParameters, int32 maxPointsPerParameter)
{
    FUNKNOWN_CTOR;
    setMaxParameters(maxParameters, maxPointsPerParameter);
}

ParameterChanges::~ParameterChanges()
{
    FUNKNOWN_DTOR;
}

void ParameterChanges::setMaxParameters(int32 maxParameters, int32 maxPointsPerParameter)
{
    usedQueues = 0;
    queues.clear();
    if (maxParameters <= 0)
        return;
    queues.reserve(static_cast<size_t>(maxParameters));
    for (int32 i = 0; i < maxParameters; ++i)
        queues.push_back(std::make_unique<ParameterValueQueue>(0, maxPointsPerParameter));
}

void ParameterChanges::clearQueue()
{
    // Only the used queues can hold points, so the rest are left alone.
    for (int32 i = 0; i < usedQueues; ++i)
        queues[static_cast<size_t>(i)]->clear();
    usedQueues = 0;
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= usedQueues)
        return nullptr;
    return queues[static_cast<size_t>(index)].get();
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    // Linear search, so a parameter added twice in a block shares one queue.
    for (int32 i = 0; i < usedQueues; ++i)
    {
        if (queues[static_cast<size_t>(i)]->getParameterId() == id)
        {
            index = i;
            return queues[static_cast<size_t>(i)].get();
        }
    }
    if (usedQueues == static_cast<int32>(queues.size()))
    {
        index = -1;
        return nullptr;
    }
    // The next unused queue is taken and reset to this id with no points, whatever it held before.
    ParameterValueQueue* queue = queues[static_cast<size_t>(usedQueues)].get();
    queue->setParamID(id);
    queue->clear();
    index = usedQueues++;
    return queue;
}

} // namespace Vst
} // namespace Steinberg
