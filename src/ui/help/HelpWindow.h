#pragma once
// The help window that F1 opens: a page shipped with the program, in the language in force where one ships
// for it, in English otherwise. One window for the whole run; it stays open beside the chat.
#include <QDialog>
#include <QString>

#include <functional>
#include <string>

class QPushButton;
class QTextBrowser;

namespace murmex {

// The folder of the help pages below the folder of the data we ship (InstalledDataFolder()).
inline constexpr char kHelpSubFolder[] = "help/";

// The page for the language file in use (its path; empty while the built-in English texts are in force):
// the page named like the file ("german.lng": "german.html", "Russian.LNG": "russian.html") where the
// folder holds one, else the English page, "english.html".
QString HelpPagePath(const QString& helpFolder, const std::string& languageFile);

class THelpWindow : public QDialog {
    Q_OBJECT
public:
    using TTextLookup = std::function<std::u16string(int)>;

    // helpFolder: where the pages are; mainForm: the main window, the parent and the window it first
    // opens over.
    THelpWindow(QString helpFolder, QWidget* mainForm);

    // The title and the button in the current language, and the page of its file (see HelpPagePath); an
    // open window shows the new page at once.
    void ApplyTexts(const TTextLookup& text, const std::string& languageFile);
    // The Help Contents command: shows the page, brings the window up and gives it the focus.
    void Execute();

    // The page the window shows or tried to show, empty before the first showing.
    const QString& ShownPage() const { return FShownPage; }
    // Whether ShownPage could be read; if not, the window says so instead.
    bool PageLoaded() const { return FPageLoaded; }
    QTextBrowser* Browser() const { return FBrowser; }

private:
    void ShowPage();

    QString FHelpFolder;
    QWidget* FMainForm;
    QString FPage;
    QString FShownPage;
    bool FPageLoaded = false;
    bool FPlaced = false;
    std::u16string FUnreadableText; // in the current language
    QTextBrowser* FBrowser;
    QPushButton* btClose;
};

} // namespace murmex
