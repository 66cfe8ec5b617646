// The main window's commands wired to its actions and buttons, and its own: the contact list's commands,
// Show My Nic, the change of user, the history, and the hints over the editor.
#include "ui/console/ConsoleActions.h"
#include "ui/mainwindow/ChatTabs.h"
#include "ui/mainwindow/CodePageMarker.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/EditCommands.h"
#include "ui/mainwindow/FontCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/mainwindow/TransferCommands.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "net/ChatDatagram.h"
#include "net/RecipientPrefix.h"
#include "platform/AnsiCodec.h"
#include "platform/Timer.h"
#include "platform/Utf8.h"
#include "session/ChatSession.h"
#include "ui/dialogs/HistoryFileDialog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <string>

namespace murmex {

// Run this once, after the command objects and menus exist: the connections are not unique, so a
// second run would make one click execute its command twice.
void TMainForm::ConnectCommands() {
    // The inner lambda drops the checked flag that triggered() carries, so slots without
    // parameters fit. With target as the context object, Qt breaks the connection when the target
    // is destroyed.
    const auto command = [this](const char16_t* name, auto* target, auto slot) {
        connect(Action(name), &QAction::triggered, target, [target, slot] { (target->*slot)(); });
    };
    TEditCommands* edit = FEditCommands.get();
    TFontCommands* fonts = FFontCommands.get();
    command(u"miNewUser", this, &TMainForm::miNewUserClick);
    command(u"miSaveSession", this, &TMainForm::miSaveSessionClick);
    command(u"mipSaveSession", this, &TMainForm::miSaveSessionClick);
    command(u"miOpenHistory", this, &TMainForm::miOpenHistoryClick);
    command(u"miUpdateClients", this, &TMainForm::miUpdateClientsClick);
    command(u"mipUpdateList", this, &TMainForm::miUpdateClientsClick);
    // Leaving by the menu goes through close(), so the window's close event handling applies as it
    // does for the title bar button.
    connect(Action(u"miExit"), &QAction::triggered, this, &QWidget::close);
    command(u"miCut", edit, &TEditCommands::Cut);
    command(u"miCopy", edit, &TEditCommands::Copy);
    command(u"miPaste", edit, &TEditCommands::Paste);
    command(u"miSelectAll", edit, &TEditCommands::SelectAll);
    command(u"miClearEditor", edit, &TEditCommands::ClearEditor);
    command(u"miClearCurrentPage", edit, &TEditCommands::ClearConference);
    command(u"miClearAll", edit, &TEditCommands::ClearAll);
    command(u"mipCut", edit, &TEditCommands::Cut);
    command(u"mipCopy", edit, &TEditCommands::Copy);
    command(u"mipPaste", edit, &TEditCommands::Paste);
    command(u"mipSelectAll", edit, &TEditCommands::SelectAll);
    command(u"mipClearWindow", edit, &TEditCommands::ClearCurrent);
    command(u"miFontSizeMinus", fonts, &TFontCommands::Smaller);
    command(u"miFontSizePlus", fonts, &TFontCommands::Larger);
    command(u"miFont", fonts, &TFontCommands::ChooseFont);
    connect(fonts, &TFontCommands::FontChanged, this, &TMainForm::UpdateEditorMinHeight);
    command(u"miShowNic", this, &TMainForm::miShowNicClick);
    command(u"miSortByGender", this, &TMainForm::miSortByGenderClick);
    command(u"miSortByNic", this, &TMainForm::miSortByNicClick);
    command(u"mipSortByGender", this, &TMainForm::miSortByGenderClick);
    command(u"mipSortByNic", this, &TMainForm::miSortByNicClick);
    command(u"mipIgnore", this, &TMainForm::mipIgnoreClick);
    command(u"mipSendFile", this, &TMainForm::mipSendFileClick);
    command(u"miSendFile", FTransfers, &TTransferCommands::SendFileToAddressed);
    // A toolbar button is its menu twin: it runs the twin's command and is enabled with it.
    const std::pair<QToolButton*, const char16_t*> buttons[] = {{FUi.btFontSizeMinus, u"miFontSizeMinus"},
                                                                {FUi.btFontSizePlus, u"miFontSizePlus"},
                                                                {FUi.btFont, u"miFont"},
                                                                {FUi.btPreferences, u"miPreferences"}};
    for (const auto& [button, name] : buttons) {
        QAction* twin = Action(name);
        // enabledChanged reports only later changes, so the present state has to be copied once by
        // hand.
        button->setEnabled(twin->isEnabled());
        connect(button, &QToolButton::clicked, twin, &QAction::trigger);
        connect(twin, &QAction::enabledChanged, button, &QWidget::setEnabled);
    }
    connect(FUi.sbUnhideCL, &QToolButton::clicked, this, &TMainForm::sbUnhideCLClick);
    connect(FUi.SplitterH, &QSplitter::splitterMoved, this, [this] { SplitterHMoved(); });
    connect(FUi.SplitterV, &QSplitter::splitterMoved, this, [this] { DoAdjustLayout(); });
    // aboutToShow comes before the menu is drawn, so the marks and enabled states are brought up
    // to date for each opening.
    connect(Menu(u"PopupMenuEditors"), &QMenu::aboutToShow, edit, &TEditCommands::Update);
    connect(Menu(u"PopupMenuClients"), &QMenu::aboutToShow, this, &TMainForm::PopupMenuClientsPopup);
    connect(Menu(u"miLanguage"), &QMenu::aboutToShow, this, &TMainForm::miLanguageClick);
    // One connection on the menu serves every language item, so the items that miLanguageClick()
    // deletes and adds anew need none of their own.
    connect(Menu(u"miLanguage"), &QMenu::triggered, this, &TMainForm::OnLanguageSelect);

    // The cast gives the braced list a single element type, as edMsg is of a class derived from
    // QTextEdit.
    for (QTextEdit* editor : {static_cast<QTextEdit*>(FUi.edMsg), FUi.edGeneral, FUi.edPrivate})
        connect(editor, &QWidget::customContextMenuRequested, this,
                [this, editor](const QPoint& pos) { ShowEditorsPopup(editor->mapToGlobal(pos)); });

    FUi.lvClients->OnNickClick = [this](const QString& nick) {
        TChatTabs::InsertRecipient(*FUi.edMsg, nick);
        FocusEditor();
    };
    FUi.lvClients->OnNickQuoteClick = [this](const QString& nick) {
        TChatTabs::InsertQuotedNick(*FUi.edMsg, nick);
        FocusEditor();
    };
    // popup() fires aboutToShow, so PopupMenuClientsPopup() has set FPopupContact and the items
    // before the menu appears.
    FUi.lvClients->OnPopup = [this](const QPoint& globalPos) { Menu(u"PopupMenuClients")->popup(globalPos); };
    FUi.lvClients->OnFilesDropped = [this](const QString& nick, const QList<QUrl>& urls) {
        FTransfers->DropOnContact(nick, urls);
    };

    for (QTextEdit* console : {FUi.edGeneral, FUi.edPrivate})
        if (auto* rich = qobject_cast<TRichConsole*>(console))
            connect(rich, &TRichConsole::LinkClicked, this, &TMainForm::ConsoleLinkClicked);
}

// Hands the click to ConsoleURLClick() with the few window actions it may need, so the rules for
// links stay independent of this form.
void TMainForm::ConsoleLinkClicked(const QString& linkText, const QString& url, Qt::MouseButton button,
                                   Qt::KeyboardModifiers modifiers) {
    TConsoleClickTargets targets;
    targets.IsContact = [this](const QString& nick) {
        // FindContact() insists on this output, but only the existence of the contact matters
        // here.
        bool ignored = false;
        return FindContact(nick, ignored);
    };
    targets.InsertRecipient = [this](const QString& nick) { TChatTabs::InsertRecipient(*FUi.edMsg, nick); };
    targets.InsertQuotedNick = [this](const QString& nick) { TChatTabs::InsertQuotedNick(*FUi.edMsg, nick); };
    targets.FocusEditor = [this] { FocusEditor(); };
    ConsoleURLClick(linkText, url, button, modifiers, targets);
}

void TMainForm::FocusEditor() {
    FUi.edMsg->setFocus(Qt::OtherFocusReason);
}

void TMainForm::ShowEditorsPopup(const QPoint& globalPos) {
    Menu(u"PopupMenuEditors")->popup(globalPos);
}

QString TMainForm::UserNick() const {
    return FParts.Session != nullptr ? QString::fromStdU16String(FParts.Session->Settings().Nick.UserName())
                                     : QString();
}

// Contacts are looked up by the nick's bytes in the session's code page, hence the conversion
// first. The ignored flag is written only when a contact is found, so callers must give it a
// starting value.
bool TMainForm::FindContact(const QString& nick, bool& ignored) const {
    if (FParts.Session == nullptr)
        return false;
    const TContact* contact =
        FParts.Session->Engine().Contacts().Find(FParts.Session->CodePage().ToAnsi(nick.toStdU16String()));
    if (contact != nullptr)
        ignored = contact->Ignored;
    return contact != nullptr;
}

void TMainForm::miNewUserClick() {
    if (FParts.Session != nullptr)
        FParts.Session->Engine().ChangeUser();
}

void TMainForm::miOpenHistoryClick() {
    // The texts are passed as a lookup by number, which reads the window's current language at the
    // moment a text is asked for.
    if (FParts.Session != nullptr)
        OpenHistoryFile(FParts.Session->History(), this,
                        [this](int number) { return Text(number).toStdU16String(); });
}

void TMainForm::miUpdateClientsClick() {
    if (FParts.Session != nullptr)
        FParts.Session->Engine().RefreshContacts();
}

void TMainForm::miShowNicClick() {
    QAction* item = Action(u"miShowNic");
    item->setChecked(item->isChecked()); // the action has already toggled itself
    // Stored before the panel is refreshed, because ShowNicInStatusBar() reads the setting and not
    // the menu mark while there is a session.
    if (FParts.Session != nullptr)
        FParts.Session->Settings().Nick.ShowNicAtStatusbar.Set(item->isChecked());
    ShowNicInStatusBar();
}

void TMainForm::ShowNicInStatusBar() {
    // With a session the setting decides, without one the menu mark. In the second case UserNick()
    // is empty, so the panel stays blank either way.
    const bool show = FParts.Session != nullptr ? FParts.Session->Settings().Nick.ShowNicAtStatusbar()
                                                : Action(u"miShowNic")->isChecked();
    SetStatusText(spNick, show ? UserNick() : QString());
}

void TMainForm::miSortByGenderClick() {
    // The context menu's twin lands here too, so the main menu item is the one that keeps the
    // choice; PopupMenuClientsPopup() copies its mark to the twin at each opening.
    Action(u"miSortByGender")->setChecked(true);
    if (FParts.Session != nullptr)
        FParts.Session->Engine().Contacts().SortByGender();
    FocusEditor();
}

void TMainForm::miSortByNicClick() {
    Action(u"miSortByNic")->setChecked(true);
    if (FParts.Session != nullptr)
        FParts.Session->Engine().Contacts().SortByNick();
    FocusEditor();
}

// Settles the contact the menu is about. The nick is kept in FPopupContact, and the ignore and
// send commands use that rather than the focused row, which may change while the menu is open.
void TMainForm::PopupMenuClientsPopup() {
    QAction* ignore = Action(u"mipIgnore");
    ignore->setChecked(false);
    ignore->setEnabled(false);
    Action(u"mipSortByGender")->setChecked(Action(u"miSortByGender")->isChecked());
    Action(u"mipSortByNic")->setChecked(Action(u"miSortByNic")->isChecked());
    // Cleared before the lookup, so that with no focused nick, or one no longer in the list, the
    // commands find no target left from an earlier opening.
    FPopupContact.clear();
    const QString nick = FUi.lvClients->FocusedNick();
    bool ignored = false;
    if (!nick.isEmpty() && FindContact(nick, ignored)) {
        ignore->setEnabled(true);
        ignore->setChecked(ignored);
        FPopupContact = nick;
    }
    // Only our peers take files; for another contact the item stays grey and its tooltip says why.
    QAction* sendFile = Action(u"mipSendFile");
    const bool canSend = FTransfers->CanSendTo(FPopupContact);
    sendFile->setEnabled(canSend);
    // The reason appears only for a known contact that cannot take files while there is a chat.
    // HasChat() is tested before the session is used for the text.
    sendFile->setToolTip(
        canSend || FPopupContact.isEmpty() || !HasChat()
            ? QString()
            : QString::fromStdU16String(FParts.Session->Transfers().ReasonText(TTransferFailure::NotOurs)));
}

void TMainForm::mipSendFileClick() {
    FTransfers->SendFilesTo(FPopupContact);
}

void TMainForm::mipIgnoreClick() {
    QAction* ignore = Action(u"mipIgnore");
    // A checkable action has flipped itself when triggered; the rule works from the mark it had.
    const bool wasChecked = !ignore->isChecked();
    // The old mark goes back first, so the early return and a refused change both leave it right.
    // For a contact not ignored, Qt has flipped the mark to true, wasChecked is false, the mark
    // returns to false, and SetIgnored() is asked for true; only its success sets the mark again.
    ignore->setChecked(wasChecked);
    if (FPopupContact.isEmpty() || FParts.Session == nullptr)
        return;
    const std::string nick = FParts.Session->CodePage().ToAnsi(FPopupContact.toStdU16String());
    if (FParts.Session->Engine().Contacts().SetIgnored(nick, !wasChecked)) {
        ignore->setChecked(!wasChecked);
        FocusEditor();
    }
}

namespace {

// A hint over the editor, in the tooltip's colours, replacing the one shown before.
void ShowEditorHint(QWidget* owner, QLabel*& hint, const char* name, const QString& text,
                    const TEditorAnchor& anchor) {
    // The pointer is a reference to the form's member, so the member follows the replacement. On
    // the first call it is null, and deleting null does nothing.
    delete hint;
    // A tooltip window is top-level: it may reach beyond the form, and move() below takes screen
    // coordinates, which the anchor has to supply. The form as parent frees the last hint.
    hint = new QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint);
    hint->setObjectName(QLatin1String(name));
    // Keeps characters that look like markup visible as typed; by default a label guesses whether
    // its text is rich.
    hint->setTextFormat(Qt::PlainText);
    hint->setText(text);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::ToolTipText);
    hint->setBackgroundRole(QPalette::ToolTipBase);
    hint->setAutoFillBackground(true);
    hint->setMargin(3);
    // Long text wraps within the anchor's width, but a very narrow editor still leaves 40 pixels:
    // a width of 300 stays 300, one of 10 becomes 40.
    hint->setMaximumWidth(std::max(anchor.Width, 40));
    // The size must be final before the move, which uses it. With Right 500, Top 400 and a hint of
    // 200 by 30, the hint lands at 300, 370: right edges aligned, its bottom on the anchor's top.
    hint->adjustSize();
    hint->move(anchor.Right - hint->width(), anchor.Top - hint->height());
    hint->show();
}

} // namespace

void TMainForm::ShowPrivateHint(const QString& text) {
    ShowEditorHint(this, FPrivateHint, "PrivateHint", text, FUi.edMsg->HintAnchor());
    if (FPrivateHintTimer) {
        // Switched off first so that a timer still running for the previous hint starts its
        // interval over for this one.
        FPrivateHintTimer->SetEnabled(false);
        FPrivateHintTimer->SetEnabled(true);
    }
}

// Returns true when the text may be sent now. Otherwise it shows what would be lost, remembers the
// text and returns false, and the same text sent again while the hint is visible passes. The
// session and FCodePageMarker must exist.
bool TMainForm::CodePageLossConfirmed(bool isPrivate) {
    const QString text = FUi.edMsg->EditText();
    const TAnsiCodec& codec = FCodePageMarker->Codec();
    // Tests each UTF-16 unit by itself, so both halves of a surrogate pair must pass. An empty
    // text counts as carried.
    const bool carried =
        std::all_of(text.cbegin(), text.cend(), [&codec](QChar c) { return codec.Carries(c.unicode()); });
    // Asked once for a text: the send key again, with nothing else between, sends it as it stands.
    // Our peers get every letter on the extension port: only the others would see "?".
    const TContactList& contacts = FParts.Session->Engine().Contacts();
    bool nobodyLoses = false;
    if (isPrivate) {
        // The recipient is read from the text itself and cut to NickCapacity bytes, so a longer
        // typed name is looked up by its cut form. If no contact matches, the user is asked.
        const TContact* recipient =
            contacts.Find(codec.CutToBytes(codec.Encode(RecipientOf(text.toStdU16String())), NickCapacity));
        nobodyLoses = recipient != nullptr && recipient->Ours();
    } else {
        // An empty list has no foreign contacts either, so the first test keeps it from passing as
        // a list of peers: 3 contacts with 0 not ours pass, 0 contacts do not.
        nobodyLoses = contacts.Count() > 0 && contacts.CountNotOurs() == 0;
    }
    // A repeat counts only while the hint is visible and the text is identical; changing one
    // letter asks again.
    if (carried || nobodyLoses || (CodePageHintVisible() && text == FCodePageHintText)) {
        CancelCodePageHint();
        return true;
    }
    FCodePageHintText = text;
    std::u16string hint = FormatLangTextOrRaw(Text(kTextCodePageLoss).toStdU16String(),
                                              Utf8ToUtf16(std::to_string(codec.CodePage())));
    // Tells how many would lose letters when that is only a part: 2 of 5 adds a line with "2 / 5".
    // With 5 of 5, or an empty list, the line is left out.
    if (!isPrivate && contacts.CountNotOurs() < contacts.Count())
        hint += u'\n' + FormatLangTextOrRaw(Text(kTextLossWho).toStdU16String(),
                                            Utf8ToUtf16(std::to_string(contacts.CountNotOurs()) + " / " +
                                                        std::to_string(contacts.Count())));
    // No timer is started for this hint, unlike the private one: it stays until
    // CancelCodePageHint() or a new one, as its visibility is what allows the repeat.
    ShowEditorHint(this, FCodePageHint, "CodePageHint", QString::fromStdU16String(hint),
                   FUi.edMsg->HintAnchor());
    return false;
}

// Hiding also withdraws the consent: FCodePageHintText keeps its value, but
// CodePageLossConfirmed() ignores it once the hint is out of sight.
void TMainForm::CancelCodePageHint() {
    if (FCodePageHint != nullptr)
        FCodePageHint->hide();
}

bool TMainForm::CodePageHintVisible() const {
    return FCodePageHint != nullptr && FCodePageHint->isVisible();
}

void TMainForm::PrivateHintTimerTimer() {
    // Makes the timer fire once for each hint. The label is only hidden here; the next
    // ShowEditorHint() deletes it.
    if (FPrivateHintTimer)
        FPrivateHintTimer->SetEnabled(false);
    if (FPrivateHint != nullptr)
        FPrivateHint->hide();
}

bool TMainForm::PrivateHintVisible() const {
    return FPrivateHint != nullptr && FPrivateHint->isVisible();
}

} // namespace murmex
