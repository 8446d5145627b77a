#include "EditorView.h"

#include "PluginEditor.h"

#include <new>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

IPlugView* createEditorView(const char* descriptionFile, PluginBase* kernel,
                            IGUIPluginConnector* guiConnector, EditController* controller)
{
    return new (std::nothrow) PluginEditor(descriptionFile, kernel, guiConnector, controller);
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
