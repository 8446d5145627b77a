#include "Win32Platform.h"

#include "../../CNewFileSelector.h"
#include "../d2d/D2DFactories.h"
#include "Win32FileSelector.h"
#include "Win32Frame.h"
#include "Win32RunLoop.h"
#include "Win32WindowClass.h"

#include <memory>

namespace VSTGUI {

void installWin32Platform()
{
    // Each part stays when it is in place already: a second run loop would
    // lose the timers registered with the first.
    if (!dynamic_cast<Win32FrameFactory*>(&getPlatformFrameFactory()))
        setPlatformFrameFactory(std::make_shared<Win32FrameFactory>());
    if (!dynamic_cast<Win32RunLoop*>(getRunLoop())) setRunLoop(std::make_shared<Win32RunLoop>());
    CNewFileSelector::setFactory(makeWin32FileSelector);
}

void uninstallWin32Platform()
{
    setPlatformFrameFactory(nullptr);
    setRunLoop(nullptr);
    CNewFileSelector::setFactory(nullptr);
}

bool shutdownWin32Platform()
{
    uninstallWin32Platform();
    const bool allUnregistered = unregisterWindowClasses();
    releaseD2DFactories();
    return allUnregistered;
}

}  // namespace VSTGUI
