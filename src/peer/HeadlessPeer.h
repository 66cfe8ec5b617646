#pragma once
// A chat peer without a window: the engine with its settings, history and texts, driven by text commands
// and reporting every hook as one JSON line. Scripts, bots and the LAN tests use it.
#include "net/PlainEditor.h"
#include "peer/PeerOptions.h"
#include "peer/PollLoop.h"
#include "session/ChatSession.h"

#include <functional>
#include <optional>
#include <string>

namespace murmex {

class THeadlessPeer final : private IContactView {
public:
    using TWriter = std::function<void(const std::string& jsonLine)>;

    // Settings and history live in the per-user folders (XDG variables decide where).
    THeadlessPeer(TPollLoop& loop, const TPeerOptions& options, TWriter writer);
    ~THeadlessPeer() override;

    // Opens the socket and joins: the registration starts with the stored nick.
    void Start();
    // One command line: say, private, nick, gender, refresh, hide, show, ignore, unignore, contacts, state,
    // send-file, accept, decline, cancel, quit.
    void Execute(const std::string& line);
    // Leaves as the window does when it closes: mkLeave, socket closed, session end logged, settings written.
    void Leave();
    bool Finished() const { return FFinished; }
    // Input ended: the peer leaves, even from inside a nick dialog.
    void InputClosed();

private:
    void BindHooks();
    void BindTransferHooks();
    // send-file NICK PATH: the file offered to the contact, or an error event saying why not.
    void SendFile(const std::string& line, const std::string& argument);
    void ShowNickDialog(bool shortForm);
    void Report(const std::string& line) { FWriter(line); }
    void Unknown(const std::string& command);
    // The state event: at each change, and as the answer to the state command.
    void ReportState(TChatState state);
    std::u16string Text(int number) const { return FSession.Text(number); }

    // IContactView
    void ItemAdded(const TContact& contact, int iconIndex) override;
    void ItemRemoved(const std::string& nick) override;
    void ItemIconChanged(const TContact& contact, int iconIndex) override;
    void Cleared() override;
    void SetSortMode(TContactSortMode) override {}
    void Resort() override {}

    TPollLoop& FLoop;
    TWriter FWriter;
    TChatSession FSession;
    TChatEngine& FEngine;
    TPlainEditor FEditor;
    bool FFinished = false;
    bool FInDialog = false;
    bool FDialogAnswered = false;
    // A nick or gender command given in the chat: the answer of the dialog that the change of user opens.
    // It is stored only there, so the change of user still sees the old nick and gender first.
    std::function<void()> FPendingAnswer;
};

} // namespace murmex
