#pragma once
// Whether the X server shows a window now: the one sure answer on X11, asked with a round trip.
#include <optional>

class QWindow;

namespace murmex {

// Empty where the window does not run on X11 or has no native window yet. Qt's own exposure flag comes
// only after the events of a batch, so a key handled in that batch would see the window as it was.
std::optional<bool> IsViewableOnX11(const QWindow& window);

} // namespace murmex
