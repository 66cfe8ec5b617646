// Saves a picture of the Private page with transfers under its console (an offer to answer, a file on its
// way with its progress, one done), for a person to look at.
#include "ui/mainwindow/MainFormFixture.h"
#include "ui/mainwindow/TransferCommands.h"
#include "ui/transfers/TransfersPanel.h"

#include <QDir>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>

namespace murmex {
namespace {

// Puts three made-up transfers into the panel of the Private page and saves the window as
// transfers.png. The console lines and the panel rows are written separately, so their names and
// sizes agree only because they are typed to match. Row builds the part common to the three
// transfers, and the test adds progress, speed or path where the state calls for them. The panel's
// visibility, one progress value and its height are checked before the picture is taken.
void AddLine(QTextEdit* console, const QString& text, QColor colour) {
    QTextCursor cursor(console->document());
    cursor.movePosition(QTextCursor::End);
    if (!console->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.insertText(text, format);
}

TTransferInfo Row(TTransferId id, TTransferDirection direction, TTransferState state, const char* nick,
                  const char* name, std::uint64_t size) {
    // Bytes, BytesPerSecond and Path keep their defaults here; an offer needs none of them.
    TTransferInfo info;
    info.Id = id;
    info.Direction = direction;
    info.State = state;
    info.Nick = nick;
    info.Name = name;
    info.Size = size;
    return info;
}

class TransfersScreenshotTest : public MainFormFixture {};

TEST_F(TransfersScreenshotTest, PrivatePageWithAnOfferAProgressBarAndADoneFile) {
    Form->resize(760, 480);
    ShowForm();
    for (const char* nick : {"Ann", "Bob", "Carol"})
        Form->ContactView()->AddRow(QString::fromLatin1(nick), 2);
    const QColor pink(0xFF, 0x00, 0xFF);
    QTextEdit* console = Form->Console(TConsole::Private);
    AddLine(console, QStringLiteral("[10:01:30] <Bob> Ann: here are the figures for Monday"),
            QColor(0xB0, 0x30, 0x30));
    AddLine(console, QStringLiteral("[10:01:34] Bob offers a file: quarterly-report.pdf (2.4 MiB)"), pink);
    AddLine(console, QStringLiteral("[10:02:10] Offered to Carol: build-logs.tar.gz (48 MiB)"), pink);
    AddLine(console, QStringLiteral("[10:02:12] Offered to Carol: screenshot.png (310 KiB)"), pink);

    TTransfersPanel& panel = Form->Transfers().Panel();
    // 2516582 bytes are 2.4 × 1048576, the 2.4 MiB of the console line above.
    panel.Show(Row(1, TTransferDirection::Incoming, TTransferState::Offered, "Bob", "quarterly-report.pdf",
                   2516582));
    TTransferInfo running =
        Row(2, TTransferDirection::Outgoing, TTransferState::Running, "Carol", "build-logs.tar.gz", 50331648);
    // 30 MiB of 48, which is 0.625; the bar counts in thousandths, so 625 is expected below.
    running.Bytes = 31457280;
    running.BytesPerSecond = 11.3 * 1024 * 1024;
    panel.Show(running);
    TTransferInfo done =
        Row(3, TTransferDirection::Outgoing, TTransferState::Done, "Carol", "screenshot.png", 317440);
    done.Bytes = done.Size;
    done.Path = "/home/ann/Pictures/screenshot.png";
    panel.Show(done);
    // The panel sits on the second page, and a widget on a hidden page is not visible, so the
    // switch has to precede the check.
    Form->Pages()->setCurrentIndex(1);
    Form->SetStatusText(TMainForm::spChatState, QStringLiteral("Ready"));
    Form->SetStatusText(TMainForm::spNick, QStringLiteral("Ann"));
    Form->Editor()->SetEditText(QStringLiteral("Bob: thanks!"));
    QApplication::processEvents();

    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.Row(2)->pbProgress->value(), 625);
    // The three rows fit without a scroll bar.
    EXPECT_GE(panel.height(), 3 * panel.Row(1)->sizeHint().height());
    const QString folder = QStringLiteral(MURMEX_BINARY_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QPixmap picture = Form->grab();
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/transfers.png")));
}

} // namespace
} // namespace murmex
