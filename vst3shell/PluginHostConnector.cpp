/*
 * Applies a kernel's request to set parameter values through the edit controller, converting each
 * entry's actual value to normalized first; any other request code, or a missing controller, does
 * nothing.
 */
#include "PluginHostConnector.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace Steinberg {
namespace Vst {
namespace PluginShell {

void PluginHostConnector::postHostRequest(const HostRequest& request)
{
    if (request.code != HostRequest::kSetParameterValues || controller == nullptr) {
        return;
    }
    for (const HostRequestValue& entry : request.values) {
        const ParamValue normalized =
            controller->plainParamToNormalized(entry.controlId, entry.actualValue);
        controller->setParamNormalized(entry.controlId, normalized);
    }
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
