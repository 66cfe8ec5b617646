// The nick dialog's history hooks on a real history log, with the desktop's file chooser driven by hand.
#include "ui/dialogs/HistoryFileDialog.h"

#include "platform/CodePageInUse.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace murmex {
namespace {

// Sets up a log in a temporary directory with a clock fixed at 0 and "Ann" as the current nick, so
// results do not depend on the machine or the user.
class NickDialogHistoryTest : public ::testing::Test {
protected:
    NickDialogHistoryTest()
        : Log(
              Dir.Path() + "/", CodePage, [] { return std::time_t{0}; },
              [](int) { return std::u16string(u"Files"); }, [] { return std::u16string(u"Ann"); }) {
        Hooks = NickHistoryHooks(
            Log, [](int) { return std::u16string(u"Files"); },
            [](const THistoryFileChoice& choice) { return RunHistoryFileDialog(nullptr, choice); });
    }

    // Acts on the chooser once it is open.
    void WhenChooserOpens(std::function<void(QFileDialog*)> act) {
        // The timer fires only when an event loop runs, which is the chooser's own modal loop. So
        // this must be called before the hook that blocks in it; act is captured by copy because
        // it runs after this method has returned.
        QTimer::singleShot(0, [this, act] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            SeenFilters = chooser->nameFilters();
            act(chooser);
        });
    }

    // Dir and CodePage must stay declared before Log, whose constructor uses them.
    test::TTempDir Dir;
    TCodePageInUse CodePage;
    THistoryLog Log;
    TNickHistoryHooks Hooks;
    QStringList SeenFilters;
};

TEST_F(NickDialogHistoryTest, ConfirmedUsableNameIsTakenAndShown) {
    const QString chosen = QString::fromStdString(Dir.File("mine.history"));
    WhenChooserOpens([&](QFileDialog* chooser) {
        chooser->selectFile(chosen);
        // QFileDialog's accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(chooser, "accept");
    });
    EXPECT_EQ(Hooks.ChooseHistoryFile(QStringLiteral("/old/name.history")), chosen);
    // The hook does more than return the name: the log itself has switched to the chosen file.
    EXPECT_EQ(Log.FileName(), chosen.toStdString());
    ASSERT_EQ(SeenFilters.size(), 3);
    EXPECT_TRUE(SeenFilters.front().endsWith(QStringLiteral("(*.history)")));
}

TEST_F(NickDialogHistoryTest, CancelledChooserKeepsTheEditsName) {
    WhenChooserOpens([](QFileDialog* chooser) { chooser->reject(); });
    EXPECT_EQ(Hooks.ChooseHistoryFile(QStringLiteral("/old/name.history")),
              QStringLiteral("/old/name.history"));
}

TEST_F(NickDialogHistoryTest, DefaultNamesComeFromTheLog) {
    EXPECT_EQ(Hooks.HistoryFileForNick(QStringLiteral("Bob")).toStdString(), Log.HistoryFileForNick(u"Bob"));
    // The hook takes no nick; "Ann" comes from the callback given to the log in the fixture.
    EXPECT_EQ(Hooks.DefaultHistoryFile().toStdString(), Log.HistoryFileForNick(u"Ann"));
}

} // namespace
} // namespace murmex
