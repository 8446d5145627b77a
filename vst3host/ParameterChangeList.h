#pragma once

// The host's parameter changes for one block, in and out of `process`: a list
// of per-parameter queues of (sample offset, normalized value) points.
//
// Capacity is fixed at construction so that the plug-in's calls during
// process (addParameterData, addPoint) never allocate: a full list or queue
// refuses further entries. Owned by the caller; one thread at a time.

#include "HostObject.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <vector>

namespace TarrowHost {

class ParamValueQueue final : public Steinberg::Vst::IParamValueQueue {
public:
    explicit ParamValueQueue(Steinberg::int32 pointCapacity = 64);
    virtual ~ParamValueQueue() = default;
    ParamValueQueue(const ParamValueQueue&) = delete;
    ParamValueQueue& operator=(const ParamValueQueue&) = delete;
    ParamValueQueue(ParamValueQueue&& other) noexcept;

    void reset(Steinberg::Vst::ParamID id);

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return parameterId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return pointCount; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override;
    // Points must come in offset order; a point at an existing offset replaces it.
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset,
                                           Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return references.add(); }
    Steinberg::uint32 PLUGIN_API release() override { return references.remove(); }

private:
    struct Point {
        Steinberg::int32 offset;
        Steinberg::Vst::ParamValue value;
    };
    HostReferenceCount references;
    Steinberg::Vst::ParamID parameterId = 0;
    std::vector<Point> points;  // sized to the capacity once
    Steinberg::int32 pointCount = 0;
};

class ParameterChangeList final : public Steinberg::Vst::IParameterChanges {
public:
    explicit ParameterChangeList(Steinberg::int32 queueCapacity = 32,
                                 Steinberg::int32 pointCapacity = 64);
    virtual ~ParameterChangeList() = default;
    ParameterChangeList(const ParameterChangeList&) = delete;
    ParameterChangeList& operator=(const ParameterChangeList&) = delete;

    // Empties the list for the next block (no allocation).
    void clear() { queueCount = 0; }
    // Test convenience: adds one point for `id`; false when full.
    bool addChange(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value,
                   Steinberg::int32 sampleOffset = 0);
    // The queue for `id`, or none.
    ParamValueQueue* queueFor(Steinberg::Vst::ParamID id);

    Steinberg::int32 PLUGIN_API getParameterCount() override { return queueCount; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return references.add(); }
    Steinberg::uint32 PLUGIN_API release() override { return references.remove(); }

private:
    HostReferenceCount references;
    std::vector<ParamValueQueue> queues;  // sized to the capacity once
    Steinberg::int32 queueCount = 0;
};

}  // namespace TarrowHost
