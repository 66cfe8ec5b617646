/*
 * Turns a menu tag into its colour; at() throws for tags outside the table.
 */
#include "ui/menus/ColorTable.h"

#include "ui/console/RichConsole.h"

namespace murmex {

QColor ColorOfTag(int tag) {
    return TRichConsole::ColorOf(ColorTable.at(static_cast<std::size_t>(tag - kColorTagFirst)));
}

} // namespace murmex
