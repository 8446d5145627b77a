#pragma once

// Drives a kernel the way a shell does: one block at a time through the base's
// frame loop, with a host time record and a MIDI queue that counts deliveries.

#include "PluginBase.h"

#include <cstdint>
#include <vector>

class CountingMidiQueue : public IMidiEventQueue {
public:
    virtual ~CountingMidiQueue() = default;
    uint32_t eventCount() override { return pendingEvents; }
    bool deliverEventsAt(uint32_t) override
    {
        ++deliveries;
        return true;
    }
    uint32_t pendingEvents = 0;
    uint32_t deliveries = 0;
};

struct Channels {
    std::vector<float> left, right;
};

class KernelHarness {
public:
    explicit KernelHarness(PluginBase& kernel) : kernel_(kernel) {}

    // Runs one block; `input` holds one or two channels of equal length and the
    // result has `outputChannels` channels.
    std::vector<std::vector<float>> run(const std::vector<std::vector<float>>& input,
                                        uint32_t outputChannels, ChannelFormat inputFormat = 0,
                                        ChannelFormat outputFormat = 0)
    {
        std::vector<std::vector<float>> inputCopy = input;
        const size_t frames = input.empty() ? 0 : input[0].size();
        std::vector<std::vector<float>> output(outputChannels, std::vector<float>(frames, 0.0f));
        std::vector<float*> inputs, outputs;
        for (auto& channel : inputCopy) inputs.push_back(channel.data());
        for (auto& channel : output) outputs.push_back(channel.data());

        AudioBlockInfo block;
        block.inputs = inputs.data();
        block.outputs = outputs.data();
        block.inputChannelCount = static_cast<uint32_t>(inputs.size());
        block.outputChannelCount = outputChannels;
        block.frameCount = static_cast<uint32_t>(frames);
        block.inputFormat = inputFormat ? inputFormat : static_cast<ChannelFormat>(inputs.size());
        block.outputFormat = outputFormat ? outputFormat : outputChannels;
        block.hostTime = &time;
        block.midiQueue = &midi;
        if (virtualFrameCalls)
            kernel_.PluginBase::processBlock(block);
        else
            kernel_.processBlock(block);
        return output;
    }

    // Runs `blocks` stereo blocks of silence.
    void runSilence(int blocks, size_t frames = 64)
    {
        for (int i = 0; i < blocks; ++i)
            run({std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)}, 2);
    }

    HostTimeInfo time;
    CountingMidiQueue midi;
    // Runs the base's own block loop (one virtual processFrame call per
    // frame) even when the kernel overrides processBlock.
    bool virtualFrameCalls = false;

private:
    PluginBase& kernel_;
};
