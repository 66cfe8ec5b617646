// The history file chooser's offer and answer on a real history log, and the opening of the file.
#include "ui/dialogs/HistoryFileChoice.h"

#include "persist/HistoryLogTestSupport.h"
#include "support/TempDir.h"
#include "ui/dialogs/HistoryFileDialog.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace murmex {
namespace {

using test::TLogRig;
using test::TTempDir;

// Stands in for the desktop's application for files: QDesktopServices hands it every file address.
class TFileOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    // Must remain a slot named Open, because the handler is registered by that string.
    void Open(const QUrl& url) { Opened << url; }
};

TEST(HistoryFileChoice, OffersTheFiltersAndTakesOnlyUsableChoices) {
    TTempDir dir;
    TLogRig rig(dir.Path() + "/");
    rig.Log.SetFileName(dir.File("old.history"));
    THistoryFileChoice shown;
    std::optional<std::string> answer;
    // Both locals are captured by reference: each call records the offer in shown and returns
    // whatever answer holds at that moment, so the steps below only change answer.
    const THistoryFileChooser chooser = [&](const THistoryFileChoice& choice) {
        shown = choice;
        return answer;
    };
    const TTextOfNumber texts = [&rig](int number) { return rig.Lang.GetLangText(number); };

    // The folder "missing" was not created in the temporary directory, so this name cannot be
    // used.
    answer = dir.File("missing/x.history");
    ChooseHistoryFile(rig.Log, texts, chooser);
    EXPECT_EQ(rig.Log.FileName(), dir.File("old.history")) << "a rejected choice keeps the old name";
    EXPECT_EQ(shown.Title, u"Select history file name");
    EXPECT_EQ(shown.InitialFolder, dir.Path() + "/");
    EXPECT_EQ(shown.InitialName, dir.File("old.history"));
    EXPECT_EQ(shown.DefaultExtension, ".history");
    EXPECT_EQ(shown.FilterText, u"History files (*.history)|*.history|Text files|*.txt;*.log|All files|*.*");
    ASSERT_EQ(shown.Filters.size(), 3u);
    EXPECT_EQ(shown.Filters[0].Description, u"History files (*.history)");
    // The filter text alternates descriptions and patterns between bars, and semicolons part the
    // patterns: "*.txt;*.log" becomes two entries.
    EXPECT_EQ(shown.Filters[1].Patterns, (std::vector<std::string>{"*.txt", "*.log"}));
    // "*.*" is turned into "*", which also matches names without a dot.
    EXPECT_EQ(shown.Filters[2].Patterns, (std::vector<std::string>{"*"}));

    answer.reset(); // cancelled
    // An empty optional means the user cancelled, and the log keeps its name.
    ChooseHistoryFile(rig.Log, texts, chooser);
    EXPECT_EQ(rig.Log.FileName(), dir.File("old.history"));

    answer = dir.File("chosen.log");
    ChooseHistoryFile(rig.Log, texts, chooser);
    EXPECT_EQ(rig.Log.FileName(), dir.File("chosen.log"));

    TFileOpener opener;
    // With this handler in place the file address ends in opener and no desktop application
    // starts.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "Open");
    OpenHistoryFile(rig.Log, nullptr, texts);
    // Removed before opener, a local, goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(opener.Opened,
              QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(dir.File("chosen.log")))});
}

} // namespace
} // namespace murmex

#include "HistoryFileChoiceTest.moc"
