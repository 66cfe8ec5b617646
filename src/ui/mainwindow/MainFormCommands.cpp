// The main window's commands: edit commands and their enabling, font commands, contact list commands,
// Show My Nic and the missing-recipient hint.
#include "ui/console/ConsoleActions.h"
#include "ui/mainwindow/ChatTabs.h"
#include "ui/mainwindow/CodePageMarker.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MessageEditor.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "platform/AnsiCodec.h"
#include "platform/Timer.h"
#include "platform/Utf8.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <string>

namespace murmex {

void TMainForm::ConnectCommands() {
    auto bind = [this](QAction* action, void (TMainForm::*command)()) {
        connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
    };
    auto hook = [this](QAction* action, std::function<void()> TMainForm::*handler) {
        connect(action, &QAction::triggered, this, [this, handler] {
            if (this->*handler)
                (this->*handler)();
        });
    };
    hook(miNewUser, &TMainForm::OnChangeUser);
    hook(miSaveSession, &TMainForm::OnSaveSession);
    hook(mipSaveSession, &TMainForm::OnSaveSession);
    hook(miOpenHistory, &TMainForm::OnOpenHistory);
    hook(miUpdateClients, &TMainForm::OnUpdateClients);
    hook(mipUpdateList, &TMainForm::OnUpdateClients);
    hook(miPreferences, &TMainForm::OnPreferences);
    connect(miExit, &QAction::triggered, this, &QWidget::close);
    bind(miCut, &TMainForm::miCutClick);
    bind(miCopy, &TMainForm::miCopyClick);
    bind(miPaste, &TMainForm::miPasteClick);
    bind(miSelectAll, &TMainForm::miSelectAllClick);
    bind(miClearEditor, &TMainForm::miClearEditorClick);
    bind(miClearCurrentPage, &TMainForm::miClearCurrentPageClick);
    bind(miClearAll, &TMainForm::miClearAllClick);
    bind(mipCut, &TMainForm::miCutClick);
    bind(mipCopy, &TMainForm::miCopyClick);
    bind(mipPaste, &TMainForm::miPasteClick);
    bind(mipSelectAll, &TMainForm::miSelectAllClick);
    bind(mipClearWindow, &TMainForm::mipClearWindowClick);
    bind(miFontSizeMinus, &TMainForm::miFontSizeMinusClick);
    bind(miFontSizePlus, &TMainForm::miFontSizePlusClick);
    bind(miFont, &TMainForm::miFontClick);
    bind(miShowNic, &TMainForm::miShowNicClick);
    bind(miSortByGender, &TMainForm::miSortByGenderClick);
    bind(miSortByNic, &TMainForm::miSortByNicClick);
    bind(mipSortByGender, &TMainForm::miSortByGenderClick);
    bind(mipSortByNic, &TMainForm::miSortByNicClick);
    bind(mipIgnore, &TMainForm::mipIgnoreClick);
    hook(miMurmexChatOnTheWeb, &TMainForm::OnWebPage);
    hook(miCheckForUpdates, &TMainForm::OnCheckForUpdates);
    hook(miAbout, &TMainForm::OnAbout);
    connect(btFontSizeMinus, &QToolButton::clicked, this, &TMainForm::miFontSizeMinusClick);
    connect(btFontSizePlus, &QToolButton::clicked, this, &TMainForm::miFontSizePlusClick);
    connect(btFont, &QToolButton::clicked, this, &TMainForm::miFontClick);
    connect(btPreferences, &QToolButton::clicked, miPreferences, &QAction::trigger);
    connect(sbUnhideCL, &QToolButton::clicked, this, &TMainForm::sbUnhideCLClick);
    connect(SplitterH, &QSplitter::splitterMoved, this, [this] { SplitterHMoved(); });
    connect(SplitterV, &QSplitter::splitterMoved, this, [this] { DoAdjustLayout(); });
    connect(PopupMenuEditors, &QMenu::aboutToShow, this, &TMainForm::UpdateEditCommands);
    connect(PopupMenuClients, &QMenu::aboutToShow, this, &TMainForm::PopupMenuClientsPopup);
    connect(miLanguage, &QMenu::aboutToShow, this, &TMainForm::miLanguageClick);
    connect(miLanguage, &QMenu::triggered, this, &TMainForm::OnLanguageSelect);

    for (QTextEdit* edit : {static_cast<QTextEdit*>(edMsg), edGeneral, edPrivate}) {
        connect(edit, &QTextEdit::selectionChanged, this, &TMainForm::UpdateEditCommands);
        connect(edit, &QWidget::customContextMenuRequested, this,
                [this, edit](const QPoint& pos) { ShowEditorsPopup(edit, edit->mapToGlobal(pos)); });
    }
    connect(edMsg, &QTextEdit::textChanged, this, &TMainForm::UpdateEditCommands);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == edMsg || now == edGeneral || now == edPrivate)
            UpdateEditCommands();
    });

    lvClients->OnNickClick = [this](const QString& nick) {
        TChatTabs::InsertRecipient(*edMsg, nick);
        FocusEditor();
    };
    lvClients->OnNickQuoteClick = [this](const QString& nick) {
        TChatTabs::InsertQuotedNick(*edMsg, nick);
        FocusEditor();
    };
    lvClients->OnPopup = [this](const QPoint& globalPos) { PopupMenuClients->popup(globalPos); };

    for (QTextEdit* console : {edGeneral, edPrivate})
        if (auto* rich = qobject_cast<TRichConsole*>(console))
            connect(rich, &TRichConsole::LinkClicked, this, &TMainForm::ConsoleLinkClicked);
}

void TMainForm::ConsoleLinkClicked(const QString& linkText, const QString& url, Qt::MouseButton button,
                                   Qt::KeyboardModifiers modifiers) {
    TConsoleClickTargets targets;
    targets.IsContact = [this](const QString& nick) {
        bool ignored = false;
        return OnFindContact && OnFindContact(nick, ignored);
    };
    targets.InsertRecipient = [this](const QString& nick) { TChatTabs::InsertRecipient(*edMsg, nick); };
    targets.InsertQuotedNick = [this](const QString& nick) { TChatTabs::InsertQuotedNick(*edMsg, nick); };
    targets.FocusEditor = [this] { FocusEditor(); };
    ConsoleURLClick(linkText, url, button, modifiers, targets);
}

void TMainForm::FocusEditor() {
    edMsg->setFocus(Qt::OtherFocusReason);
}

void TMainForm::ShowEditorsPopup(QTextEdit*, const QPoint& globalPos) {
    PopupMenuEditors->popup(globalPos);
}

void TMainForm::UpdateEditCommands() {
    miSelectAll->setEnabled(false);
    miCut->setEnabled(false);
    miCopy->setEnabled(false);
    miPaste->setEnabled(false);
    FCurrentEditor = nullptr;
    for (QTextEdit* edit : {static_cast<QTextEdit*>(edMsg), edGeneral, edPrivate})
        if (FCurrentEditor == nullptr && edit->hasFocus())
            FCurrentEditor = edit;
    if (FCurrentEditor == nullptr) {
        FCurrentEditor = edMsg;
    } else {
        if (FCurrentEditor->textCursor().hasSelection()) {
            miCopy->setEnabled(true);
            miCut->setEnabled(edMsg->hasFocus());
        }
        if (FCurrentEditor == edMsg) {
            const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
            miPaste->setEnabled(clip != nullptr && clip->hasText() && !clip->text().isEmpty());
        }
        if (!FCurrentEditor->document()->isEmpty())
            miSelectAll->setEnabled(true);
    }
    mipCut->setEnabled(miCut->isEnabled());
    mipCopy->setEnabled(miCopy->isEnabled());
    mipPaste->setEnabled(miPaste->isEnabled());
    mipSelectAll->setEnabled(miSelectAll->isEnabled());
}

void TMainForm::miCutClick() {
    edMsg->cut();
}

void TMainForm::miCopyClick() {
    QTextEdit* edit = FCurrentEditor != nullptr ? FCurrentEditor : edMsg;
    QTextCursor cursor = edit->textCursor();
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
    cursor.clearSelection();
    if (!edMsg->hasFocus()) {
        cursor.movePosition(QTextCursor::Start);
        edit->setTextCursor(cursor);
        FocusEditor();
    } else {
        edit->setTextCursor(cursor);
    }
}

void TMainForm::miPasteClick() {
    edMsg->paste();
    UpdateEditCommands();
}

void TMainForm::miSelectAllClick() {
    (FCurrentEditor != nullptr ? FCurrentEditor : edMsg)->selectAll();
    UpdateEditCommands();
}

void TMainForm::miClearEditorClick() {
    edMsg->clear();
    UpdateEditCommands();
}

namespace {
// A console may be in the middle of a batch of lines; its own Clear keeps that whole.
void ClearConsole(QTextEdit* console) {
    if (auto* rich = qobject_cast<TRichConsole*>(console))
        rich->Clear();
    else
        console->clear();
}
} // namespace

void TMainForm::miClearCurrentPageClick() {
    // Always the Conference console, whichever page is shown: the Private page is cleared only by Clear All.
    ClearConsole(edGeneral);
    FocusEditor();
}

void TMainForm::miClearAllClick() {
    miClearEditorClick();
    miClearCurrentPageClick();
    ClearConsole(edPrivate);
    FocusEditor();
}

void TMainForm::mipClearWindowClick() {
    (FCurrentEditor != nullptr ? FCurrentEditor : edMsg)->clear();
}

void TMainForm::ApplyFontToRichEdit(QTextEdit* edit, const QFont& font) {
    if (edit != edMsg) { // a console keeps its nick links underlined and its view where it was
        murmex::ApplyFontToRichEdit(*edit, font, edMsg->FontQColor());
        return;
    }
    // Every character takes the font but keeps its colour, so coloured lines stay coloured.
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    QTextCursor all(edit->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
    edit->document()->setDefaultFont(font);
    edit->setFont(font);
    edit->setCurrentFont(font);
}

void TMainForm::ApplyFontSizeToRichEdit(QTextEdit* edit, int size) {
    if (edit != edMsg) {
        murmex::ApplyFontSizeToRichEdit(*edit, size);
        return;
    }
    QTextCharFormat format;
    format.setFontPointSize(size);
    QTextCursor all(edit->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
    QFont font = edit->document()->defaultFont();
    font.setPointSize(size);
    edit->document()->setDefaultFont(font);
    edit->setFontPointSize(size);
}

void TMainForm::miFontSizePlusClick() {
    StepFontSize(+1);
}

void TMainForm::miFontSizeMinusClick() {
    StepFontSize(-1);
}

void TMainForm::StepFontSize(int step) {
    QFont font = edMsg->font();
    // A point size never reaches zero, whatever the starting size.
    font.setPointSize(std::max(1, font.pointSize() + step));
    ApplyFontToRichEdit(edMsg, font);
    // The step just taken can be undone; the same step again only while the size is inside its bounds.
    const bool canShrink = step > 0 || font.pointSize() > kMinFontSize;
    const bool canGrow = step < 0 || font.pointSize() < kMaxFontSize;
    btFontSizeMinus->setEnabled(canShrink);
    miFontSizeMinus->setEnabled(canShrink);
    btFontSizePlus->setEnabled(canGrow);
    miFontSizePlus->setEnabled(canGrow);
    ApplyFontSizeToRichEdit(edGeneral, font.pointSize());
    ApplyFontSizeToRichEdit(edPrivate, font.pointSize());
    StoreFontSettings();
    UpdateEditorMinHeight();
}

void TMainForm::miFontClick() {
    bool accepted = false;
    const QFont chosen = QFontDialog::getFont(&accepted, edMsg->font(), this);
    if (accepted)
        ApplyChosenFont(chosen);
}

void TMainForm::ApplyChosenFont(const QFont& chosen) {
    QFont font = chosen;
    // The dialog cannot be told to offer only 7..20 points, so whatever it returns is brought into range.
    font.setPointSize(
        std::clamp(font.pointSize() > 0 ? font.pointSize() : kMinFontSize, kMinFontSize, kMaxFontSize));
    font.setStrikeOut(false); // no effects but underline
    FFontCharset = WindowsCharsetOfCodePage(Codec().CodePage());
    for (QTextEdit* edit : {static_cast<QTextEdit*>(edMsg), edGeneral, edPrivate})
        ApplyFontToRichEdit(edit, font);
    StoreFontSettings();
    UpdateEditorMinHeight();
    const bool canGrow = font.pointSize() < kMaxFontSize;
    const bool canShrink = font.pointSize() > kMinFontSize;
    miFontSizePlus->setEnabled(canGrow);
    btFontSizePlus->setEnabled(canGrow);
    miFontSizeMinus->setEnabled(canShrink);
    btFontSizeMinus->setEnabled(canShrink);
}

void TMainForm::SetEditorColor(const QColor& color) {
    edMsg->SetFontColor(color);
}

QColor TMainForm::EditorColor() const {
    return edMsg->FontQColor();
}

void TMainForm::StoreFontSettings() {
    if (OnStoreFont)
        OnStoreFont(edMsg->font(), edMsg->FontQColor());
}

void TMainForm::miShowNicClick() {
    miShowNic->setChecked(miShowNic->isChecked()); // the action has already toggled itself
    if (SetShowNicSetting)
        SetShowNicSetting(miShowNic->isChecked());
    ShowNicInStatusBar();
}

void TMainForm::ShowNicInStatusBar() {
    const bool show = ShowNicSetting ? ShowNicSetting() : miShowNic->isChecked();
    SetStatusText(spNick, show && UserName ? UserName() : QString());
}

void TMainForm::miSortByGenderClick() {
    miSortByGender->setChecked(true);
    if (OnSortByGender)
        OnSortByGender();
    FocusEditor();
}

void TMainForm::miSortByNicClick() {
    miSortByNic->setChecked(true);
    if (OnSortByNick)
        OnSortByNick();
    FocusEditor();
}

void TMainForm::PopupMenuClientsPopup() {
    mipIgnore->setChecked(false);
    mipIgnore->setEnabled(false);
    mipSortByGender->setChecked(miSortByGender->isChecked());
    mipSortByNic->setChecked(miSortByNic->isChecked());
    FHasPopupContact = false;
    FPopupContact.clear();
    const QString nick = lvClients->FocusedNick();
    bool ignored = false;
    if (!nick.isEmpty() && OnFindContact && OnFindContact(nick, ignored)) {
        mipIgnore->setEnabled(true);
        mipIgnore->setChecked(ignored);
        FPopupContact = nick;
        FHasPopupContact = true;
    }
}

void TMainForm::mipIgnoreClick() {
    // A checkable action has flipped itself when triggered; the rule works from the mark it had.
    const bool wasChecked = !mipIgnore->isChecked();
    mipIgnore->setChecked(wasChecked);
    if (!FHasPopupContact || !OnSetIgnored)
        return;
    if (OnSetIgnored(FPopupContact, !wasChecked)) {
        mipIgnore->setChecked(!wasChecked);
        FocusEditor();
    }
}

namespace {

// A hint over the editor, in the tooltip's colours, replacing the one shown before.
void ShowEditorHint(QWidget* owner, QLabel*& hint, const char* name, const QString& text,
                    const TEditorAnchor& anchor) {
    delete hint;
    hint = new QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint);
    hint->setObjectName(QLatin1String(name));
    hint->setTextFormat(Qt::PlainText);
    hint->setText(text);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::ToolTipText);
    hint->setBackgroundRole(QPalette::ToolTipBase);
    hint->setAutoFillBackground(true);
    hint->setMargin(3);
    hint->setMaximumWidth(std::max(anchor.Width, 40));
    hint->adjustSize();
    hint->move(anchor.Right - hint->width(), anchor.Top - hint->height());
    hint->show();
}

} // namespace

void TMainForm::ShowPrivateHint(const QString& text) {
    ShowEditorHint(this, FPrivateHint, "PrivateHint", text, edMsg->HintAnchor());
    if (FPrivateHintTimer) {
        FPrivateHintTimer->SetEnabled(false);
        FPrivateHintTimer->SetEnabled(true);
    }
}

bool TMainForm::CodePageLossConfirmed() {
    const QString text = edMsg->EditText();
    const TAnsiCodec& codec = FCodePageMarker->Codec();
    const bool carried =
        std::all_of(text.cbegin(), text.cend(), [&codec](QChar c) { return codec.Carries(c.unicode()); });
    // Asked once for a text: the send key again, with nothing else between, sends it as it stands.
    if (carried || (CodePageHintVisible() && text == FCodePageHintText)) {
        CancelCodePageHint();
        return true;
    }
    FCodePageHintText = text;
    const std::u16string hint = FormatLangTextOrRaw(Text(kTextCodePageLoss).toStdU16String(),
                                                    Utf8ToUtf16(std::to_string(codec.CodePage())));
    ShowEditorHint(this, FCodePageHint, "CodePageHint", QString::fromStdU16String(hint), edMsg->HintAnchor());
    return false;
}

void TMainForm::CancelCodePageHint() {
    if (FCodePageHint != nullptr)
        FCodePageHint->hide();
}

bool TMainForm::CodePageHintVisible() const {
    return FCodePageHint != nullptr && FCodePageHint->isVisible();
}

void TMainForm::PrivateHintTimerTimer() {
    if (FPrivateHintTimer)
        FPrivateHintTimer->SetEnabled(false);
    if (FPrivateHint != nullptr)
        FPrivateHint->hide();
}

bool TMainForm::PrivateHintVisible() const {
    return FPrivateHint != nullptr && FPrivateHint->isVisible();
}

} // namespace murmex
