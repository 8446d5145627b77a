#include "Lv2UiTurtle.h"

#include "Lv2PortLayout.h"

#include <sstream>

namespace Lv2Shell {

std::string editorUiUri(const PluginRegistration& registration)
{
    const std::string plugin = pluginUri(registration, allConfigurations().front());
    const size_t last = plugin.find_last_of("/:");
    std::string ui(plugin, 0, last == std::string::npos ? 0 : last + 1);
    ui.append("ui");
    return ui;
}

std::string editorUiTurtle(const PluginRegistration& registration, const PluginBase& kernel,
                           const std::string& uiBinary)
{
    std::ostringstream reference;
    reference << '<' << editorUiUri(registration) << '>';
    const std::string ui = reference.str();
    std::ostringstream out;
    out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
        << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
        << "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";
    for (const Lv2Configuration* configuration : publishedConfigurations(kernel))
        out << "<" << pluginUri(registration, *configuration) << "> ui:ui " << ui << " .\n";
    // Without a parent there is nothing to embed in; everything else is
    // used when offered: sizes, gestures, the idle call (else the UI runs
    // its own thread) and the scale factor (which needs urid:map to read).
    out << "\n"
        << ui << "\n"
        << "    a ui:X11UI ;\n"
        << "    ui:binary <" << uiBinary << "> ;\n"
        << "    lv2:requiredFeature ui:parent ;\n"
        << "    lv2:optionalFeature ui:resize , ui:touch , ui:idleInterface , opts:options ,\n"
        << "        urid:map ;\n"
        << "    opts:supportedOption ui:scaleFactor ;\n"
        << "    lv2:extensionData ui:idleInterface .\n";
    return out.str();
}

}  // namespace Lv2Shell
