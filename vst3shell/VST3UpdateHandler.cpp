#include "VST3UpdateHandler.h"

#include "ParameterBinding.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Steinberg {
namespace Vst {
namespace PluginShell {

void PLUGIN_API VST3UpdateHandler::update(FUnknown* /*changedUnknown*/, int32 message)
{
    if (message != IDependent::kChanged || guiBinding == nullptr || controller == nullptr) return;
    // In double, as the controller converts it: the editor shows the value
    // the kernel applies.
    const ParamValue normalized =
        controller->getParamNormalized(static_cast<ParamID>(guiBinding->controlId()));
    const auto actual = static_cast<float>(guiBinding->toActual(normalized, true));
    guiBinding->pushValueToControls(actual, nullptr);
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
