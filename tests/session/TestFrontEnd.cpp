/*
 * Wires a chat session to a recorder: hooks and policy callbacks turn the session's steps into
 * strings in Events, which a test compares in order. Load has to supply the settings, including
 * the history file that Note searches.
 */
#include "session/TestFrontEnd.h"

#include "platform/Utf8.h"

#include <unistd.h>

namespace murmex::test {

TTestFrontEnd::TTestFrontEnd() {
    TChatHooks& hooks = Session.Engine().Hooks;
    hooks.SetChatState = [this](TChatState state) { Note(std::string(ChatStateName(state))); };
    hooks.ShowNickDialog = [this](bool) {
        Note("nick dialog");
        if (OnNickDialog)
            OnNickDialog();
        else
            Session.Settings().Nick.UserName.Set(u"Ann");
    };
}

// Ports run from 21000 to 40999: process id 3000 gives 21000 + 21000 % 20000 = 22000. As 7 and
// 20000 share no factor, two ids meet only when they differ by a multiple of 20000.
int TTestFrontEnd::Port() {
    return 21000 + (getpid() * 7) % 20000;
}

// The test's own changes run last, so they can override the values set here.
void TTestFrontEnd::Load(const std::function<void(TSettings&)>& more) {
    Session.Load([&](TSettings& settings) {
        settings.Network.UdpPort.Set(Port());
        settings.Network.BroadcastIp.Set(u"127.255.255.255");
        settings.History.Enabled.Set(true);
        settings.History.FileName.Set(Utf8ToUtf16(History));
        if (more)
            more(settings);
    });
}

TStartPolicy TTestFrontEnd::Policy(bool askForNick, bool logStartFirst) {
    TStartPolicy policy;
    policy.AskForNick = askForNick;
    policy.LogStartFirst = logStartFirst;
    policy.OnReceiving = [this] { Note("receiving"); };
    policy.OnRegistering = [this] { Note("notices"); };
    return policy;
}

bool TTestFrontEnd::HistoryHas(const std::string& text) const {
    return ReadWholeFile(History).find(text) != std::string::npos;
}

// The history file is searched at the moment of the event, so the suffix shows whether the start
// was logged before or after this step.
void TTestFrontEnd::Note(const std::string& event) {
    Events.push_back(HistoryHas("New session started") ? event + " (logged)" : event);
}

} // namespace murmex::test
