/*
 * Implements fixed-capacity parameter queues and the list that holds them. Both allocate only in
 * their constructors; afterwards reset and clear just rewind counters. Slots beyond the counts
 * keep stale data that the get calls never expose. addParameterData reuses the active queue with a
 * matching id, or else claims the next free slot, and addChange chains it with addPoint.
 */
#include "ParameterChangeList.h"

using namespace Steinberg;

namespace TarrowHost {

ParamValueQueue::ParamValueQueue(int32 pointCapacity)
    : points(static_cast<size_t>(pointCapacity > 0 ? pointCapacity : 1))
{
}

// The vector of queues needs this to be built. The new queue starts with its own fresh reference
// count of 1 rather than the source's count.
ParamValueQueue::ParamValueQueue(ParamValueQueue&& other) noexcept
    : parameterId(other.parameterId), points(std::move(other.points)), pointCount(other.pointCount)
{
}

void ParamValueQueue::reset(Vst::ParamID id)
{
    parameterId = id;
    pointCount = 0;
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset,
                                             Vst::ParamValue& value)
{
    if (index < 0 || index >= pointCount) {
        return kResultFalse;
    }
    sampleOffset = points[static_cast<size_t>(index)].offset;
    value = points[static_cast<size_t>(index)].value;
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, Vst::ParamValue value,
                                             int32& index)
{
    // A point at the same offset as the last one overwrites it: adding (10, 0.2) then (10, 0.7)
    // leaves one point of 0.7. This check comes before the capacity test, so a full queue still
    // accepts such a replacement.
    if (pointCount > 0 && points[static_cast<size_t>(pointCount - 1)].offset == sampleOffset) {
        points[static_cast<size_t>(pointCount - 1)].value = value;
        index = pointCount - 1;
        return kResultOk;
    }
    if (static_cast<size_t>(pointCount) >= points.size()) {
        return kResultFalse;
    }
    points[static_cast<size_t>(pointCount)] = Point{sampleOffset, value};
    index = pointCount;
    ++pointCount;
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::queryInterface(const TUID interfaceId, void** obj)
{
    return queryHostInterface<Vst::IParamValueQueue>(this, interfaceId, obj) ? kResultOk
                                                                             : kNoInterface;
}

ParameterChangeList::ParameterChangeList(int32 queueCapacity, int32 pointCapacity)
{
    const size_t capacity = static_cast<size_t>(queueCapacity > 0 ? queueCapacity : 1);
    queues.reserve(capacity);
    for (size_t i = 0; i < capacity; ++i) {
        queues.emplace_back(pointCapacity);
    }
}

Vst::IParamValueQueue* PLUGIN_API ParameterChangeList::getParameterData(int32 index)
{
    // Only the first queueCount slots are active after clear, so higher indices return null even
    // though the slot exists.
    if (index < 0 || index >= queueCount) {
        return nullptr;
    }
    return &queues[static_cast<size_t>(index)];
}

ParamValueQueue* ParameterChangeList::queueFor(Vst::ParamID id)
{
    for (int32 i = 0; i < queueCount; ++i) {
        if (queues[static_cast<size_t>(i)].getParameterId() == id) {
            return &queues[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChangeList::addParameterData(const Vst::ParamID& id,
                                                                        int32& index)
{
    // Only active queues are searched, so a stale id left in a slot past queueCount after clear
    // does not match.
    for (int32 i = 0; i < queueCount; ++i) {
        if (queues[static_cast<size_t>(i)].getParameterId() == id) {
            index = i;
            return &queues[static_cast<size_t>(i)];
        }
    }
    if (static_cast<size_t>(queueCount) >= queues.size()) {
        return nullptr;
    }
    index = queueCount;
    // Reset gives the reused slot its new id and drops the points from the previous block.
    queues[static_cast<size_t>(queueCount)].reset(id);
    ++queueCount;
    return &queues[static_cast<size_t>(index)];
}

bool ParameterChangeList::addChange(Vst::ParamID id, Vst::ParamValue value, int32 sampleOffset)
{
    int32 index = 0;
    Vst::IParamValueQueue* queue = addParameterData(id, index);
    int32 pointIndex = 0;
    return queue != nullptr && queue->addPoint(sampleOffset, value, pointIndex) == kResultOk;
}

tresult PLUGIN_API ParameterChangeList::queryInterface(const TUID interfaceId, void** obj)
{
    return queryHostInterface<Vst::IParameterChanges>(this, interfaceId, obj) ? kResultOk
                                                                              : kNoInterface;
}

}  // namespace TarrowHost
