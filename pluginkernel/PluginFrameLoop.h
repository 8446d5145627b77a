#pragma once

// PluginBase::runFrameLoop. Included at the end of PluginBase.h; not a header
// of its own.

#include <algorithm>

namespace plugin_frame_loop {

// Time moves one frame after each frame call, when the host gave a record.
struct FrameClock {
    HostTimeInfo* time;
    double secondsPerFrame;

    void tick() const
    {
        if (time) {
            time->absoluteFrameIndex += 1;
            time->absoluteTime += secondsPerFrame;
        }
    }
};

// The common layouts (mono or stereo main buses, no side buses) with the
// channel counts fixed at compile time, so each frame's copies are plain
// loads and stores instead of a loop over the counts.
template <uint32_t In, uint32_t Out, class FrameCall>
void runFixedFrames(AudioFrameInfo& frame, float* const* inputs, float* const* outputs,
                    uint32_t frameCount, const FrameClock& clock, FrameCall& call)
{
    float* const in = frame.inputFrame;
    const float* const out = frame.outputFrame;
    for (uint32_t i = 0; i < frameCount; ++i) {
        if constexpr (In > 0) in[0] = inputs[0][i];
        if constexpr (In > 1) in[1] = inputs[1][i];
        frame.frameIndex = i;
        call(frame);
        if constexpr (Out > 0) outputs[0][i] = out[0];
        if constexpr (Out > 1) outputs[1][i] = out[1];
        clock.tick();
    }
}

inline void gatherFrame(float* frame, float* const* channels, uint32_t count, uint32_t index)
{
    for (uint32_t c = 0; c < count; ++c) frame[c] = channels[c][index];
}

inline void scatterFrame(const float* frame, float* const* channels, uint32_t count, uint32_t index)
{
    for (uint32_t c = 0; c < count; ++c) channels[c][index] = frame[c];
}

// Any layout: every bus copied channel by channel.
template <class FrameCall>
void runAnyFrames(AudioFrameInfo& frame, const AudioBlockInfo& block, uint32_t frameCount,
                  const FrameClock& clock, FrameCall& call)
{
    // Taken before the first call: a kernel may scribble on its frame record.
    float* const in = frame.inputFrame;
    float* const auxIn = frame.auxInputFrame;
    const float* const out = frame.outputFrame;
    const float* const auxOut = frame.auxOutputFrame;
    const uint32_t inCount = frame.inputChannelCount, auxInCount = frame.auxInputChannelCount;
    const uint32_t outCount = frame.outputChannelCount, auxOutCount = frame.auxOutputChannelCount;
    for (uint32_t i = 0; i < frameCount; ++i) {
        gatherFrame(in, block.inputs, inCount, i);
        gatherFrame(auxIn, block.auxInputs, auxInCount, i);
        frame.frameIndex = i;
        call(frame);
        scatterFrame(out, block.outputs, outCount, i);
        scatterFrame(auxOut, block.auxOutputs, auxOutCount, i);
        clock.tick();
    }
}

}  // namespace plugin_frame_loop

template <class FrameCall>
bool PluginBase::runFrameLoop(AudioBlockInfo& block, FrameCall&& callFrame)
{
    using namespace plugin_frame_loop;
    frameArrays = FrameArrays{};
    if (!description.processFrames) return false;

    AudioFrameInfo frame;
    frame.inputFrame = frameArrays.input.data();
    frame.outputFrame = frameArrays.output.data();
    frame.auxInputFrame = frameArrays.auxInput.data();
    frame.auxOutputFrame = frameArrays.auxOutput.data();
    frame.inputChannelCount = std::min(block.inputChannelCount, kMaxFrameChannels);
    frame.outputChannelCount = std::min(block.outputChannelCount, kMaxFrameChannels);
    frame.auxInputChannelCount = std::min(block.auxInputChannelCount, kMaxFrameChannels);
    frame.auxOutputChannelCount = std::min(block.auxOutputChannelCount, kMaxFrameChannels);
    frame.inputFormat = block.inputFormat;
    frame.outputFormat = block.outputFormat;
    frame.auxInputFormat = block.auxInputFormat;
    frame.auxOutputFormat = block.auxOutputFormat;
    frame.hostTime = block.hostTime;
    frame.midiQueue = block.midiQueue;

    beginBlock(block);
    // Locals, so the per-frame copies need not reload the block record after
    // each frame call.
    const uint32_t inputCount = frame.inputChannelCount;
    const uint32_t outputCount = frame.outputChannelCount;
    const FrameClock clock{block.hostTime, 1.0 / sampleRate};
    const uint32_t frameCount = block.frameCount;
    const bool hasAux = frame.auxInputChannelCount + frame.auxOutputChannelCount > 0;
    auto runFrames = [&](auto& call) {
        if (!hasAux && inputCount == 2 && outputCount == 2)
            runFixedFrames<2, 2>(frame, block.inputs, block.outputs, frameCount, clock, call);
        else if (!hasAux && inputCount == 1 && outputCount == 2)
            runFixedFrames<1, 2>(frame, block.inputs, block.outputs, frameCount, clock, call);
        else if (!hasAux && inputCount == 1 && outputCount == 1)
            runFixedFrames<1, 1>(frame, block.inputs, block.outputs, frameCount, clock, call);
        else
            runAnyFrames(frame, block, frameCount, clock, call);
    };
    if (glides.empty()) {
        runFrames(callFrame);
    } else {
        auto glidingCall = [this, &callFrame](AudioFrameInfo& f) {
            advanceGlides();
            callFrame(f);
        };
        runFrames(glidingCall);
    }
    endBlock(block);
    return true;
}
