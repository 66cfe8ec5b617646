#include "ui/desktop/X11MapState.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace murmex {

std::optional<bool> IsViewableOnX11(const QWindow& window) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || window.handle() == nullptr)
        return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr),
        &std::free);
    if (!reply)
        return std::nullopt;
    // A window manager that minimizes unmaps the window or its frame: either way it is no longer viewable.
    return reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace murmex
