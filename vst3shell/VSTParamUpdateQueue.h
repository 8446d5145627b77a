#pragma once

// Sample-accurate automation of one kernel parameter, over the host's queue of
// (offset, normalized value) points for the current block. The points split
// the block into linear segments; the kernel asks, frame by frame, whether a
// new normalized value is due.
//
// Used only when the kernel's description asks for sample-accurate automation.
// Audio thread only. The host queue is valid during one process call: the
// shell detaches every wrapper at the start of each block, so a wrapper left
// from an earlier block delivers nothing. Allocates nothing.

#include "KernelInterfaces.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <cstdint>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

class VSTParamUpdateQueue final : public IParameterUpdateQueue {
public:
    // `granularity` is the shell's setting, read on every call: a value is due
    // at every multiple of it (0: only at segment ends). Not owned.
    VSTParamUpdateQueue(uint32_t parameterId, const int32_t& granularity);
    virtual ~VSTParamUpdateQueue() = default;
    VSTParamUpdateQueue(const VSTParamUpdateQueue&) = delete;
    VSTParamUpdateQueue& operator=(const VSTParamUpdateQueue&) = delete;

    // The block's points for this parameter. The current segment and the last
    // delivered value carry over from the previous block.
    void attachHostQueue(IParamValueQueue* queue, int32 blockSize);
    // Forgets the host queue (its block is over): nothing is due until the next attach.
    void detachHostQueue();

    uint32_t queuedParameterId() override { return parameterId; }
    // Sets the running offset to `offset`; true when a new value is due there.
    bool valueAtOffset(int32_t offset, double& value) override;
    // Uses the running offset, then advances it; true when a new value is due.
    bool nextValue(double& value) override;

private:
    bool valueDueAt(int32_t offset, double& value);
    void refreshSegment();
    bool readPoint(int32 index, int32& offset, double& value);
    double segmentValueAt(int32_t offset) const;

    uint32_t parameterId;
    int32 blockSize = 0;
    double lastDelivered = 0.0;
    double slope = 1.0;
    double intercept = 0.0;
    const int32_t& granularity;
    int32 nextPoint = 0;
    int32 pointCount = 0;
    IParamValueQueue* hostQueue = nullptr;
    int32 startOffset = 0;
    int32 endOffset = 0;
    double startValue = 0.0;
    double endValue = 0.0;
    bool endedAtBlockEnd = false;  // the last segment reached the block's last sample
    int32_t sampleCounter = 0;
};

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
