#pragma once

// Interfaces the kernel calls and a host shell implements. The kernel never
// owns or deletes these objects, so their destructors are not public.

#include "KernelRecords.h"

#include <cstdint>

// Sample-accurate automation of one parameter (only when the kernel asks for
// it). Called on the audio thread.
class IParameterUpdateQueue {
public:
    // The host's id of the queued parameter.
    virtual uint32_t queuedParameterId() = 0;
    // The normalized value in effect at `offset` in the block.
    virtual bool valueAtOffset(int32_t offset, double& value) = 0;
    // The normalized value due at the next sample; false when none is due.
    virtual bool nextValue(double& value) = 0;

protected:
    ~IParameterUpdateQueue() = default;
};

// The block's MIDI events. Called on the audio thread.
class IMidiEventQueue {
public:
    virtual uint32_t eventCount() = 0;
    // Hands every event due at `frame` to the kernel's handleMidiEvent.
    virtual bool deliverEventsAt(uint32_t frame) = 0;

protected:
    ~IMidiEventQueue() = default;
};

// Requests from the kernel to the host side. Main thread only: never call it
// from the audio thread.
class IPluginHostConnector {
public:
    virtual void postHostRequest(const HostRequest& request) = 0;

protected:
    ~IPluginHostConnector() = default;
};
