#include "EditorView.h"

namespace Steinberg {
namespace Vst {
namespace PluginShell {

// No Windows editor yet. When it comes, its view takes only the parent
// window type "HWND" (kPlatformTypeHWND) and reads the UI description through
// readModuleResource (ModuleResource.h).
IPlugView* createEditorView(const char* /*descriptionFile*/, PluginBase* /*kernel*/,
                            IGUIPluginConnector* /*guiConnector*/, EditController* /*controller*/)
{
    return nullptr;
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
