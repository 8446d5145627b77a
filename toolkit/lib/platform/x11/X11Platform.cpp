/*
 * Installs or removes the X11 frame factory together with the dialog file selector, and probes
 * whether an id names a live window.
 */
#include "X11Platform.h"

#include "../../CNewFileSelector.h"
#include "DialogFileSelector.h"
#include "X11Frame.h"

#include <xcb/xcb.h>

#include <cstdlib>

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

bool isX11Window(uint32_t window)
{
    if (window == 0) return false;
    // xcb_connect returns a connection object even when it fails, so the error check guards the
    // request and the disconnect runs in every case.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool exists = false;
    if (!xcb_connection_has_error(connection)) {
        // Window attributes, unlike a geometry, exist for windows only.
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr);
        exists = attributes != nullptr;
        // The reply is malloc'd by xcb; freeing a null reply does nothing.
        std::free(attributes);
    }
    xcb_disconnect(connection);
    return exists;
}

}  // namespace VSTGUI
