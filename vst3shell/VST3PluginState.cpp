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

// A stored value made safe for the kernel: a corrupt project must never leave
// a parameter non-finite or outside its range. Valid values pass unchanged.
double loadableValue(const PluginParameter& parameter, double stored)
{
    if (!std::isfinite(stored)) {
        return parameter.defaultActual();
    }
    double highest = parameter.maximum();
    if (parameter.valueKind() == ValueKind::StringList) {
        highest = static_cast<double>(parameter.listEntries().size()) - 1.0;
    }
    return std::clamp(stored, std::min(parameter.minimum(), highest), highest);
}

// Reads a state stream in order: the format word, one value per kernel
// parameter (handed to `apply` already made loadable) and the bypass flag.
// False when the stream ends early; values read before that were applied.
template <typename ApplyValue>
bool readStateStream(IBStream* state, PluginBase& core, ApplyValue apply, bool& bypass)
{
    IBStreamer streamer(state, kLittleEndian);
    int64 formatWord = 0;
    if (!streamer.readInt64(formatWord)) {
        return false;
    }
    const uint32_t count = core.parameterCount();
    for (uint32_t position = 0; position < count; ++position) {
        PluginParameter* parameter = core.parameterAt(position);
        if (parameter == nullptr) {
            continue;
        }
        double stored = 0.0;
        if (!streamer.readDouble(stored)) {
            return false;
        }
        apply(*parameter, loadableValue(*parameter, stored));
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
    if (!core) {
        return kResultFalse;
    }
    IBStreamer streamer(state, kLittleEndian);
    if (!streamer.writeInt64(0)) {
        return kResultFalse;
    }
    const uint32_t count = core->parameterCount();
    for (uint32_t position = 0; position < count; ++position) {
        const PluginParameter* parameter = core->parameterAt(position);
        const double value = parameter != nullptr ? static_cast<double>(parameter->value()) : 0.0;
        if (!streamer.writeDouble(value)) {
            return kResultFalse;
        }
    }
    const int16 bypassWord = shellBypass.load(std::memory_order_relaxed) ? 1 : 0;
    return streamer.writeInt16(bypassWord) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API VST3Plugin::setState(IBStream* state)
{
    if (state == nullptr) {
        return kInvalidArgument;
    }
    if (!core) {
        return kResultFalse;
    }
    // Straight into the current value: a loaded value never glides.
    auto apply = [](PluginParameter& parameter, double value) { parameter.storeCurrent(value); };
    bool bypass = false;
    if (!readStateStream(state, *core, apply, bypass)) {
        return kResultFalse;
    }
    shellBypass.store(bypass, std::memory_order_relaxed);
    // A reopened project sounds as saved from its first sample.
    core->requestRefresh();
    setParamNormalized(kBypassParamId, bypass ? 1.0 : 0.0);
    return kResultOk;
}

tresult PLUGIN_API VST3Plugin::setComponentState(IBStream* state)
{
    if (state == nullptr) {
        return kInvalidArgument;
    }
    if (!core) {
        return kResultFalse;
    }
    auto apply = [this](const PluginParameter& parameter, double value) {
        const auto id = static_cast<ParamID>(parameter.controlId());
        if (Parameter* hostParameter = getParameterObject(id)) {
            // The SDK base's store: the controller follows, the kernel does not.
            SingleComponentEffect::setParamNormalized(id, hostParameter->toNormalized(value));
        }
    };
    bool bypass = false;
    if (!readStateStream(state, *core, apply, bypass)) {
        return kResultFalse;
    }
    shellBypass.store(bypass, std::memory_order_relaxed);
    // The host shows the bypass it will hear.
    SingleComponentEffect::setParamNormalized(kBypassParamId, bypass ? 1.0 : 0.0);
    return kResultOk;
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
