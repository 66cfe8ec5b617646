// The transfers panel on its own: what a row shows and offers in each state, and what its buttons report.
#include "ui/transfers/TransfersPanel.h"

#include "lang/DefaultTexts.h"
#include "lang/TextIds.h"
#include "ui/QtPrint.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace murmex {
namespace {

// The panel gets all its wording through these callbacks. Text indexes the built-in table
// directly, so a number must lie within it; nicks pass through unchanged, and only a hash mismatch
// gets its own reason.
TTransferTexts EnglishTexts() {
    TTransferTexts texts;
    texts.Text = [](int number) {
        return QString::fromLatin1(DefaultTexts[static_cast<std::size_t>(number)]);
    };
    texts.Nick = [](const std::string& nick) { return QString::fromStdString(nick); };
    texts.Reason = [](TTransferFailure reason) {
        return reason == TTransferFailure::HashMismatch ? QStringLiteral("damaged") : QStringLiteral("other");
    };
    return texts;
}

// A transfer with the fields common to all tests. The size is 4 MiB, which keeps fractions and
// times easy to work out; progress, speed, path and failure stay at their defaults until a test
// sets them.
TTransferInfo Transfer(TTransferId id, TTransferDirection direction, TTransferState state) {
    TTransferInfo info;
    info.Id = id;
    info.Direction = direction;
    info.State = state;
    info.Nick = "Bob";
    info.Name = "report.pdf";
    info.Size = 4 * 1024 * 1024;
    return info;
}

// Gives each test an empty panel inside a shown window.
class TransfersPanelTest : public ::testing::Test {
protected:
    TransfersPanelTest() {
        Host.resize(700, 160);
        Host.show();
    }
    // Which of the row's buttons show: Accept, Decline, Cancel, the path.
    std::string Buttons(TTransferId id) const {
        // The id must already have a row, since the pointer is used unchecked.
        const TTransferRow* row = Panel.Row(id);
        std::string shown;
        // The letters are always added in this order, so an expected string must keep it: "AD",
        // never "DA". isVisibleTo asks about the button relative to its row, so a hidden panel or
        // window does not affect the answer.
        for (const auto& [button, letter] : {std::pair{row->btAccept, 'A'}, std::pair{row->btDecline, 'D'},
                                             std::pair{row->btCancel, 'C'}, std::pair{row->btPath, 'P'}})
            if (button->isVisibleTo(row))
                shown += letter;
        return shown;
    }

    QWidget Host; // the panel shows and hides itself inside the window
    // Host owns the panel as its Qt child and deletes it. Host must stay declared before this
    // reference, because the initialiser passes its address.
    TTransfersPanel& Panel = *new TTransfersPanel(EnglishTexts(), &Host);
};

TEST_F(TransfersPanelTest, EachStateShowsItsButtonsAndStatus) {
    using enum TTransferState;
    const auto in = TTransferDirection::Incoming;
    const auto out = TTransferDirection::Outgoing;
    // A quarter of 4 MiB is done and 3 MiB are left; at 1 MiB/s that reads "0:03 left", and the
    // bar stands at 250.
    TTransferInfo running = Transfer(5, in, Running);
    running.Bytes = running.Size / 4;
    running.BytesPerSecond = 1024 * 1024;
    TTransferInfo done = Transfer(6, in, Done);
    done.Bytes = done.Size;
    done.Path = "/home/ann/Downloads/report.pdf";
    TTransferInfo failed = Transfer(7, in, Failed);
    failed.Failure = TTransferFailure::HashMismatch;
    // Bar counts in thousandths of the file, so a finished transfer is 1000. An offer has Accept
    // and Decline when incoming, but only Cancel when outgoing.
    const struct {
        TTransferInfo Info;
        const char* Buttons;
        const char* Status; // the status label's text, or the path button's
        int Bar;            // -1: hidden
    } rows[] = {
        {Transfer(1, in, Offered), "AD", "", -1},
        {Transfer(2, out, Offered), "C", "Waiting for an answer", 0},
        {Transfer(3, out, Preparing), "C", "", 0},
        {Transfer(4, in, Queued), "C", "Queued", 0},
        {running, "C", "1.0 MiB/s, 0:03 left", 250},
        {done, "P", "Done: /home/ann/Downloads/report.pdf", 1000},
        {failed, "", "Failed: damaged", -1},
        {Transfer(8, out, Declined), "", "Declined", -1},
        {Transfer(9, in, Cancelled), "", "Cancelled", -1},
        {Transfer(10, out, Expired), "", "Expired: nobody answered within 10 minutes", -1},
    };
    // All rows are added before any is checked, so a row that disturbed another would be noticed.
    for (const auto& row : rows)
        Panel.Show(row.Info);
    ASSERT_EQ(Panel.RowCount(), static_cast<int>(std::size(rows)));
    for (const auto& row : rows) {
        const TTransferRow* shown = Panel.Row(row.Info.Id);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(Buttons(row.Info.Id), row.Buttons) << row.Info.Id;
        // A finished transfer carries its status on the path button, and there the tooltip is
        // compared.
        const QString status =
            shown->btPath->isVisibleTo(shown) ? shown->btPath->toolTip() : shown->lblStatus->text();
        EXPECT_EQ(status, QString::fromLatin1(row.Status)) << row.Info.Id;
        EXPECT_EQ(shown->pbProgress->isVisibleTo(shown), row.Bar >= 0) << row.Info.Id;
        // While preparing, the bar has to be visible but its value is not compared.
        if (row.Bar >= 0 && row.Info.State != Preparing) {
            EXPECT_EQ(shown->pbProgress->value(), row.Bar) << row.Info.Id;
        }
    }
    // The file's size and the contact stand beside its name, the direction in front.
    EXPECT_EQ(Panel.Row(1)->lblName->text(), QStringLiteral("\u2193 report.pdf \u2014 4.0 MiB \u2014 Bob"));
    EXPECT_EQ(Panel.Row(2)->lblName->text(), QStringLiteral("\u2191 report.pdf \u2014 4.0 MiB \u2014 Bob"));
    // The first summary belongs to the row added first; 4194304 is 4 * 1024 * 1024 bytes.
    EXPECT_EQ(Panel.Summaries().first(), QStringLiteral("in Offered report.pdf 0/4194304"));
}

TEST_F(TransfersPanelTest, TheButtonsReportTheirTransferAndAKnownRowChangesInPlace) {
    EXPECT_TRUE(Panel.isHidden()) << "no row, no panel";
    Panel.Show(Transfer(3, TTransferDirection::Incoming, TTransferState::Offered));
    EXPECT_FALSE(Panel.isHidden());
    // The spies must exist before the clicks, as they record only what is emitted after their
    // construction.
    QSignalSpy accepted(&Panel, &TTransfersPanel::AcceptClicked);
    QSignalSpy declined(&Panel, &TTransfersPanel::DeclineClicked);
    QSignalSpy cancelled(&Panel, &TTransfersPanel::CancelClicked);
    QSignalSpy folder(&Panel, &TTransfersPanel::FolderClicked);
    QSignalSpy clear(&Panel, &TTransfersPanel::ClearClicked);
    // Kept through the updates below to prove that the same row widget is reused.
    TTransferRow* row = Panel.Row(3);
    // Both buttons are clicked in turn on one offered row: a click only emits a signal, and the
    // row changes when Show is called with a new state.
    QTest::mouseClick(row->btAccept, Qt::LeftButton);
    QTest::mouseClick(row->btDecline, Qt::LeftButton);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted[0][0].value<TTransferId>(), 3u);
    ASSERT_EQ(declined.count(), 1);

    TTransferInfo running = Transfer(3, TTransferDirection::Incoming, TTransferState::Running);
    Panel.Show(running);
    // Showing a known id again must update its row, not replace it or add a second one.
    EXPECT_EQ(Panel.Row(3), row);
    EXPECT_EQ(Panel.RowCount(), 1);
    QTest::mouseClick(row->btCancel, Qt::LeftButton);
    ASSERT_EQ(cancelled.count(), 1);
    EXPECT_EQ(cancelled[0][0].value<TTransferId>(), 3u);

    running.State = TTransferState::Done;
    running.Path = "/tmp/in/report.pdf";
    Panel.Show(running);
    QTest::mouseClick(row->btPath, Qt::LeftButton);
    // This signal carries the path, unlike the three above it, which carry the transfer's id or
    // are only counted.
    ASSERT_EQ(folder.count(), 1);
    EXPECT_EQ(folder[0][0].toString(), QStringLiteral("/tmp/in/report.pdf"));
    QTest::mouseClick(Panel.btClear, Qt::LeftButton);
    EXPECT_EQ(clear.count(), 1);
    // Removing the last row also hides the panel. The row pointer is not used after this.
    Panel.Remove(3);
    EXPECT_EQ(Panel.RowCount(), 0);
    EXPECT_TRUE(Panel.isHidden());
}

// The name and the nick come from the other side: markup in them is shown as typed.
TEST_F(TransfersPanelTest, ANameWithMarkupIsShownAsText) {
    TTransferInfo info = Transfer(1, TTransferDirection::Incoming, TTransferState::Offered);
    info.Name = "<b>x</b>.txt";
    Panel.Show(info);
    // A QLabel left on automatic format would detect the tags and render them as bold text, so the
    // format itself is checked as well as the string.
    EXPECT_EQ(Panel.Row(1)->lblName->textFormat(), Qt::PlainText);
    // The label also holds the arrow, the size and the nick, so the name is only searched for.
    EXPECT_TRUE(Panel.Row(1)->lblName->text().contains(QStringLiteral("<b>x</b>.txt")));
}

} // namespace
} // namespace murmex
