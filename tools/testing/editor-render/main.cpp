// Renders a page of the pedal editor into a PNG file without a display: the
// real editor (GUI object, bindings, custom views) over the committed UI
// description, with the effect's parameters at their defaults, drawn by the
// toolkit's headless frame. The reference that screenshots of the editor on
// other platforms are compared with.
//
//   editor-render <resources folder> <page: 0 Main, 1 Options, 2 About> <out.png>

#include "PluginCore.h"
#include "PluginGUI.h"

#include "lib/Resources.h"
#include "lib/platform/IRunLoop.h"
#include "lib/platform/headless/HeadlessFrame.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

using namespace VSTGUI;

namespace {

// The editor's "View" parameter: the page it opens on (0, 0.5, 1).
constexpr uint32_t kViewParameter = 29;

// Stands in for kernel and host: answers with the parameters' defaults and
// keeps what the GUI reports.
class DefaultsConnector : public IGUIPluginConnector {
public:
    explicit DefaultsConnector(const std::vector<std::unique_ptr<PluginParameter>>& parameters)
    {
        for (const auto& parameter : parameters) {
            const auto id = static_cast<uint32_t>(parameter->controlId());
            normalized[id] = parameter->normalizedValue();
            actual[id] = parameter->value();
        }
    }
    bool attachCustomView(std::string, ICustomView*) override { return false; }
    bool detachCustomView(ICustomView*) override { return false; }
    bool notifyEditorOpened() override { return false; }
    bool notifyEditorClosing() override { return false; }
    bool notifyEditorTick() override { return false; }
    void reportControlChange(uint32_t id, double actualValue, double normalizedValue) override
    {
        normalized[id] = normalizedValue;
        actual[id] = actualValue;
    }
    double queryNormalizedValue(uint32_t id) override { return normalized[id]; }
    double queryActualValue(uint32_t id) override { return actual[id]; }

    std::map<uint32_t, double> normalized;
    std::map<uint32_t, double> actual;
};

int fail(const std::string& message)
{
    std::fprintf(stderr, "editor-render: %s\n", message.c_str());
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) return fail("usage: editor-render <resources folder> <page 0-2> <out.png>");
    const int page = std::atoi(argv[2]);
    if (page < 0 || page > 2) return fail("the page is 0 (Main), 1 (Options) or 2 (About)");

    setResourceFolder(argv[1]);
    auto runLoop = std::make_shared<ManualRunLoop>();
    setRunLoop(runLoop);
    bool written = false;
    {
        PluginCore kernel;
        auto parameters = kernel.makeParameterCopies(true);
        DefaultsConnector connector(parameters);
        connector.normalized[kViewParameter] = page / 2.0;
        PluginGUI gui("pluginGUI.UIDESC");
        if (!gui.openEditor("Editor", nullptr, &parameters, PlatformType::kOffscreen, &connector))
            return fail("the editor does not open over " + std::string(argv[1]));
        // One refresh tick, as the open editor's timer gives the views.
        gui.onTimerTick();
        written = renderFrameToPng(gui.getFrame(), argv[3]);
        gui.closeEditor();
    }
    setRunLoop(nullptr);
    return written ? EXIT_SUCCESS : fail(std::string("cannot write ") + argv[3]);
}
