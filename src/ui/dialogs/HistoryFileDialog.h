#pragma once
// The history log's file chooser on the desktop, and the nick dialog's history hooks bound to the log.
#include "ui/dialogs/HistoryFileChoice.h"
#include "ui/dialogs/NickDialog.h"

#include <optional>
#include <string>

class QWidget;

namespace murmex {

// A save-file dialog laid out as the log asks (title, folder, name, filters, default extension); the name
// the user confirmed, or nothing. The log itself decides whether to take it (IsUsableFileName).
std::optional<std::string> RunHistoryFileDialog(QWidget* parent, const THistoryFileChoice& choice);

// The nick dialog's history hooks working on the log, choosing files through choose; the log must outlive
// the dialog.
TNickHistoryHooks NickHistoryHooks(THistoryLog& log, TTextOfNumber texts, THistoryFileChooser choose);

// Opens the log's file in the desktop's own application for it; no shell ever sees the name.
void OpenHistoryFile(const THistoryLog& log);

} // namespace murmex
