#pragma once

// Everything one `process` call needs: per-channel 32-bit buffers for each
// input and output bus, the bus descriptions, input and output parameter
// changes, input events, a process context and the ProcessData that points at
// them. Buffers are allocated once; `prepare` only sets counts, so a test can
// count allocations around process alone.

#include "EventList.h"
#include "ParameterChangeList.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <vector>

namespace TarrowHost {

class ProcessBlock {
public:
    // `inputChannels` and `outputChannels` give one entry per bus.
    ProcessBlock(std::vector<Steinberg::int32> inputChannels,
                 std::vector<Steinberg::int32> outputChannels, Steinberg::int32 maxBlockSize);
    ProcessBlock(const ProcessBlock&) = delete;
    ProcessBlock& operator=(const ProcessBlock&) = delete;

    // Sets the sample count (at most the capacity) and empties both parameter
    // lists and the events; buffers keep their contents.
    void prepare(Steinberg::int32 sampleCount);

    float* input(size_t bus, size_t channel) { return inputBuffers[bus][channel].data(); }
    float* output(size_t bus, size_t channel) { return outputBuffers[bus][channel].data(); }
    // Fills every channel of an input bus with `value`, or every output bus channel.
    void fillInput(size_t bus, float value);
    void fillOutputs(float value);

    Steinberg::Vst::ProcessData& data() { return processData; }
    Steinberg::Vst::ProcessContext& context() { return processContext; }
    ParameterChangeList& inputChanges() { return inChanges; }
    ParameterChangeList& outputChanges() { return outChanges; }
    EventList& events() { return eventList; }
    Steinberg::int32 capacity() const { return maxSamples; }

private:
    using Channels = std::vector<std::vector<float>>;
    static void bindBus(Channels& channels, std::vector<float*>& pointers,
                        Steinberg::Vst::AudioBusBuffers& bus);

    Steinberg::int32 maxSamples;
    std::vector<Channels> inputBuffers;
    std::vector<Channels> outputBuffers;
    std::vector<std::vector<float*>> inputPointers;
    std::vector<std::vector<float*>> outputPointers;
    std::vector<Steinberg::Vst::AudioBusBuffers> inputBuses;
    std::vector<Steinberg::Vst::AudioBusBuffers> outputBuses;
    ParameterChangeList inChanges;
    ParameterChangeList outChanges;
    EventList eventList;
    Steinberg::Vst::ProcessContext processContext{};
    Steinberg::Vst::ProcessData processData{};
};

}  // namespace TarrowHost
