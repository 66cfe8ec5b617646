/*
 * Describes a file chooser from the history log's current file and the language texts, then passes
 * a confirmed name back to the log. The chooser itself is a callback, so the code here builds
 * plain data and touches no window.
 */
#include "ui/dialogs/HistoryFileChoice.h"

#include "lang/TextIds.h"
#include "platform/Utf8.h"

namespace murmex {

THistoryFileChoice HistoryFileChoice(const THistoryLog& log, const TTextOfNumber& texts) {
    auto Text = [&texts](int number) { return texts ? texts(number) : std::u16string(); };
    THistoryFileChoice choice;
    choice.Title = Text(kTextSelectHistoryFile);
    choice.InitialFolder = log.InitialFolder();
    choice.InitialName = log.FileName();
    choice.DefaultExtension = THistoryLog::kExtension;
    const std::u16string extension = Utf8ToUtf16(THistoryLog::kExtension);
    const std::u16string historyFiles = Text(kTextHistoryFiles) + u" (*" + extension + u")";
    choice.Filters = {
        {historyFiles, {std::string("*") + THistoryLog::kExtension}},
        {Text(kTextTextFiles), {"*.txt", "*.log"}},
        {Text(kTextAllFiles), {"*"}},
    };
    // The same three entries in the same order as Filters; patterns inside one entry are joined by
    // ";", and all files are "*.*" here but "*" there.
    choice.FilterText = historyFiles + u"|*" + extension + u"|" + Text(kTextTextFiles) + u"|*.txt;*.log|" +
                        Text(kTextAllFiles) + u"|*.*";
    return choice;
}

void ChooseHistoryFile(THistoryLog& log, const TTextOfNumber& texts, const THistoryFileChooser& choose) {
    if (!choose)
        return;
    if (std::optional<std::string> chosen = choose(HistoryFileChoice(log, texts)))
        log.AcceptChosenFile(*chosen);
}

} // namespace murmex
