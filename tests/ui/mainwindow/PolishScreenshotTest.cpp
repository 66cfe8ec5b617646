// Pictures of the window at its smallest, restored from a placement saved on a larger screen, and of the
// nick dialog, for a person to look at. MURMEX_SHOTS_DIR and MURMEX_SHOTS_TAG choose the folder and a name
// prefix; under X11 the whole screen is taken, so the window manager's frame shows too.
#include "ui/dialogs/FixedNickSettings.h"
#include "ui/dialogs/NickDialog.h"
#include "ui/mainwindow/MainFormFixture.h"
#include "ui/mainwindow/Placement.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSplitter>

namespace murmex {
namespace {

QString ShotFile(const QString& name) {
    QString folder = qEnvironmentVariable("MURMEX_SHOTS_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral(MURMEX_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    const QString tag = qEnvironmentVariable("MURMEX_SHOTS_TAG");
    return folder + u'/' + (tag.isEmpty() ? QString() : tag + u'-') + name + QStringLiteral(".png");
}

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Under X11 the window manager decorates a new window a little later; the picture waits for the frame.
void AwaitFrame(QWidget* window) {
    if (OnX11()) {
        EXPECT_TRUE(
            QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); }, 3000));
    }
    QTest::qWait(OnX11() ? 300 : 0);
    QApplication::processEvents();
}

QPixmap Picture(QWidget* window) {
    return OnX11() ? window->screen()->grabWindow(0) : window->grab();
}

class PolishScreenshotTest : public MainFormFixture {
protected:
    void Fill() {
        for (const char* nick : {"Annabelle", "Bob", "Carol-from-accounts", "Dave"})
            Form->ContactView()->AddRow(QString::fromLatin1(nick), 4);
        Form->SetStatusText(TMainForm::spChatState, QStringLiteral("Ready"));
        Form->SetStatusText(TMainForm::spNick, QStringLiteral("Quib"));
        Form->Console(TConsole::Conference)
            ->append(QStringLiteral("[10:00:05] <Carol> The build server is back up."));
    }
};

TEST_F(PolishScreenshotTest, SmallestWindow) {
    Fill();
    ShowForm();
    Form->resize(Form->minimumSize());
    AwaitFrame(Form.get());
    EXPECT_EQ(Form->size(), QSize(320, 240));
    EXPECT_TRUE(Picture(Form.get()).save(ShotFile(QStringLiteral("smallest"))));
}

TEST_F(PolishScreenshotTest, RestoredWindow) {
    Fill();
    // Saved on a screen larger than this one: its lower right part would lie beyond this work area.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    TWindowPlacement saved;
    saved.Normal = {work.width() - 400, work.height() - 300, 580, 470};
    ApplyNormalRect(Form.get(), saved);
    ShowForm();
    AwaitFrame(Form.get());
    EXPECT_TRUE(Picture(Form.get()).save(ShotFile(QStringLiteral("restored"))));
}

TEST_F(PolishScreenshotTest, NickDialogFrame) {
    ShowForm();
    test::TFixedNickSettings settings;
    TNickHistoryHooks hooks;
    hooks.HistoryFileForNick = [](const QString& nick) { return "/home/quib/" + nick + ".history"; };
    hooks.DefaultHistoryFile = [] { return QStringLiteral("/home/quib/Quib.history"); };
    TNickDialog dialog(settings.Nick, settings.History, hooks, AnsiCodecOf(LocaleAnsiCodePage()),
                       QSize(92, 24), Form.get());
    dialog.ApplyTexts([this](int number) { return Lang.GetLangText(number); });
    dialog.SetNickOnly(false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    AwaitFrame(&dialog);
    EXPECT_TRUE(Picture(&dialog).save(ShotFile(QStringLiteral("nick-dialog"))));
}

} // namespace
} // namespace murmex
