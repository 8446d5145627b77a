#pragma once

// One instance of a plug-in class, with the interfaces a DAW drives:
// component, audio processor, edit controller (the component itself for a
// single-component effect, else a separate controller object) and, when the
// plug-in offers them, unit info and MIDI mapping.
//
// Lifecycle mirrors a host's: create, initialize (component, then a separate
// controller), ..., terminate (controller, then component), destroy (releases
// every interface). Destroying an initialised instance terminates it first.
// Main thread only, except for `processor()->process`.

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <memory>
#include <string>

namespace TarrowHost {

class PluginInstance {
public:
    // The class at `classIndex` of the factory; none with `error` set on failure.
    static std::unique_ptr<PluginInstance> create(Steinberg::IPluginFactory& factory,
                                                  Steinberg::int32 classIndex, std::string& error);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    Steinberg::tresult initialize(Steinberg::FUnknown* hostContext);
    Steinberg::tresult terminate();
    bool initialized() const { return isInitialized; }
    bool singleComponent() const { return separateController == nullptr; }

    Steinberg::Vst::IComponent* component() const { return componentPart; }
    Steinberg::Vst::IAudioProcessor* processor() const { return processorPart; }
    Steinberg::Vst::IEditController* controller() const { return controllerPart; }
    Steinberg::Vst::IUnitInfo* unitInfo() const { return unitInfoPart; }
    Steinberg::Vst::IMidiMapping* midiMapping() const { return midiMappingPart; }

private:
    PluginInstance() = default;

    Steinberg::Vst::IComponent* componentPart = nullptr;
    Steinberg::Vst::IAudioProcessor* processorPart = nullptr;
    Steinberg::Vst::IEditController* controllerPart = nullptr;
    Steinberg::Vst::IEditController* separateController =
        nullptr;  // same as controllerPart, or none
    Steinberg::Vst::IUnitInfo* unitInfoPart = nullptr;
    Steinberg::Vst::IMidiMapping* midiMappingPart = nullptr;
    bool isInitialized = false;
};

}  // namespace TarrowHost
