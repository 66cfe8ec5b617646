// The chat engine's window hooks and the window's commands bound to the shared objects, and their release
// before the window goes away.
#include "ui/console/ConsoleActions.h"
#include "ui/mainwindow/ChatTabs.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/EditCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/mainwindow/TransferCommands.h"

#include "lang/TextIds.h"
#include "persist/ConfigStore.h"
#include "persist/HistoryLog.h"
#include "platform/Folders.h"
#include "platform/Utf8.h"
#include "session/ChatSession.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>

namespace murmex {

namespace {

QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

// Fills the engine's hook table with lambdas that hold this window and the writer by reference, so
// both must outlive the hooks until UnbindChat() clears them. Session, Writer and FTransfers are
// used unchecked and must be set before the call.
void TMainForm::BindEngineHooks() {
    TChatEngine& engine = FParts.Session->Engine();
    TConsoleWriter& writer = *FParts.Writer;
    // The cast gives null when the control is not a TRichConsole; each hook that uses this lookup
    // then drops its line. The hooks capture the lambda by value, as it is a local of this method.
    auto console = [this](TConsole which) {
        return qobject_cast<TRichConsole*>(which == TConsole::Private ? FUi.edPrivate : FUi.edGeneral);
    };
    TChatHooks& hooks = engine.Hooks;
    hooks.AddChatLine = [&writer, console](const TChatLine& line) {
        if (TRichConsole* target = console(line.Console))
            writer.AddChatLine(*target, line.WithTime, writer.AutoScroll(), line.Color, Q(line.Nick),
                               Q(line.Recipient), Q(line.Text), line.IsPrivate, line.IsOwn);
    };
    hooks.AddNoticeLine = [&writer, console](TConsole which, bool withTime, const std::u16string& text) {
        if (TRichConsole* target = console(which))
            writer.AddNoticeLine(*target, withTime, writer.AutoScroll(), Q(text));
    };
    // With intoView true the line scrolls into sight even if the user has scrolled up: true ||
    // false is true. With it false, the writer's current auto-scroll state decides.
    hooks.AddErrorLine = [&writer, console](TConsole which, const std::u16string& message, int code,
                                            bool intoView) {
        if (TRichConsole* target = console(which))
            writer.AddErrorLine(*target, intoView || writer.AutoScroll(), Q(message), code);
    };
    hooks.NetworkSelfTestFailed = [this, &writer, console](const std::u16string& line,
                                                           const std::u16string& advice) {
        if (TRichConsole* target = console(TConsole::Conference))
            writer.AddProblemLine(*target, true, Q(line));
        FUi.StatusPanels[spLocalIP]->setToolTip(Q(advice));
    };
    // Puts back the plain hint that a failed test replaced. Hint texts are numbered in panel order
    // from kTextHintChatState, so the panel constants and the text ids must keep the same order.
    hooks.NetworkSelfTestPassed = [this] {
        FUi.StatusPanels[spLocalIP]->setToolTip(Text(kTextHintChatState + spLocalIP));
    };
    hooks.NetworkChanged = [this] { ShowLocalAddress(); };
    // The signal goes out even without ChatTabs, so its listeners do not depend on the tabs.
    hooks.NotifyConferenceMessage = [this](const TChatLine& line) {
        if (FParts.ChatTabs)
            FParts.ChatTabs->NewConferenceMessage();
        emit MessageShown(line);
    };
    hooks.NotifyPrivateMessage = [this](const TChatLine& line) {
        if (FParts.ChatTabs)
            FParts.ChatTabs->NewPrivateMessage();
        emit MessageShown(line);
    };
    hooks.FlashTaskbarButton = [this] { emit AttentionWanted(); };
    hooks.SetChatState = [this](TChatState) { ShowChatState(); };
    hooks.ShowNicInStatusBar = [this] {
        ShowNicInStatusBar();
        emit NickShown();
    };
    hooks.FocusEditor = [this] { FocusEditor(); };
    // The box is modal and runs its own event loop: the engine's call returns only once the user
    // closes it, and other events are handled meanwhile.
    hooks.ShowWarning = [this](const std::u16string& text) {
        QMessageBox::warning(this, QStringLiteral("Murmex Chat"), Q(text), QMessageBox::Ok);
    };
    hooks.UpdateEditCommands = [this] { FEditCommands->Update(); };
    hooks.PrivateHint = [this](const std::u16string& text) { ShowPrivateHint(Q(text)); };
    // ShowNickDialog belongs to the nick dialog, which binds it when it is created.
    engine.SetEditor(FUi.edMsg);
    // The transfers get their session before the menu item that leads to them is enabled.
    FTransfers->Bind(*FParts.Session, writer);
    Action(u"miSendFile")->setEnabled(true);
}

// Only ever writes the advice over the hint and never restores the plain one, so it has to run
// after the plain hints are set.
void TMainForm::ShowSelfTestAdvice() {
    // The engine keeps the outcome until its own mkEnter is heard again, so a new language renders the
    // advice anew instead of dropping it for the plain hint.
    const TChatEngine& engine = FParts.Session->Engine();
    if (engine.SelfTestFailed())
        FUi.StatusPanels[spLocalIP]->setToolTip(Q(engine.SelfTestAdvice()));
}

// Undoes BindEngineHooks() while the session is still alive. The empty table also drops hooks
// bound elsewhere, such as ShowNickDialog.
void TMainForm::UnbindChat() {
    TChatEngine& engine = FParts.Session->Engine();
    // The engine and the log live on after the window: nothing of theirs may reach its controls again.
    engine.Hooks = {};
    FTransfers->Unbind();
    engine.SetEditor(nullptr);
    engine.Contacts().BindView(nullptr);
    FParts.Session->History().OnFirstWrite = nullptr;
    FParts.Session->OnStoreFrontEndSettings = nullptr;
    FParts.Session->OnSettingsProblem = nullptr;
    if (FParts.ChatTabs) {
        FParts.ChatTabs->OnConferenceSend = nullptr;
        FParts.ChatTabs->OnPrivateSend = nullptr;
        FParts.ChatTabs->OnOtherKey = nullptr;
    }
}

// Works both ways: the item is greyed again if the file is gone. An empty name is ruled out before
// the disk is asked.
void TMainForm::OnHistoryFileCreated() {
    const std::string name = Utf16ToUtf8(FParts.Session->Settings().History.FileName());
    Action(u"miOpenHistory")->setEnabled(!name.empty() && FileExists(name));
}

// The writer keeps one auto-scroll state for both consoles, and the line hooks read it afresh for
// each line. Without a writer the scroll is ignored.
void TMainForm::OnConsoleVScroll(int scrollCode) {
    if (FParts.Writer)
        FParts.Writer->SetAutoScroll(AutoScrollAfter(scrollCode));
}

} // namespace murmex
