/*
 * Builds once the buffers and descriptors a process call reads. Each bus gets one zeroed float
 * vector per channel, a vector of pointers to them, and an AudioBusBuffers pointing at those
 * pointers. ProcessData then points at the bus arrays, both parameter lists, the event list and
 * the context. Later calls only reset counts or overwrite samples and never resize, so every
 * stored pointer stays valid.
 */
#include "ProcessBlock.h"

#include <algorithm>

using namespace Steinberg;

namespace TarrowHost {

ProcessBlock::ProcessBlock(std::vector<int32> inputChannels, std::vector<int32> outputChannels,
                           int32 maxBlockSize)
    : maxSamples(maxBlockSize),
      inputPointers(inputChannels.size()),
      outputPointers(outputChannels.size()),
      inputBuses(inputChannels.size()),
      outputBuses(outputChannels.size())
{
    const auto frames = static_cast<size_t>(maxBlockSize);
    for (int32 count : inputChannels) {
        inputBuffers.emplace_back(static_cast<size_t>(count), std::vector<float>(frames, 0.0f));
    }
    for (int32 count : outputChannels) {
        outputBuffers.emplace_back(static_cast<size_t>(count), std::vector<float>(frames, 0.0f));
    }
    // Pointers are taken only after every bus's channel vectors exist.
    for (size_t bus = 0; bus < inputBuffers.size(); ++bus) {
        bindBus(inputBuffers[bus], inputPointers[bus], inputBuses[bus]);
    }
    for (size_t bus = 0; bus < outputBuffers.size(); ++bus) {
        bindBus(outputBuffers[bus], outputPointers[bus], outputBuses[bus]);
    }
    processData.processMode = Vst::kRealtime;
    processData.symbolicSampleSize = Vst::kSample32;
    processData.numInputs = static_cast<int32>(inputBuses.size());
    processData.numOutputs = static_cast<int32>(outputBuses.size());
    // A direction with no buses gets null rather than data() of an empty vector.
    processData.inputs = inputBuses.empty() ? nullptr : inputBuses.data();
    processData.outputs = outputBuses.empty() ? nullptr : outputBuses.data();
    processData.inputParameterChanges = &inChanges;
    processData.outputParameterChanges = &outChanges;
    processData.inputEvents = &eventList;
    processData.processContext = &processContext;
    // Fixed transport defaults; a test changes them through context().
    processContext.sampleRate = 44100.0;
    processContext.tempo = 120.0;
    processContext.timeSigNumerator = 4;
    processContext.timeSigDenominator = 4;
    // Starts at full capacity with empty change lists and events.
    prepare(maxBlockSize);
}

void ProcessBlock::bindBus(Channels& channels, std::vector<float*>& pointers,
                           Vst::AudioBusBuffers& bus)
{
    for (auto& channel : channels) {
        pointers.push_back(channel.data());
    }
    bus.numChannels = static_cast<int32>(channels.size());
    bus.silenceFlags = 0;
    // A bus with zero channels gets null channel pointers.
    bus.channelBuffers32 = pointers.empty() ? nullptr : pointers.data();
}

void ProcessBlock::prepare(int32 sampleCount)
{
    // Clamped to the buffer length, e.g. capacity 512 and prepare(1024) give numSamples 512.
    processData.numSamples = std::min(sampleCount, maxSamples);
    inChanges.clear();
    outChanges.clear();
    eventList.clear();
}

void ProcessBlock::fillInput(size_t bus, float value)
{
    for (auto& channel : inputBuffers[bus]) {
        // Fills the whole capacity, not just numSamples.
        std::fill(channel.begin(), channel.end(), value);
    }
}

void ProcessBlock::fillOutputs(float value)
{
    for (auto& bus : outputBuffers) {
        for (auto& channel : bus) {
            std::fill(channel.begin(), channel.end(), value);
        }
    }
}

}  // namespace TarrowHost
