#pragma once
// Helpers of the console tests: a console shown on screen, the colour of a character, the file an RTF
// reader makes of our output.
#include "ui/console/RichConsole.h"

#include <QString>

#include <memory>
#include <optional>

namespace murmex::test {

// A console of a fixed size, shown and exposed, so layout, scroll bar and mouse positions are real.
std::unique_ptr<TRichConsole> ShownConsole(int width = 400, int height = 200);

// The colour of the character at pos as 0x00BBGGRR, or none for the automatic colour.
std::optional<std::uint32_t> ColorAt(const TRichConsole& console, int pos);
bool IsLinkAt(const TRichConsole& console, int pos);

// The centre of the character at pos, in the console's viewport.
QPoint CharCenter(const TRichConsole& console, int pos);

// Runs unrtf with the given mode ("--html" or "--text") over a file; fails the test when it cannot run.
QString RunUnrtf(const QString& mode, const QString& path);
// The text of an HTML fragment: tags dropped, character references and the usual entities decoded.
QString HtmlText(const QString& html);

} // namespace murmex::test
