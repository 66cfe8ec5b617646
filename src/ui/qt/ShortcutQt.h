#pragma once
// The stored hot key as Qt names it: what a key field shows and what a key press reports.
#include "platform/ShortcutValue.h"

#include <QKeyCombination>
#include <optional>

namespace murmex {

// Keypad keys carry Qt::KeypadModifier; an unknown key code gives nothing.
std::optional<QKeyCombination> ShortcutToQt(TShortcutValue value);
// The shifted symbols of a US layout (Qt reports Shift+1 as "!") name their unshifted key; Meta and
// keys outside the table give nothing.
std::optional<TShortcutValue> ShortcutFromQt(QKeyCombination combination);

} // namespace murmex
