// The component state of VST3Plugin: an 8-byte format word (written as 0,
// ignored when read), the actual value of every original kernel parameter as
// a double in the kernel's registration order, a 2-byte bypass flag, then the
// value of every parameter added after the first release (appended), all
// little-endian. Values are matched to parameters by position: the stream
// carries no ids and no count. A build that knows fewer parameters reads what
// it knows and ignores the rest; a state that ends after the bypass flag (an
// earlier build's) leaves the appended parameters as they are.

#include "VST3Plugin.h"

#include "base/source/fstreamer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

// The parameters' positions in the order the stream holds their values, and
// how many come before the bypass flag.
struct StateOrder {
    std::vector<uint32_t> positions;
    size_t beforeBypass = 0;

    explicit StateOrder(const PluginBase& kernel)
    {
        for (bool appended : {false, true}) {
            for (uint32_t position = 0; position < kernel.parameterCount(); ++position) {
                const PluginParameter* parameter = kernel.parameterAt(position);
                if (parameter != nullptr && parameter->appended() == appended)
                    positions.push_back(position);
            }
            if (!appended) beforeBypass = positions.size();
        }
    }
};

// Reads a state stream in order: the format word, one value per original
// kernel parameter (handed to `apply` with its position), the bypass flag
// and the appended parameters' values. False when the stream ends before the
// bypass flag; values read before that were applied.
template <typename ApplyValue>
bool readStateStream(IBStream* state, const PluginBase& kernel, ApplyValue apply, bool& bypass)
{
    IBStreamer streamer(state, kLittleEndian);
    int64 formatWord = 0;
    if (!streamer.readInt64(formatWord)) {
        return false;
    }
    const StateOrder order(kernel);
    for (size_t index = 0; index <= order.positions.size(); ++index) {
        if (index == order.beforeBypass) {
            int16 bypassWord = 0;
            if (!streamer.readInt16(bypassWord)) {
                return false;
            }
            bypass = bypassWord != 0;
        }
        if (index == order.positions.size()) {
            break;
        }
        double stored = 0.0;
        if (!streamer.readDouble(stored)) {
            return index >= order.beforeBypass;  // an earlier build's state ends after the flag
        }
        apply(order.positions[index], stored);
    }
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
    const StateOrder order(kernel);
    for (size_t index = 0; index <= order.positions.size(); ++index) {
        if (index == order.beforeBypass && !streamer.writeInt16(runner->bypassed() ? 1 : 0)) {
            return kResultFalse;
        }
        if (index == order.positions.size()) {
            break;
        }
        const double value =
            static_cast<double>(kernel.parameterAt(order.positions[index])->value());
        if (!streamer.writeDouble(value)) {
            return kResultFalse;
        }
    }
    return kResultOk;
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
