#include "ui/desktop/X11MapState.h"

#include "ui/desktop/X11Connection.h"

#include <QWindow>

namespace murmex {

std::optional<bool> IsViewableOnX11(const QWindow& window) {
    xcb_connection_t* connection = QtX11Connection();
    if (connection == nullptr || window.handle() == nullptr)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const TXcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr));
    if (!reply)
        return std::nullopt;
    // A window manager that minimizes unmaps the window or its frame: either way it is no longer viewable.
    return reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace murmex
