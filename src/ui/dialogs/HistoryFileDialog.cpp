/*
 * Shows a described chooser as a Qt save dialog, binds the nick dialog's history hooks to the log,
 * and opens the log's file in a desktop application. Paths pass between the log's byte strings and
 * QString through PathText and PathBytes, which undo each other.
 */
#include "ui/dialogs/HistoryFileDialog.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

namespace murmex {

namespace {

// File names are file-system bytes (UTF-8 on this desktop), not code-page text.
QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

std::optional<std::string> RunHistoryFileDialog(QWidget* parent, const THistoryFileChoice& choice) {
    QFileDialog dialog(parent, QString::fromStdU16String(choice.Title));
    // Save mode with AnyFile accepts a name that does not exist yet as well as an existing file.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt reads the patterns from the parentheses; the user reads the log's own descriptions.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QStringList filters;
    for (const THistoryFileFilter& filter : choice.Filters) {
        QStringList patterns;
        for (const std::string& pattern : filter.Patterns)
            patterns << QString::fromStdString(pattern);
        // A description that already ends in "(*.history)" gets a second pair of parentheses, and
        // Qt reads the patterns from the last one. Several patterns are parted by blanks, as in
        // "(*.txt *.log)".
        filters << QString::fromStdU16String(filter.Description) + QStringLiteral(" (") +
                       patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    QString suffix = QString::fromStdString(choice.DefaultExtension);
    // ".history" becomes "history", since Qt puts the dot before the suffix itself.
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!choice.InitialFolder.empty())
        dialog.setDirectory(PathText(choice.InitialFolder));
    if (!choice.InitialName.empty())
        dialog.selectFile(PathText(choice.InitialName));
    // An accepted dialog without a file counts as cancelled, so constFirst below always has an
    // element.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return PathBytes(dialog.selectedFiles().constFirst());
}

// The hooks hold the log by reference but own texts and choose, so those two may be temporaries in
// the call.
TNickHistoryHooks NickHistoryHooks(THistoryLog& log, TTextOfNumber texts, THistoryFileChooser choose) {
    TNickHistoryHooks hooks;
    hooks.HistoryFileForNick = [&log](const QString& nick) {
        return PathText(log.HistoryFileForNick(nick.toStdU16String()));
    };
    hooks.DefaultHistoryFile = [&log] { return PathText(log.DefaultHistoryFile()); };
    hooks.ChooseHistoryFile = [&log, texts = std::move(texts),
                               choose = std::move(choose)](const QString& current) {
        // The name in the field goes into the log first, because HistoryFileChoice takes the
        // chooser's initial name from there.
        log.SetFileName(PathBytes(current));
        ChooseHistoryFile(log, texts, choose);
        return PathText(log.FileName());
    };
    return hooks;
}

void OpenHistoryFile(const THistoryLog& log, QWidget* parent, const TTextOfNumber& texts,
                     const TDocumentOpener& open) {
    const QString name = PathText(log.FileName());
    // Built from a local path, so a "#" or "?" in the name stays part of the path.
    const QUrl url = QUrl::fromLocalFile(name);
    if (open ? open(url) : QDesktopServices::openUrl(url))
        return;
    // The desktop reports the failure only on standard error, where the user never looks.
    const std::u16string text =
        FormatLangText(texts(kTextHistoryNoProgram), name.toStdU16String()).value_or(name.toStdU16String());
    // If the language text cannot be formatted, the box shows the bare name.
    QMessageBox::warning(parent, QStringLiteral("Murmex Chat"), QString::fromStdU16String(text));
}

} // namespace murmex
