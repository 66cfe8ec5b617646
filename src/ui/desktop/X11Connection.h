#pragma once
// Qt's own connection to the X server, and the owner of an xcb reply: what the parts that speak xcb share.
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace murmex {

struct TXcbFree {
    void operator()(void* p) const { std::free(p); }
};
// xcb hands every reply and error out with malloc; the caller frees it.
template <typename T> using TXcbReply = std::unique_ptr<T, TXcbFree>;

// Null where the application does not run on xcb.
inline xcb_connection_t* QtX11Connection() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace murmex
