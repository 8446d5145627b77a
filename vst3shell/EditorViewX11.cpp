#include "EditorView.h"

#include "PluginEditor.h"

#include <new>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

IPlugView* createEditorView(PluginBase* kernel, IGUIPluginConnector* guiConnector,
                            EditController* controller)
{
    return new (std::nothrow) PluginEditor(kernel, guiConnector, controller);
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
