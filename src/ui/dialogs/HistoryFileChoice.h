#pragma once
// What a chooser of history files shows (title, folder, current name, the type list) and how its answer
// reaches the history log.
#include "persist/HistoryLog.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace murmex {

// One entry of the history file chooser's type list: what the user reads and the name patterns it stands for.
struct THistoryFileFilter {
    std::u16string Description;
    std::vector<std::string> Patterns; // "*.history", "*.txt", ...
};

// Everything the window needs to show the history file chooser.
struct THistoryFileChoice {
    std::u16string Title;
    std::string InitialFolder; // with its trailing "/"
    std::string InitialName;   // the log's current FileName
    std::string DefaultExtension;
    std::vector<THistoryFileFilter> Filters;
    std::u16string FilterText; // the same list as one "description|patterns|..." text
};

using TTextOfNumber = std::function<std::u16string(int number)>;
// Shows the chooser: the name the user confirmed, or nothing.
using THistoryFileChooser = std::function<std::optional<std::string>(const THistoryFileChoice&)>;

THistoryFileChoice HistoryFileChoice(const THistoryLog& log, const TTextOfNumber& texts);
// Shows the chooser and lets the log take the answer (only a usable name is taken).
void ChooseHistoryFile(THistoryLog& log, const TTextOfNumber& texts, const THistoryFileChooser& choose);

} // namespace murmex
