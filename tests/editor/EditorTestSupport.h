#pragma once

// The editor over the real UI description, headless: a connector that
// stands in for kernel and host (it records what the GUI reports and
// answers queries from a value table), a window frame that records resizes,
// and look-ups of the controls the description built.

#include "PluginGUI.h"

#include "PluginCore.h"

#include "lib/CViewContainer.h"
#include "lib/Resources.h"
#include "lib/platform/IRunLoop.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace editor_test {

using namespace VSTGUI;

struct Report {
    uint32_t id;
    double actual;
    double normalized;
};

class FakeConnector : public IGUIPluginConnector {
public:
    // Host values start at the kernel's defaults.
    explicit FakeConnector(const std::vector<std::unique_ptr<PluginParameter>>& parameters)
    {
        for (const auto& parameter : parameters) {
            normalized[static_cast<uint32_t>(parameter->controlId())] =
                parameter->normalizedValue();
            actual[static_cast<uint32_t>(parameter->controlId())] = parameter->value();
        }
    }
    bool attachCustomView(std::string name, ICustomView*) override
    {
        attachedNames.push_back(name);
        return false;
    }
    bool detachCustomView(ICustomView*) override { return false; }
    bool notifyEditorOpened() override { return ++opened, false; }
    bool notifyEditorClosing() override { return ++closing, false; }
    bool notifyEditorTick() override { return ++ticks, false; }
    void reportControlChange(uint32_t id, double actualValue, double normalizedValue) override
    {
        reports.push_back({id, actualValue, normalizedValue});
        normalized[id] = normalizedValue;
        actual[id] = actualValue;
    }
    double queryNormalizedValue(uint32_t id) override
    {
        auto found = normalized.find(id);
        return found == normalized.end() ? 0.0 : found->second;
    }
    double queryActualValue(uint32_t id) override
    {
        auto found = actual.find(id);
        return found == actual.end() ? 0.0 : found->second;
    }

    std::map<uint32_t, double> normalized;
    std::map<uint32_t, double> actual;
    std::vector<Report> reports;
    std::vector<std::string> attachedNames;
    int opened = 0;
    int closing = 0;
    int ticks = 0;
};

class RecordingWindowFrame : public IGUIWindowFrame {
public:
    bool resizeWindow(double, double, double right, double bottom) override
    {
        sizes.emplace_back(right, bottom);
        return true;
    }
    std::vector<std::pair<double, double>> sizes;
};

// Every control of `container`'s tree with `tag` (any tag for -2), of class T.
template <class T = CControl>
std::vector<T*> findControls(CViewContainer* container, int32_t tag = -2)
{
    std::vector<T*> found;
    container->forEachChild([&](CView* view) {
        if (auto* control = dynamic_cast<T*>(view);
            control && (tag == -2 || dynamic_cast<CControl*>(view)->getTag() == tag))
            found.push_back(control);
        if (auto* child = dynamic_cast<CViewContainer*>(view)) {
            auto deeper = findControls<T>(child, tag);
            found.insert(found.end(), deeper.begin(), deeper.end());
        }
    });
    return found;
}

// The pedal editor open headless over the committed description, with the
// effect's real parameters and a manual run loop for its timer.
struct PedalEditor {
    PedalEditor()
    {
        setResourceFolder(TARROW_RESOURCES_DIR);
        setRunLoop(runLoop);
        gui = std::make_unique<PluginGUI>("pluginGUI.UIDESC");
        parameters = kernel.makeParameterCopies(true);
        connector = std::make_unique<FakeConnector>(parameters);
    }
    ~PedalEditor()
    {
        gui->closeEditor();
        gui.reset();
        setRunLoop(nullptr);
    }
    bool open()
    {
        bool opened = gui->openEditor("Editor", nullptr, &parameters, PlatformType::kOffscreen,
                                      connector.get());
        gui->attachWindowFrame(&window);
        return opened;
    }
    CFrame* frame() const { return gui->getFrame(); }
    template <class T = CControl>
    std::vector<T*> controls(int32_t tag = -2) const
    {
        return findControls<T>(frame(), tag);
    }

    std::shared_ptr<ManualRunLoop> runLoop = std::make_shared<ManualRunLoop>();
    PluginCore kernel;
    std::vector<std::unique_ptr<PluginParameter>> parameters;
    std::unique_ptr<FakeConnector> connector;
    RecordingWindowFrame window;
    std::unique_ptr<PluginGUI> gui;
};

}  // namespace editor_test
