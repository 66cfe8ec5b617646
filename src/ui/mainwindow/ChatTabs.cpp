/*
 * Lets two pages, conference and private, share one message editor. On a page change the text,
 * caret and selection are put away for the page left, and those of the page entered are brought
 * back. The editor's key hook calls the send handler of the page in view, while a timer alternates
 * tab icons for messages on the hidden page. The page control and the editor must be set before
 * Init, which skips whichever is null.
 */
#include "ui/mainwindow/ChatTabs.h"

#include "ui/mainwindow/MessageEditor.h"

#include "net/RecipientPrefix.h"

#include <QTabWidget>

namespace murmex {

TChatTabs::TChatTabs(ITimerService& timers, TChatTabsSettings settings)
    : FTimers(timers), FSettings(std::move(settings)) {}

TChatTabs::~TChatTabs() = default;

void TChatTabs::Init() {
    if (FPageControl != nullptr)
        QObject::connect(FPageControl, &QTabWidget::currentChanged, FPageControl, [this] { TabChange(); });
    if (FMsgEdit != nullptr) {
        FMsgEdit->SetKeyDownHook(
            [this](int& key, Qt::KeyboardModifiers shift) { EditorKeyDown(key, shift); });
        FMsgEdit->SetEditText({});
    }
    FTab = {};
    SetTabImage(kConferencePage, -1);
    SetTabImage(kPrivatePage, -1);
    FBlinkTimer = FTimers.CreateTimer();
    FBlinkTimer->SetOnTimer([this] { BlinkTick(); });
    FBlinkTimer->SetInterval(kBlinkInterval);
    FBlinkTimer->SetEnabled(true);
}

void TChatTabs::Swap(TKeptText& leaving, TKeptText& entering) {
    if (FMsgEdit == nullptr)
        return;
    leaving.Text = FMsgEdit->EditText();
    leaving.SelStart = FMsgEdit->SelStart();
    leaving.SelLength = FMsgEdit->SelLength();
    // The order matters: text first, then the caret, then the length, because setting the start
    // empties the selection.
    FMsgEdit->SetEditText(entering.Text);
    FMsgEdit->SetSelStart(entering.SelStart);
    FMsgEdit->SetSelLength(entering.SelLength);
}

void TChatTabs::TabChange() {
    if (FPageControl == nullptr)
        return;
    const int shown = FPageControl->currentIndex() != kConferencePage ? kPrivatePage : kConferencePage;
    // The index has already changed, but the editor still holds the other page's text; 1 - shown
    // finds that page while the page constants are 0 and 1.
    const int hidden = 1 - shown;
    Swap(FTab[static_cast<size_t>(hidden)], FTab[static_cast<size_t>(shown)]);
    FTab[static_cast<size_t>(shown)].Blink = false;
    SetTabImage(shown, -1);
    if (FMsgEdit != nullptr)
        FMsgEdit->setFocus(Qt::OtherFocusReason);
}

void TChatTabs::EditorKeyDown(int& key, Qt::KeyboardModifiers shift) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    bool send = false;
    // Mode 0, also used when no callback is set, sends on Ctrl+Enter, mode 1 on Enter without
    // Ctrl, mode 2 on Ctrl itself; other values never send.
    switch (FSettings.SendKey ? FSettings.SendKey() : 0) {
    case 0:
        send = enter && ctrl;
        break;
    case 1:
        send = enter && !ctrl;
        break;
    case 2:
        send = key == Qt::Key_Control;
        break;
    default:
        break;
    }
    if (!send) {
        const bool modifier = key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
                              key == Qt::Key_Meta || key == Qt::Key_AltGr;
        if (!modifier && OnOtherKey)
            OnOtherKey();
        return;
    }
    const bool conference = FPageControl == nullptr || FPageControl->currentIndex() == kConferencePage;
    const auto& handler = conference ? OnConferenceSend : OnPrivateSend;
    if (handler)
        handler();
    // Zero consumes the key, so the Enter that sends does not also break the line, even with no
    // handler set.
    key = 0;
}

void TChatTabs::StartBlink(int page) {
    if (FPageControl != nullptr && FPageControl->currentIndex() == page)
        return;
    if (OnHiddenPageMessage)
        OnHiddenPageMessage(page);
    if (!FSettings.BlinkOnMessage || !FSettings.BlinkOnMessage())
        return;
    auto& tab = FTab[static_cast<size_t>(page)];
    tab.Blink = true;
    // Two icon changes make one blink. A count of 0 never runs down, so the tab blinks until its
    // page is shown.
    tab.BlinksLeft = (FSettings.BlinkTabCount ? FSettings.BlinkTabCount() : 0) * 2;
}

void TChatTabs::NewConferenceMessage() {
    StartBlink(kConferencePage);
}
void TChatTabs::NewPrivateMessage() {
    StartBlink(kPrivatePage);
}

// With a count of 1, BlinksLeft starts at 2: the first tick shows image 0 uncounted, the second
// image 1, the third image 0 and stops, the fourth removes the icon.
void TChatTabs::BlinkTick() {
    for (int page : {kConferencePage, kPrivatePage}) {
        auto& tab = FTab[static_cast<size_t>(page)];
        const int image = FTabImage[static_cast<size_t>(page)];
        if (tab.Blink) {
            if (image == -1) {
                SetTabImage(page, 0);
            } else {
                SetTabImage(page, 1 - image);
                if (tab.BlinksLeft > 0 && --tab.BlinksLeft == 0)
                    tab.Blink = false;
            }
        } else if (image != -1) {
            SetTabImage(page, -1);
        }
    }
}

void TChatTabs::SetTabImage(int page, int image) {
    // Recorded even when there is no such tab, because BlinkTick steps from this value.
    FTabImage[static_cast<size_t>(page)] = image;
    if (FPageControl == nullptr || page >= FPageControl->count())
        return;
    FPageControl->setTabIcon(page, image < 0 ? QIcon() : FBlinkImages[static_cast<size_t>(image)]);
}

void TChatTabs::InsertRecipient(TMessageEditor& editor, const QString& nick) {
    int caret = editor.SelStart();
    int selLength = editor.SelLength();
    const QString old = editor.EditText();
    const TRecipientSplit split = SplitRecipient(old.toStdU16String());
    const int prefix = static_cast<int>(nick.size()) + 2;
    QString text;
    if (!split.Recipient.empty()) {
        text = nick + QStringLiteral(": ") + old.mid(static_cast<qsizetype>(split.BodyStart));
        // Shifts the caret with the body. If "Ann: hi" splits at 5 and the nick is Robert, the
        // text grows by 3: caret 6 becomes 9, still after the h; caret 2 becomes 5, inside the new
        // prefix, and moves to 8 without a selection.
        caret += static_cast<int>(text.size() - old.size());
        if (caret <= prefix) {
            caret = prefix;
            selLength = 0;
        }
    } else {
        text = nick + QStringLiteral(": ") + old;
        caret += prefix;
    }
    editor.SetEditText(text);
    editor.SetSelStart(caret);
    editor.SetSelLength(selLength);
}

void TChatTabs::InsertQuotedNick(TMessageEditor& editor, const QString& nick) {
    const QString quoted = u'"' + nick + u'"';
    if (editor.SelLength() == 0)
        InsertAtCaret(editor, quoted);
    else
        ReplaceSelection(editor, quoted);
}

void TChatTabs::InsertAtCaret(TMessageEditor& editor, const QString& text) {
    QTextCursor cursor = editor.textCursor();
    cursor.clearSelection();
    cursor.insertText(text);
    editor.setTextCursor(cursor);
}

void TChatTabs::ReplaceSelection(TMessageEditor& editor, const QString& text) {
    QTextCursor cursor = editor.textCursor();
    // insertText deletes the cursor's selection before it inserts, so the new text takes its
    // place.
    cursor.insertText(text);
    editor.setTextCursor(cursor);
}

} // namespace murmex
