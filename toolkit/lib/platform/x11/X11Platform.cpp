#include "X11Platform.h"

#include "../../CNewFileSelector.h"
#include "DialogFileSelector.h"
#include "X11Frame.h"

namespace VSTGUI {

void installX11Platform()
{
    setPlatformFrameFactory(std::make_shared<X11FrameFactory>());
    CNewFileSelector::setFactory(makeDialogFileSelector);
}

void uninstallX11Platform()
{
    setPlatformFrameFactory(nullptr);
    CNewFileSelector::setFactory(nullptr);
}

}  // namespace VSTGUI
