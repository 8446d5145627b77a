#pragma once

// A PluginCore as the benchmarks run it: reset at 44.1 kHz, the effect on,
// fed the same stereo noise every block, and past its first synchronisations.
// Flush-to-zero is set as the shell sets it around its blocks, so that every
// benchmark runs in the same floating-point mode.

#include "BenchNoise.h"
#include "PluginCore.h"

#include <cstdint>
#include <vector>

struct NoMidi final : IMidiEventQueue {
    virtual ~NoMidi() = default;
    uint32_t eventCount() override { return 0; }
    bool deliverEventsAt(uint32_t) override { return false; }
};

struct RunningCore {
    PluginCore core;
    std::vector<float> left, right, outLeft, outRight;
    float* inputs[2];
    float* outputs[2];
    HostTimeInfo time;
    NoMidi midi;
    AudioBlockInfo block;

    explicit RunningCore(uint32_t frames)
        : left(benchNoise(frames, 1)),
          right(benchNoise(frames, 2)),
          outLeft(frames),
          outRight(frames)
    {
        KernelStartup startup;
        core.initializeKernel(startup);
        ResetSettings settings{44100.0, 32};
        core.reset(settings);
        core.storeParameterValue(controlID::m_uOffOn, 1);
        inputs[0] = left.data();
        inputs[1] = right.data();
        outputs[0] = outLeft.data();
        outputs[1] = outRight.data();
        block.inputs = inputs;
        block.outputs = outputs;
        block.inputChannelCount = 2;
        block.outputChannelCount = 2;
        block.frameCount = frames;
        block.hostTime = &time;
        block.midiQueue = &midi;
        for (int i = 0; i < 8; ++i) core.processBlock(block);  // past the first synchronisations
    }
    RunningCore(const RunningCore&) = delete;
    RunningCore& operator=(const RunningCore&) = delete;

    void process() { core.processBlock(block); }
};
