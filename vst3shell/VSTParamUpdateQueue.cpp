/*
 * Turns the host's automation points for one parameter into per-frame normalized values. After
 * attachHostQueue, both valueAtOffset and nextValue go through valueDueAt. It rebuilds the current
 * linear segment from the next host point when the offset reaches 0 or the segment's end, and
 * interpolates between the segment's ends. A value is reported only at grid multiples or segment
 * ends, and only when it differs from the last one delivered.
 */
#include "VSTParamUpdateQueue.h"

#include "NormalizedValue.h"

#include <cmath>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

VSTParamUpdateQueue::VSTParamUpdateQueue(uint32_t id, const int32_t& automationGranularity)
    : parameterId(id), granularity(automationGranularity)
{
}

void VSTParamUpdateQueue::attachHostQueue(IParamValueQueue* queue, int32 newBlockSize)
{
    blockSize = newBlockSize;
    hostQueue = queue;
    pointCount = queue != nullptr ? queue->getPointCount() : 0;
    nextPoint = 0;
    sampleCounter = 0;
}

void VSTParamUpdateQueue::detachHostQueue()
{
    hostQueue = nullptr;
    pointCount = 0;
    nextPoint = 0;
}

bool VSTParamUpdateQueue::valueAtOffset(int32_t offset, double& value)
{
    sampleCounter = offset;
    return valueDueAt(offset, value);
}

bool VSTParamUpdateQueue::nextValue(double& value)
{
    const int32_t offset = sampleCounter;
    ++sampleCounter;
    return valueDueAt(offset, value);
}

bool VSTParamUpdateQueue::readPoint(int32 index, int32& offset, double& value)
{
    // A read past pointCount, a failed getPoint or a value that fails sanitizeNormalized returns
    // false, so refreshSegment keeps the old segment.
    if (hostQueue == nullptr || index >= pointCount) {
        return false;
    }
    ParamValue pointValue = 0.0;
    if (hostQueue->getPoint(index, offset, pointValue) != kResultOk ||
        !sanitizeNormalized(pointValue)) {
        return false;
    }
    value = pointValue;
    return true;
}

void VSTParamUpdateQueue::refreshSegment()
{
    int32 offset = 0;
    double value = 0.0;
    if (!readPoint(nextPoint, offset, value)) {
        return;
    }
    // A point at offset 0 opens the block. A second point ends the segment; with no second point,
    // the segment stays flat to blockSize.
    if (nextPoint == 0 && offset == 0) {
        startOffset = 0;
        startValue = value;
        nextPoint = 1;
        if (pointCount < 2) {
            endOffset = blockSize;
            endValue = value;
        } else if (readPoint(1, offset, value)) {
            endOffset = offset;
            endValue = value;
            nextPoint = 2;
        }
    } else {
        // A segment that ran to the end of the previous block continues from
        // the start of this one.
        startOffset = endedAtBlockEnd ? 0 : endOffset;
        // Each later point ends a segment that starts at the previous end value, carried over from
        // the last block.
        startValue = endValue;
        endedAtBlockEnd = false;
        endOffset = offset;
        endValue = value;
        ++nextPoint;
    }
    // With blockSize 64, an end at offset 63 marks the segment so the next block restarts it at 0.
    if (endOffset >= blockSize - 1) {
        endedAtBlockEnd = true;
    }
    const int32 span = endOffset - startOffset;
    slope =
        span > 0 ? (endValue - startValue) / static_cast<double>(static_cast<float>(span)) : 0.0;
    // For points (10, 0.2) and (30, 0.6), the slope is 0.02 and the intercept 0.0, so offset 20
    // gives 0.4.
    intercept = startValue - static_cast<double>(startOffset) * slope;
}

double VSTParamUpdateQueue::segmentValueAt(int32_t offset) const
{
    if (offset <= startOffset) {
        return startValue;
    }
    if (offset >= endOffset) {
        return endValue;
    }
    return intercept + static_cast<double>(offset) * slope;
}

bool VSTParamUpdateQueue::valueDueAt(int32_t offset, double& value)
{
    if (hostQueue == nullptr) {
        return false;
    }
    // If an offset skips past endOffset, the segment is not refreshed.
    if (offset == 0 || offset == endOffset) {
        refreshSegment();
    }
    // With granularity 32, offsets 0, 32 and 64 are due; other offsets are due only at segment
    // ends.
    const bool onGrid = granularity > 0 && offset % granularity == 0;
    if (!onGrid && offset != startOffset && offset != endOffset) {
        return false;
    }
    const double due = segmentValueAt(offset);
    // Uses exact equality, and lastDelivered persists across blocks.
    if (due == lastDelivered) {
        return false;
    }
    lastDelivered = due;
    value = due;
    return true;
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
