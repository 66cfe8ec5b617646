/*
 * Joins a session's file transfers to the window. Requests go down: menu commands and drops become
 * a nick and a list of local paths that OfferFiles hands to the session, and the panel's buttons
 * act on a transfer by its id. Reports come back up through the session's hooks, set by Bind and
 * emptied by Unbind, and end in ArrivedOffer or Update, which refresh the panel. FSession is null
 * outside that span, so each use of it is checked first.
 */
#include "ui/mainwindow/TransferCommands.h"

#include "ui/console/ConsoleWriter.h"
#include "ui/console/RichConsole.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/transfers/TransferFormat.h"
#include "ui/transfers/TransfersPanel.h"

#include "lang/TextIds.h"
#include "net/RecipientPrefix.h"
#include "session/ChatSession.h"

#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QTextEdit>
#include <QUrl>

#include <utility>

namespace murmex {

namespace {

// One local file among the URLs is enough; LocalFiles later leaves out the rest, such as a web
// link dragged along with a file.
bool CarriesLocalFiles(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

// The form is the QObject parent and deletes this object. Its Private console must already sit in
// a page that has a layout, as both are used here unchecked.
TTransferCommands::TTransferCommands(TMainForm& form, std::function<QString(int)> text,
                                     std::function<void()> privateNews)
    : QObject(&form), FForm(form), FText(std::move(text)), FPrivateNews(std::move(privateNews)) {
    TTransferTexts texts;
    // These callbacks read FText and FSession when called, so a panel built before Bind still gets
    // the session's code page and reasons later.
    texts.Text = [this](int number) { return Text(number); };
    texts.Nick = [this](const std::string& nick) { return FromAnsi(nick); };
    texts.Reason = [this](TTransferFailure reason) {
        return FSession != nullptr ? QString::fromStdU16String(FSession->Transfers().ReasonText(reason))
                                   : QString();
    };
    QTextEdit* console = form.Console(TConsole::Private);
    QWidget* page = console->parentWidget();
    FPanel = new TTransfersPanel(std::move(texts), page);
    page->layout()->addWidget(FPanel);
    connect(FPanel, &TTransfersPanel::AcceptClicked, this, [this](TTransferId id) { Accept(id); });
    connect(FPanel, &TTransfersPanel::DeclineClicked, this, &TTransferCommands::Decline);
    connect(FPanel, &TTransfersPanel::CancelClicked, this, &TTransferCommands::Cancel);
    connect(FPanel, &TTransfersPanel::FolderClicked, this, &TTransferCommands::OpenFolderOf);
    connect(FPanel, &TTransfersPanel::ClearClicked, this, &TTransferCommands::ClearFinished);
    // The Private page takes dropped files: its console (a read-only text view would refuse them) and the
    // panel under it.
    for (QWidget* target : {console->viewport(), static_cast<QWidget*>(FPanel)}) {
        target->setAcceptDrops(true);
        // A text edit gets its drag events on the viewport, so a filter on the edit itself would
        // miss them.
        target->installEventFilter(this);
    }
    // A cancelled dialog gives an empty list, which SendFilesTo takes as nothing to offer.
    ChooseFiles = [this](const QString& title) { return QFileDialog::getOpenFileNames(&FForm, title); };
    // No is the default button, so a stray Enter does not accept a large file.
    ConfirmLarge = [this](const QString& question) {
        return QMessageBox::question(&FForm, QStringLiteral("Murmex Chat"), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    OpenFolder = [](const QUrl& folder) { QDesktopServices::openUrl(folder); };
}

// The hooks capture this object, so they must be emptied before it goes.
TTransferCommands::~TTransferCommands() {
    Unbind();
}

QString TTransferCommands::Text(int number) const {
    return FText ? FText(number) : QString();
}

// The session knows contacts by the bytes of its code page, the window by Unicode text; nicks
// cross over here and in FromAnsi. The UTF-8 branch only serves while no session is bound.
std::string TTransferCommands::ToAnsi(const QString& nick) const {
    return FSession != nullptr ? FSession->CodePage().ToAnsi(nick.toStdU16String()) : nick.toStdString();
}

QString TTransferCommands::FromAnsi(const std::string& nick) const {
    return FSession != nullptr ? QString::fromStdU16String(FSession->CodePage().FromAnsi(nick))
                               : QString::fromStdString(nick);
}

// Unbind from an earlier session before binding another, or the earlier one's hooks would go on
// calling this object.
void TTransferCommands::Bind(TChatSession& session, TConsoleWriter& writer) {
    FSession = &session;
    FWriter = &writer;
    TFileTransferHooks& hooks = session.Transfers().Hooks;
    hooks.OfferArrived = [this](const TTransferInfo& info) { ArrivedOffer(info); };
    // The info passed along carries the current state, so these reports share one handler and the
    // extra path or failure argument is not needed.
    hooks.StateChanged = [this](const TTransferInfo& info) { Update(info); };
    hooks.Progress = [this](const TTransferInfo& info) { Update(info); };
    hooks.Done = [this](const TTransferInfo& info, const std::string&) { Update(info); };
    hooks.Failed = [this](const TTransferInfo& info, TTransferFailure) { Update(info); };
    hooks.Expired = [this](const TTransferInfo& info) { Update(info); };
}

// Writes to the session, which must therefore still be alive. A second call returns at once, so
// the destructor may follow an explicit Unbind.
void TTransferCommands::Unbind() {
    if (FSession == nullptr)
        return;
    // The session outlives the window: nothing of its transfers may reach the panel again.
    FSession->Transfers().Hooks = {};
    FSession = nullptr;
    FWriter = nullptr;
}

bool TTransferCommands::CanSendTo(const QString& nick) const {
    return FSession != nullptr && !nick.isEmpty() && FSession->Transfers().CanReceiveFiles(ToAnsi(nick));
}

void TTransferCommands::SendFilesTo(const QString& nick) {
    if (FSession == nullptr || nick.isEmpty())
        return;
    // Asked before the dialog opens, so that nobody picks files for a contact who cannot take
    // them.
    if (!CanSendTo(nick)) {
        Refused(nick, {TTransferFailure::NotOurs, 0, {}}, {});
        return;
    }
    const QStringList paths = ChooseFiles ? ChooseFiles(Filled(Text(kTextSendFilesTo), nick)) : QStringList();
    if (!paths.isEmpty())
        OfferFiles(nick, paths);
}

QString TTransferCommands::AddressedContact() const {
    return QString::fromStdU16String(RecipientOf(FForm.Editor()->EditText().toStdU16String()));
}

void TTransferCommands::SendFileToAddressed() {
    const QString nick = AddressedContact();
    if (nick.isEmpty()) {
        FForm.ShowPrivateHint(Text(kTextSendFileNoContact));
        return;
    }
    SendFilesTo(nick);
}

// The offer succeeds or is refused as a whole: after a refusal no file gets a row, and the caller
// gets false.
bool TTransferCommands::OfferFiles(const QString& nick, const QStringList& paths) {
    if (FSession == nullptr || paths.isEmpty())
        return false;
    std::vector<std::string> files;
    files.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths)
        files.push_back(QFile::encodeName(path).toStdString()); // the bytes the file system names it by
    // The sender chose the files by name: that is the confirmation a file above 1 GiB needs on this side.
    const TOfferResult result = FSession->Transfers().Offer(ToAnsi(nick), files, true);
    if (!result.Ok()) {
        Refused(nick, result, paths);
        return false;
    }
    const QString offeredTo = Filled(Text(kTextFileOfferedTo), nick);
    for (TTransferId id : result.Ids)
        if (const std::optional<TTransferInfo> info = FSession->Transfers().Find(id)) {
            // An id that Find no longer knows gets neither row nor line, but the offer still
            // counts as made.
            FPanel->Show(*info);
            PrivateNotice(offeredTo + u' ' + FileLine(*info));
        }
    return true;
}

void TTransferCommands::Refused(const QString& nick, const TOfferResult& result, const QStringList& paths) {
    QString reason = FSession != nullptr
                         ? QString::fromStdU16String(FSession->Transfers().ReasonText(result.Refusal))
                         : QString();
    // FailedPath is an index into the offered files, which OfferFiles keeps in the order of paths:
    // with two paths and FailedPath 1 the second is named. The range check also covers callers
    // that pass no paths.
    if (result.Refusal == TTransferFailure::Unreadable &&
        result.FailedPath < static_cast<std::size_t>(paths.size()))
        reason += QStringLiteral(": ") + paths[static_cast<qsizetype>(result.FailedPath)];
    const QString line = nick + QStringLiteral(": ") + reason;
    PrivateNotice(line);
    FForm.ShowPrivateHint(line);
}

QStringList TTransferCommands::LocalFiles(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

void TTransferCommands::DropOnContact(const QString& nick, const QList<QUrl>& urls) {
    const QStringList paths = LocalFiles(urls);
    // Tested before the contact is, so a drop without local files ends silently instead of as a
    // refusal.
    if (paths.isEmpty() || nick.isEmpty())
        return;
    if (!CanSendTo(nick)) {
        Refused(nick, {TTransferFailure::NotOurs, 0, {}}, {});
        return;
    }
    OfferFiles(nick, paths);
}

void TTransferCommands::DropOnPrivatePage(const QList<QUrl>& urls) {
    const QStringList paths = LocalFiles(urls);
    if (paths.isEmpty())
        return;
    const QString nick = AddressedContact();
    if (nick.isEmpty()) {
        FForm.ShowPrivateHint(Text(kTextSendFileNoContact));
        return;
    }
    // Passes the URLs on, not the paths, because DropOnContact filters them itself and also checks
    // the contact.
    DropOnContact(nick, urls);
}

bool TTransferCommands::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    // The drag events are drop events too: each is taken only with local files, as a copy.
    auto* drop = static_cast<QDropEvent*>(event);
    // Returning false leaves other drags, such as plain text, to the widget's own handling.
    if (!CarriesLocalFiles(drop->mimeData()))
        return false;
    // Set to copy before accepting, since after a move the drag's source may delete the originals.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // Enter and move are only accepted, without which Qt would deliver no drop; the files are
    // offered once, on the drop itself.
    if (type == QEvent::Drop)
        DropOnPrivatePage(drop->mimeData()->urls());
    return true;
}

bool TTransferCommands::Accept(TTransferId id) {
    if (FSession == nullptr)
        return false;
    IFileTransfers& transfers = FSession->Transfers();
    const std::optional<TTransferInfo> info = transfers.Find(id);
    // A click may come after the offer has expired or been answered, so the state is read afresh
    // from the session.
    if (!info || info->Direction != TTransferDirection::Incoming || info->State != TTransferState::Offered)
        return false;
    // Without a ConfirmLarge callback a large file counts as not confirmed, and the offer stays
    // open.
    if (info->Large &&
        !(ConfirmLarge && ConfirmLarge(Filled(Text(kTextConfirmLargeFile), ByteSizeText(info->Size)))))
        return false;
    // The question runs its own event loop, so the offer may have changed meanwhile; the session's
    // answer decides. Large doubles as the confirmation, as a large file gets here only after a
    // yes.
    const bool accepted = transfers.Accept(id, info->Large);
    // Refreshed even when the session said no, so the row shows the state that holds now.
    if (const std::optional<TTransferInfo> now = transfers.Find(id))
        Update(*now);
    return accepted;
}

void TTransferCommands::Decline(TTransferId id) {
    if (FSession == nullptr || !FSession->Transfers().Decline(id))
        return;
    // Read again after the change; once an incoming transfer has left Offered, Update also emits
    // OfferSettled.
    if (const std::optional<TTransferInfo> now = FSession->Transfers().Find(id))
        Update(*now);
}

void TTransferCommands::Cancel(TTransferId id) {
    if (FSession == nullptr || !FSession->Transfers().Cancel(id))
        return;
    if (const std::optional<TTransferInfo> now = FSession->Transfers().Find(id))
        Update(*now);
}

void TTransferCommands::ClearFinished() {
    if (FSession == nullptr)
        return;
    for (const TTransferInfo& info : FSession->Transfers().List())
        if (info.Finished() && FSession->Transfers().Forget(info.Id))
            FPanel->Remove(info.Id);
}

void TTransferCommands::OpenFolderOf(const QString& path) {
    if (path.isEmpty() || !OpenFolder)
        return;
    // For /home/u/in/a.pdf this opens /home/u/in. The path is only cut as text, so the file itself
    // may be gone.
    OpenFolder(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void TTransferCommands::ApplyTexts() {
    FPanel->ApplyTexts();
}

QString TTransferCommands::FileLine(const TTransferInfo& info) {
    // The name is read as UTF-8, unlike nicks, which go through the session's code page.
    return QString::fromStdString(info.Name) + QStringLiteral(" (") + ByteSizeText(info.Size) + u')';
}

void TTransferCommands::PrivateNotice(const QString& text) {
    auto* console = qobject_cast<TRichConsole*>(FForm.Console(TConsole::Private));
    // Without a bound writer the line is dropped.
    if (console != nullptr && FWriter != nullptr)
        FWriter->AddNoticeLine(*console, true, FWriter->AutoScroll(), text);
}

void TTransferCommands::ArrivedOffer(const TTransferInfo& info) {
    FPanel->Show(info);
    const QString from = Filled(Text(kTextFileOfferFrom), FromAnsi(info.Nick));
    PrivateNotice(from + u' ' + FileLine(info));
    if (FPrivateNews)
        FPrivateNews();
    // Emitted last, when the row and the console line are already in place.
    emit OfferArrived(info.Id, from, FileLine(info));
}

void TTransferCommands::Update(const TTransferInfo& info) {
    FPanel->Show(info);
    // Emitted at every report once an incoming transfer has left Offered, progress included, so
    // receivers must accept repeats for one id.
    if (info.Direction == TTransferDirection::Incoming && info.State != TTransferState::Offered)
        emit OfferSettled(info.Id);
}

} // namespace murmex
