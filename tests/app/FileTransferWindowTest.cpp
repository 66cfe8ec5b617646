// Files between the window and a headless session of ours on the loopback segment, both in this process
// on real sockets: an offer shown in the Private console and the transfers panel, accepted by a click, the
// file arriving whole; files dropped on a contact or on the Private page; Send File for one of ours and
// not for a Windows peer; the question above 1 GiB; the offer's desktop notification with Accept.
#include "app/ScriptInput.h"
#include "app/StartupFixture.h"
#include "lang/TextIds.h"
#include "net/ChatDatagram.h"
#include "session/TestFrontEnd.h"
#include "ui/desktop/NotificationServer.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/mainwindow/TransferCommands.h"
#include "ui/transfers/TransfersPanel.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace murmex {
namespace {

// Reads the whole file in binary mode. A file that cannot be opened gives an empty string, so a
// download that never arrived compares unequal to its non-empty source instead of stopping the
// test.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
// the file closed before the caller offers it. An existing file is truncated first.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Makes content that betrays misplaced blocks. The factor 131 alone would repeat each 256 bytes;
// the i / 7 term drifts against that. Byte 0 is 0, byte 1 is 131, byte 2 is 262 & 0xFF = 6, and
// byte 7 is (917 + 1) & 0xFF = 150. A block shifted by 1024 bytes differs by 146 or 147 at each
// position, so comparing contents catches it. The same size gives the same bytes on each run.
std::string Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return bytes;
}

// Joins two ends in one process: the window's program, which is Ann, and Bob, a session without a
// window. Neither runs by itself, so a test has to turn both event loops, through StartBoth()
// while they meet and through Pump() afterwards. A test calls StartBoth() first, because Commands
// is null until then. Dialog and desktop calls are replaced by lambdas that record into the fields
// below.
class FileTransferWindowTest : public StartupFixture {
protected:
    // Program belongs to the base class and would otherwise outlive Bob and the recording fields.
    // Ending it here means that the lambdas installed on it, which hold this, cannot run after
    // those fields are destroyed.
    ~FileTransferWindowTest() override {
        // The window's session first: it ends its transfers while Bob still listens.
        Program.reset();
        Bob.Session.Stop();
    }

    // Brings up both ends and returns once each knows that the other can take files. It returns
    // void because the ASSERT macros leave a function with a plain return.
    void StartBoth(bool withNotifications = false) {
        if (withNotifications) {
            // The bus address and a registered server have to be in place before Start(), so that
            // the program finds them as it comes up.
            NotificationBus = Bus.Address();
            Server.emplace(Bus.Address());
            ASSERT_TRUE(Server->Registered);
        }
        EnsureFolder(AnnDownloads);
        // The download folder goes into the stored settings before Start(), so the program reads
        // it like a user's own choice.
        SeedSettings(false, true, u"Ann", [this](TConfigStore& config) {
            config.SetStr(ciDownloadFolder, Utf8ToUtf16(AnnDownloads));
        });
        Start();
        // Points into the form that Start() made, so it cannot be taken earlier and must not be
        // used after Program is reset.
        Commands = &Form->Transfers();
        Commands->OpenFolder = [this](const QUrl& folder) { Opened.push_back(folder); };
        // Stands in for the file dialog, which would block the test. Chosen is read at the time of
        // the call, so a test can set it after StartBoth().
        Commands->ChooseFiles = [this](const QString& title) {
            DialogTitles << title;
            return Chosen;
        };
        // The answer is read on each call, so a test can say No and then Yes to the same offer.
        Commands->ConfirmLarge = [this](const QString& question) {
            Questions << question;
            return ConfirmAnswer;
        };
        ShowAndSettle();
        EnsureFolder(BobDownloads);
        Bob.Load([this](TSettings& settings) {
            settings.Nick.UserName.Set(u"Bob");
            settings.Transfers.DownloadFolder.Set(Utf8ToUtf16(BobDownloads));
        });
        // Hooked up before Bob's session starts, so no offer can arrive unrecorded. The ids are
        // those of Bob's own list, which is what his Accept() and Find() are given.
        Bob.Session.Transfers().Hooks.OfferArrived = [this](const TTransferInfo& info) {
            BobOffers.push_back(info.Id);
        };
        Bob.Session.Start(Bob.Policy(false, true));
        // Each end learns of the other separately, so both directions must hold. Both clocks move
        // by 60 a step to let timed announcements happen, up to 200 * 60 = 12000, and each loop
        // then handles what has arrived.
        for (int step = 0; step < 200 && !(Commands->CanSendTo(QStringLiteral("Bob")) &&
                                           Bob.Session.Transfers().CanReceiveFiles("Ann"));
             ++step) {
            Clock.Advance(60);
            Bob.Clock.Advance(60);
            QApplication::processEvents();
            Bob.Io.RunReady(5);
        }
        // The loop also ends when its steps run out, so the outcome is checked again here, one
        // direction at a time to show which one failed.
        ASSERT_TRUE(Commands->CanSendTo(QStringLiteral("Bob")));
        ASSERT_TRUE(Bob.Session.Transfers().CanReceiveFiles("Ann"));
    }

    // Turns of both event loops, the bytes moving on their worker threads meanwhile.
    bool Pump(const std::function<bool()>& done) {
        // The condition is tested before each turn, so one that already holds costs no turn, and
        // once more after the last turn. Unlike the loop in StartBoth(), this moves neither Clock
        // nor Bob.Clock: a condition that waits for a timer on them needs Run() or an explicit
        // Advance().
        for (int turn = 0; turn < 4000; ++turn) {
            if (done())
                return true;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            Bob.Io.RunReady(5);
        }
        return done();
    }

    TTransfersPanel& Panel() const { return Commands->Panel(); }
    // The window's only transfer (the test makes one at a time).
    TTransferRow* OnlyRow() const {
        // Takes the last transfer in the list, or null while there is none, which lets a test pump
        // until the row appears.
        const std::vector<TTransferInfo> all = Program->Session().Transfers().List();
        return all.empty() ? nullptr : Panel().Row(all.back().Id);
    }
    // Gives a copy, a snapshot of the moment: call it again after each step to see a new state. It
    // is empty when the list is, so dereference it only once a transfer is known to exist.
    std::optional<TTransferInfo> WindowTransfer() const {
        const std::vector<TTransferInfo> all = Program->Session().Transfers().List();
        return all.empty() ? std::nullopt : std::optional(all.back());
    }
    QString PrivateLines() const { return Lines(Form->Console(TConsole::Private)).join(u'\n'); }
    // The point is in the coordinates of the view's viewport, so mouse and drop events using it
    // must be sent to viewport() and not to the view. An unknown nick gives (-1, -1), which
    // callers check before aiming at it.
    QPoint RowCentre(const QString& nick) const {
        TContactListView* view = Form->ContactView();
        const QList<QListWidgetItem*> found = view->findItems(nick, Qt::MatchExactly);
        return found.isEmpty() ? QPoint(-1, -1) : view->visualItemRect(found.first()).center();
    }
    // Files dropped on a widget as a file manager drops them.
    static void Drop(QWidget* target, QPoint at, const QStringList& paths) {
        // May live on the stack, since sendEvent() returns only after the event is handled and the
        // data is needed for these three events alone.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        // Enter and move come before the drop, as in a real drag, so a widget that decides in
        // those handlers whether it takes the files gets its chance.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    QString Text(int number) const { return QString::fromStdU16String(Program->Session().Text(number)); }
    // Puts the argument in place of %s in the current language's text, so expectations follow the
    // language texts and not a fixed wording.
    QString Filled(int number, const QString& argument) const {
        return Text(number).replace(QStringLiteral("%s"), argument);
    }
    std::string SourceFile(const std::string& name, std::size_t size) {
        const std::string path = Home.File(name);
        Write(path, Bytes(size));
        return path;
    }

    // Built from Home, a base class member and so already constructed when these initialisers run.
    std::string AnnDownloads = Home.File("ann-downloads");
    std::string BobDownloads = Home.File("bob-downloads");
    test::TTestFrontEnd Bob;
    // In order of arrival, filled by the OfferArrived hook.
    std::vector<TTransferId> BobOffers;
    TTransferCommands* Commands = nullptr;
    std::vector<QUrl> Opened;
    QStringList DialogTitles;
    QStringList Chosen;
    QStringList Questions;
    bool ConfirmAnswer = true;
    test::TTestBus Bus{Home};
    // Empty unless StartBoth(true) ran. Declared after Bus so that it is destroyed before the bus
    // it is connected to.
    std::optional<test::TNotificationServer> Server;
};

TEST_F(FileTransferWindowTest, AnOfferToUsIsShownAcceptedByAClickAndArrivesWhole) {
    StartBoth();
    // Puts another page in front, without which the Private tab would have no reason to blink
    // further down.
    Form->Pages()->setCurrentIndex(TChatTabs::kConferencePage);
    // 300 * 1024 + 17 is 307217 bytes: shown as 300 KiB, yet no multiple of 1024, so the end of
    // the file is a partial block.
    const std::string source = SourceFile("report.bin", 300 * 1024 + 17);
    const TOfferResult offered = Bob.Session.Transfers().Offer("Ann", {source});
    ASSERT_TRUE(offered.Ok()) << static_cast<int>(offered.Refusal);
    ASSERT_TRUE(Pump([&] { return OnlyRow() != nullptr; }));
    TTransferRow* row = OnlyRow();
    EXPECT_FALSE(Panel().isHidden());
    EXPECT_TRUE(row->btAccept->isVisibleTo(row));
    EXPECT_TRUE(row->btDecline->isVisibleTo(row));
    EXPECT_TRUE(PrivateLines().contains(Filled(kTextFileOfferFrom, QStringLiteral("Bob")) +
                                        QStringLiteral(" report.bin (300 KiB)")))
        << PrivateLines().toStdString();
    EXPECT_TRUE(row->lblName->text().contains(QStringLiteral("report.bin \u2014 300 KiB \u2014 Bob")));
    EXPECT_TRUE(QDir(QString::fromStdString(AnnDownloads)).isEmpty()) << "nothing before Accept";
    // Shown on the other page, the Private tab blinks as for a private message.
    EXPECT_TRUE(Program->ChatTabs().Blinking(TChatTabs::kPrivatePage));

    QTest::mouseClick(row->btAccept, Qt::LeftButton);
    // Finished() is also true of a transfer that was cancelled, so the state is asserted
    // separately, with the failure code printed.
    ASSERT_TRUE(Pump([&] { return WindowTransfer()->Finished(); }));
    ASSERT_EQ(WindowTransfer()->State, TTransferState::Done) << static_cast<int>(WindowTransfer()->Failure);
    const std::string arrived = AnnDownloads + "/report.bin";
    EXPECT_EQ(WindowTransfer()->Path, arrived);
    EXPECT_EQ(Contents(arrived), Contents(source));
    EXPECT_FALSE(row->btAccept->isVisibleTo(row));
    EXPECT_EQ(row->pbProgress->value(), row->pbProgress->maximum());
    ASSERT_TRUE(row->btPath->isVisibleTo(row));
    EXPECT_EQ(row->btPath->toolTip(), Filled(kTextTransferDone, QString::fromStdString(arrived)));
    // A click on the path opens its folder through the desktop.
    QTest::mouseClick(row->btPath, Qt::LeftButton);
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], QUrl::fromLocalFile(QString::fromStdString(AnnDownloads)));
    // Clear Finished takes the row away, and the transfer out of the list.
    QTest::mouseClick(Panel().btClear, Qt::LeftButton);
    EXPECT_EQ(Panel().RowCount(), 0);
    EXPECT_TRUE(Program->Session().Transfers().List().empty());
}

TEST_F(FileTransferWindowTest, FilesDroppedOnAContactAreOfferedPendingUntilItAccepts) {
    StartBoth();
    const std::string first = SourceFile("one.txt", 1000);
    const std::string second = SourceFile("two.txt", 2000);
    const QPoint bob = RowCentre(QStringLiteral("Bob"));
    ASSERT_NE(bob, QPoint(-1, -1));
    Drop(Form->ContactView()->viewport(), bob,
         {QString::fromStdString(first), QString::fromStdString(second)});
    ASSERT_EQ(Panel().RowCount(), 2);
    // Both offers must have reached Bob before the loop below accepts them by id.
    ASSERT_TRUE(Pump([&] { return BobOffers.size() == 2; }));
    for (const TTransferInfo& info : Program->Session().Transfers().List()) {
        EXPECT_EQ(info.Direction, TTransferDirection::Outgoing);
        EXPECT_EQ(info.State, TTransferState::Offered);
        EXPECT_EQ(Panel().Row(info.Id)->lblStatus->text(), Text(kTextTransferWaitingForAnswer));
        EXPECT_TRUE(Panel().Row(info.Id)->btCancel->isVisibleTo(Panel().Row(info.Id)));
    }
    EXPECT_TRUE(PrivateLines().contains(Filled(kTextFileOfferedTo, QStringLiteral("Bob")) +
                                        QStringLiteral(" two.txt (2.0 KiB)")))
        << PrivateLines().toStdString();
    for (TTransferId id : BobOffers)
        ASSERT_TRUE(Bob.Session.Transfers().Accept(id));
    // The list is fetched anew on each turn, since the copies in it do not change. It cannot pass
    // for being empty: two rows were asserted above.
    ASSERT_TRUE(Pump([&] {
        const std::vector<TTransferInfo> all = Program->Session().Transfers().List();
        return std::all_of(all.begin(), all.end(), [](const TTransferInfo& each) { return each.Finished(); });
    }));
    for (const TTransferInfo& info : Program->Session().Transfers().List())
        EXPECT_EQ(info.State, TTransferState::Done) << info.Name;
    EXPECT_EQ(Contents(BobDownloads + "/one.txt"), Contents(first));
    EXPECT_EQ(Contents(BobDownloads + "/two.txt"), Contents(second));
}

TEST_F(FileTransferWindowTest, ADropOnThePrivatePageGoesToTheAddressedContactOrAsksForOne) {
    StartBoth();
    const std::string file = SourceFile("notes.txt", 64);
    QWidget* page = Form->Console(TConsole::Private)->viewport();
    Form->Pages()->setCurrentIndex(1);
    // With no nick in the editor the drop has no addressee, so no transfer may start and the hint
    // is shown instead.
    Form->Editor()->SetEditText(QString());
    Drop(page, QPoint(20, 20), {QString::fromStdString(file)});
    EXPECT_EQ(Panel().RowCount(), 0);
    EXPECT_TRUE(Form->PrivateHintVisible());

    Form->Editor()->SetEditText(QStringLiteral("Bob: here it is"));
    Drop(page, QPoint(20, 20), {QString::fromStdString(file)});
    ASSERT_EQ(Panel().RowCount(), 1);
    EXPECT_EQ(WindowTransfer()->Nick, "Bob");
    // Waits until Bob has the offer; cancelled earlier, there might be no BobOffers[0] to look up
    // below.
    ASSERT_TRUE(Pump([&] { return BobOffers.size() == 1; }));
    // The sender cancels: the recipient hears of it.
    QTest::mouseClick(OnlyRow()->btCancel, Qt::LeftButton);
    EXPECT_EQ(WindowTransfer()->State, TTransferState::Cancelled);
    EXPECT_EQ(OnlyRow()->lblStatus->text(), Text(kTextTransferCancelled));
    ASSERT_TRUE(Pump([&] { return Bob.Session.Transfers().Find(BobOffers[0])->Finished(); }));
}

TEST_F(FileTransferWindowTest, SendFileIsForOursOnlyAndOffersWhatTheDialogChose) {
    StartBoth();
    // A Windows peer: it speaks only the chat's datagrams.
    BroadcastAsPeer(BuildControlDatagram(mkEnter, u"Carl", gnMale, PeerCodec()));
    Run(120);
    QMenu* popup = Form->Menu(u"PopupMenuClients");
    QAction* sendFile = Form->Action(u"mipSendFile");
    const struct {
        const char16_t* Nick;
        bool Enabled;
    } rows[] = {{u"Bob", true}, {u"Carl", false}};
    const QString notOurs =
        QString::fromStdU16String(Program->Session().Transfers().ReasonText(TTransferFailure::NotOurs));
    for (const auto& row : rows) {
        const QString nick = QString::fromStdU16String(row.Nick);
        const QPoint at = RowCentre(nick);
        ASSERT_NE(at, QPoint(-1, -1)) << nick.toStdString();
        QTest::mousePress(Form->ContactView()->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(Form->ContactView()->viewport(), Qt::RightButton, Qt::NoModifier, at);
        // The menu may open only after the events have been processed, so its visibility is waited
        // for. Both contacts share this one menu, so the second pass also shows that the item's
        // state is set anew each time it opens.
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000)) << nick.toStdString();
        EXPECT_EQ(sendFile->isEnabled(), row.Enabled) << nick.toStdString();
        // Qt gives an action without a tooltip of its own its caption.
        EXPECT_EQ(sendFile->toolTip() == notOurs, !row.Enabled) << nick.toStdString();
        popup->close();
    }
    // Dropped on the Windows peer, nothing goes and the Private console says why.
    const std::string file = SourceFile("a.txt", 10);
    Drop(Form->ContactView()->viewport(), RowCentre(QStringLiteral("Carl")), {QString::fromStdString(file)});
    EXPECT_EQ(Panel().RowCount(), 0);
    EXPECT_TRUE(PrivateLines().contains(QStringLiteral("Carl: ") + notOurs));

    // The script input offers and reports as the window does.
    TScriptInput script(*Program);
    testing::internal::CaptureStdout();
    script.Execute(QStringLiteral("transfers"));
    script.Execute(QStringLiteral("send-file Carl ") + QString::fromStdString(file));
    // The first line also confirms that the refused drop on Carl left no transfer behind.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "transfers: none\nsend-file refused: Carl " + file + "\n");

    // The File menu's item sends to the contact the editor addresses.
    Chosen = {QString::fromStdString(file)};
    Form->Editor()->SetEditText(QStringLiteral("Bob: "));
    Form->Action(u"miSendFile")->trigger();
    // Comparing the whole list shows that the dialog was asked for exactly once, with Bob in its
    // title.
    EXPECT_EQ(DialogTitles, QStringList{Filled(kTextSendFilesTo, QStringLiteral("Bob"))});
    ASSERT_EQ(Panel().RowCount(), 1);
    ASSERT_TRUE(Pump([&] { return BobOffers.size() == 1; }));
    testing::internal::CaptureStdout();
    script.Execute(QStringLiteral("transfers"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "transfers: out Offered a.txt 0/10 " +
                                                          Text(kTextTransferWaitingForAnswer).toStdString() +
                                                          "\n");
}

TEST_F(FileTransferWindowTest, AFileAbove1GiBIsAcceptedOnlyOnceTheUserSaysYes) {
    StartBoth();
    // Sparse: a size above the limit without its bytes on the disk.
    const std::string big = Home.File("big.iso");
    // truncate() needs an existing file, so one byte is written first and the rest becomes a hole.
    // The final size is one byte over the limit, which still reads as 1.0 GiB in the question.
    Write(big, "x");
    ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(kLargeFileBytes + 1)), 0);
    ASSERT_TRUE(Bob.Session.Transfers().Offer("Ann", {big}, true).Ok());
    ASSERT_TRUE(Pump([&] { return OnlyRow() != nullptr; }));
    ASSERT_TRUE(WindowTransfer()->Large);
    ConfirmAnswer = false;
    QTest::mouseClick(OnlyRow()->btAccept, Qt::LeftButton);
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions[0], Filled(kTextConfirmLargeFile, QStringLiteral("1.0 GiB")));
    EXPECT_EQ(WindowTransfer()->State, TTransferState::Offered) << "a No leaves the offer as it was";
    ConfirmAnswer = true;
    QTest::mouseClick(OnlyRow()->btAccept, Qt::LeftButton);
    EXPECT_EQ(Questions.size(), 2);
    // Tests only that the offer was left behind, because how far the transfer has got by now
    // depends on timing.
    EXPECT_NE(WindowTransfer()->State, TTransferState::Offered);
    // Not a gigabyte through the test: Cancel, and the partial file goes.
    QTest::mouseClick(OnlyRow()->btCancel, Qt::LeftButton);
    EXPECT_EQ(WindowTransfer()->State, TTransferState::Cancelled);
    ASSERT_TRUE(Pump([&] { return QDir(QString::fromStdString(AnnDownloads)).isEmpty(); }));
}

TEST_F(FileTransferWindowTest, AnOfferWhileTheUserLooksElsewhereIsNotedWithAnAcceptThatWorks) {
    StartBoth(true);
    // A second window takes the activation, because the case needs a main window that is not
    // active; the assertion below stops the test if the platform did not hand it over.
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_FALSE(Form->isActiveWindow());
    const std::string source = SourceFile("photo.jpg", 5000);
    ASSERT_TRUE(Bob.Session.Transfers().Offer("Ann", {source}).Ok());
    ASSERT_TRUE(Pump([&] { return !Server->Calls.empty(); }));
    // A copy, so that it stays valid if further notifications make the server's list grow.
    const test::TNotifyCall note = Server->Calls.back();
    EXPECT_EQ(note.Summary, Filled(kTextFileOfferFrom, QStringLiteral("Bob")));
    EXPECT_EQ(note.Body, QStringLiteral("photo.jpg (4.9 KiB)"));
    // A flat list of pairs, each an action key followed by its label; the key is what comes back
    // when the user picks one.
    EXPECT_EQ(note.Actions, (QStringList{QStringLiteral("default"), Text(kTextNotifyOpen),
                                         QStringLiteral("accept"), Text(kTextTransferAccept)}));
    // Answers over the bus and not through the row's button, so the acceptance has to find its way
    // from the notification to the right transfer.
    Server->Invoke(note.Id, QStringLiteral("accept"));
    ASSERT_TRUE(Pump([&] { return WindowTransfer()->Finished(); }));
    EXPECT_EQ(WindowTransfer()->State, TTransferState::Done);
    EXPECT_EQ(Contents(AnnDownloads + "/photo.jpg"), Contents(source));
    // Answered, its note goes from the desktop.
    ASSERT_TRUE(Pump([&] {
        return std::find(Server->Closed.begin(), Server->Closed.end(), note.Id) != Server->Closed.end();
    }));
}

} // namespace
} // namespace murmex
