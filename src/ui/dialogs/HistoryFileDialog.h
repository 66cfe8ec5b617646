#pragma once
// The history log's file chooser on the desktop, and the nick dialog's history hooks bound to the log.
#include "ui/dialogs/HistoryFileChoice.h"
#include "ui/dialogs/NickDialog.h"

#include <functional>
#include <optional>
#include <string>

class QUrl;
class QWidget;

namespace murmex {

// A save-file dialog laid out as the log asks (title, folder, name, filters, default extension); the name
// the user confirmed, or nothing. The log itself decides whether to take it (IsUsableFileName).
std::optional<std::string> RunHistoryFileDialog(QWidget* parent, const THistoryFileChoice& choice);

// The nick dialog's history hooks working on the log, choosing files through choose; the log must outlive
// the dialog.
TNickHistoryHooks NickHistoryHooks(THistoryLog& log, TTextOfNumber texts, THistoryFileChooser choose);

// Hands a file to the desktop's own application for it; false when none took it.
using TDocumentOpener = std::function<bool(const QUrl&)>;

// Opens the log's file in the desktop's own application for it; no shell ever sees the name. When no
// application takes it, a message box over parent names the file (text 162), so it can be opened by hand.
// open: QDesktopServices::openUrl when empty.
void OpenHistoryFile(const THistoryLog& log, QWidget* parent, const TTextOfNumber& texts,
                     const TDocumentOpener& open = {});

} // namespace murmex
