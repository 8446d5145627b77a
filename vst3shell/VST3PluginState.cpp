// The component state of VST3Plugin: an 8-byte format word (written as 0,
// ignored when read), the actual value of every kernel parameter as a double
// in the kernel's registration order, and a 2-byte bypass flag, all little-
// endian. Values are matched to parameters by position: the stream carries no
// ids and no count.

#include "VST3Plugin.h"

#include "base/source/fstreamer.h"

#include <algorithm>
#include <cmath>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

// Reads a state stream in order: the format word, one value per kernel
// parameter (handed to `apply` with its position) and the bypass flag. False
// when the stream ends early; values read before that were applied.
template <typename ApplyValue>
bool readStateStream(IBStream* state, const PluginBase& kernel, ApplyValue apply, bool& bypass)
{
    IBStreamer streamer(state, kLittleEndian);
    int64 formatWord = 0;
    if (!streamer.readInt64(formatWord)) {
        return false;
    }
    const uint32_t count = kernel.parameterCount();
    for (uint32_t position = 0; position < count; ++position) {
        double stored = 0.0;
        if (!streamer.readDouble(stored)) {
            return false;
        }
        apply(position, stored);
    }
    int16 bypassWord = 0;
    if (!streamer.readInt16(bypassWord)) {
        return false;
    }
    bypass = bypassWord != 0;
    return true;
}

}  // namespace

tresult PLUGIN_API VST3Plugin::getState(IBStream* state)
{
    if (state == nullptr) {
        return kInvalidArgument;
    }
    if (!runner) {
        return kResultFalse;
    }
    IBStreamer streamer(state, kLittleEndian);
    if (!streamer.writeInt64(0)) {
        return kResultFalse;
    }
    const PluginBase& kernel = runner->kernel();
    const uint32_t count = kernel.parameterCount();
    for (uint32_t position = 0; position < count; ++position) {
        const PluginParameter* parameter = kernel.parameterAt(position);
        const double value = parameter != nullptr ? static_cast<double>(parameter->value()) : 0.0;
        if (!streamer.writeDouble(value)) {
            return kResultFalse;
        }
    }
    const int16 bypassWord = runner->bypassed() ? 1 : 0;
    return streamer.writeInt16(bypassWord) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API VST3Plugin::setState(IBStream* state)
{
    if (state == nullptr) {
        return kInvalidArgument;
    }
    if (!runner) {
        return kResultFalse;
    }
    auto apply = [this](uint32_t position, double stored) {
        runner->takeLoadedValue(position, stored);
    };
    bool bypass = false;
    const bool complete = readStateStream(state, runner->kernel(), apply, bypass);
    // A reopened project sounds as saved from its first sample, including
    // what a truncated stream did carry.
    runner->valuesLoaded();
    if (!complete) {
        return kResultFalse;
    }
    runner->loadBypass(bypass);
    setParamNormalized(kBypassParamId, bypass ? 1.0 : 0.0);
    return kResultOk;
}

tresult PLUGIN_API VST3Plugin::setComponentState(IBStream* state)
{
    if (state == nullptr) {
        return kInvalidArgument;
    }
    if (!runner) {
        return kResultFalse;
    }
    const PluginBase& kernel = runner->kernel();
    auto apply = [this, &kernel](uint32_t position, double stored) {
        const PluginParameter* parameter = kernel.parameterAt(position);
        const auto id = static_cast<ParamID>(parameter->controlId());
        if (Parameter* hostParameter = getParameterObject(id)) {
            // The SDK base's store: the controller follows, the kernel does not.
            SingleComponentEffect::setParamNormalized(
                id, hostParameter->toNormalized(PluginRunner::loadableValue(*parameter, stored)));
        }
    };
    bool bypass = false;
    if (!readStateStream(state, kernel, apply, bypass)) {
        return kResultFalse;
    }
    runner->loadBypass(bypass);
    // The host shows the bypass it will hear.
    SingleComponentEffect::setParamNormalized(kBypassParamId, bypass ? 1.0 : 0.0);
    return kResultOk;
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
