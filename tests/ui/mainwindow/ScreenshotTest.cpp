// Saves a picture of the main window with a few lines and contacts, for a person to look at.
#include "ui/mainwindow/MainFormFixture.h"

#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTextCursor>

namespace murmex {
namespace {

// Fills the fixture's window with chat lines, contacts, status texts and a half-written message,
// then grabs it into main-window.png. AddLine writes straight into a console's document, so the
// picture shows the formatting chosen here and not what the chat code would produce. The checks
// cover only the picture's size and that it could be saved; how it looks is left to the viewer.
void AddLine(QTextEdit* console, const QString& time, const QString& nick, const QString& text,
             QColor colour) {
    QTextCursor cursor(console->document());
    cursor.movePosition(QTextCursor::End);
    // A new document already holds one empty block; inserting another for the first line would
    // leave a blank line on top.
    if (!console->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat grey;
    grey.setForeground(QColor(0x80, 0x80, 0x80));
    cursor.insertText(time + u' ', grey);
    QTextCharFormat coloured;
    coloured.setForeground(colour);
    // A line without a nick, such as the one for entering the chat, carries its brackets in the
    // text and gets no underline.
    if (!nick.isEmpty()) {
        cursor.insertText(QStringLiteral("<"), coloured);
        // A copy, so that the underline stays on the nick and the closing bracket is plain again.
        QTextCharFormat link = coloured;
        link.setFontUnderline(true);
        cursor.insertText(nick, link);
        cursor.insertText(QStringLiteral("> "), coloured);
    }
    cursor.insertText(text, coloured);
}

class ScreenshotTest : public MainFormFixture {};

TEST_F(ScreenshotTest, MainWindowWithLinesAndContacts) {
    ShowForm();
    const QColor green(0x00, 0x80, 0x00);
    AddLine(Form->Console(TConsole::Conference), QStringLiteral("[09:58:02]"), {},
            QStringLiteral("<Ann> entering chat..."), green);
    AddLine(Form->Console(TConsole::Conference), QStringLiteral("[09:58:40]"), QStringLiteral("Ann"),
            QStringLiteral("Good morning, everyone!"), QColor(0x20, 0x40, 0xC0));
    AddLine(Form->Console(TConsole::Conference), QStringLiteral("[09:59:11]"), QStringLiteral("Bob"),
            QStringLiteral("Ann: morning! Coffee at ten?"), QColor(0xB0, 0x30, 0x30));
    AddLine(Form->Console(TConsole::Conference), QStringLiteral("[10:00:05]"), QStringLiteral("Carol"),
            QStringLiteral("The build server is back up."), QColor(0x20, 0x80, 0x40));
    AddLine(Form->Console(TConsole::Private), QStringLiteral("[10:01:30]"), QStringLiteral("Bob"),
            QStringLiteral("Can you look at my patch?"), QColor(0xB0, 0x30, 0x30));
    Form->ContactView()->AddRow(QStringLiteral("Ann"), 4);
    Form->ContactView()->AddRow(QStringLiteral("Bob"), 2);
    Form->ContactView()->AddRow(QStringLiteral("Carol"), 5);
    Form->ContactView()->AddRow(QStringLiteral("Dave"), 6);
    Form->ContactView()->AddRow(QStringLiteral("printer-room"), 0);
    Form->SetStatusText(TMainForm::spChatState, QStringLiteral("Ready"));
    Form->SetStatusText(TMainForm::spHotKey, QStringLiteral("Ctrl+Shift+F12"));
    Form->SetStatusText(TMainForm::spLocalIP, QStringLiteral("192.168.1.20"));
    Form->SetStatusText(TMainForm::spHostName, QStringLiteral("office-pc"));
    Form->SetStatusText(TMainForm::spNick, QStringLiteral("Ann"));
    Form->UpdateEditorMinHeight();
    Form->Editor()->SetEditText(QStringLiteral("Bob: sure, after lunch"));
    // The message comes first, then one blink interval on the test's clock, so the picture catches
    // the tab at a fixed point of its blinking.
    Core.NewPrivateMessage();
    Clock.Advance(TChatTabs::kBlinkInterval);
    QApplication::processEvents();

    const QString folder = QStringLiteral(MURMEX_BINARY_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QPixmap picture = Form->grab();
    // The pixmap counts device pixels and the form logical ones, so they agree at a scale factor
    // of 1.
    EXPECT_EQ(picture.size(), Form->size());
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/main-window.png")));
}

} // namespace
} // namespace murmex
