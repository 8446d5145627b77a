#pragma once

// The built bundle as a host runs it for the benchmarks: loaded through the
// host library, one instance initialised, stereo in and out, set up for
// `frames`-frame blocks at `sampleRate`, and active. Destruction deactivates
// and releases it before the module goes.

#include "PluginInstance.h"
#include "PluginModule.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <memory>
#include <string>

class RunningBundle {
public:
    RunningBundle(const char* bundlePath, Steinberg::int32 frames, double sampleRate)
    {
        using namespace Steinberg::Vst;
        module = TarrowHost::PluginModule::load(bundlePath, error);
        if (!module) return;
        plugin = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
        if (!plugin || plugin->initialize(nullptr) != Steinberg::kResultOk) {
            error = "the plug-in did not initialise";
            plugin.reset();
            return;
        }
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        SpeakerArrangement stereoOut = SpeakerArr::kStereo;
        plugin->processor()->setBusArrangements(&stereo, 1, &stereoOut, 1);
        ProcessSetup setup{kRealtime, kSample32, frames, sampleRate};
        plugin->processor()->setupProcessing(setup);
        plugin->component()->setActive(true);
    }
    ~RunningBundle()
    {
        if (plugin) plugin->component()->setActive(false);
        plugin.reset();
    }
    RunningBundle(const RunningBundle&) = delete;
    RunningBundle& operator=(const RunningBundle&) = delete;

    // Null, with `error` set, when loading or initialising failed.
    TarrowHost::PluginInstance* instance() const { return plugin.get(); }
    std::string error;

private:
    std::unique_ptr<TarrowHost::PluginModule> module;
    std::unique_ptr<TarrowHost::PluginInstance> plugin;
};
