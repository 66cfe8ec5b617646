#include "support/TestPeer.h"

namespace murmex::test {

TTestPeer::TTestPeer(TMemorySegment& segment, TManualClock& clock, std::u16string nick, int gender)
    : Nick(std::move(nick)), Gender(gender), Clock(clock), Port(segment.Attach()),
      Engine(
          Port, clock, TUserIdentity{[this] { return Nick; }, [this] { return Gender; }},
          [this](const std::string& who, const std::string& text) { History.emplace_back(who, text); },
          [this](int number) { return Lang.GetLangText(number); }) {
    Engine.SetEditor(&Editor);
    TChatHooks& hooks = Engine.Hooks;
    hooks.AddChatLine = [this](const TChatLine& line) { Lines.push_back(line); };
    hooks.AddNoticeLine = [this](TConsole, bool, bool, const std::u16string& text) {
        Notices.push_back(text);
    };
    hooks.AddErrorLine = [this](TConsole, bool, const std::u16string& message, int code) {
        Errors.emplace_back(message, code);
    };
    hooks.NotifyConferenceMessage = [this] { ++ConferenceNotifies; };
    hooks.NotifyPrivateMessage = [this] { ++PrivateNotifies; };
    hooks.FlashTaskbarButton = [this] { ++Flashes; };
    hooks.ShowNickDialog = [this](bool shortForm) {
        NickDialogs.push_back(shortForm);
        if (OnNickDialog)
            OnNickDialog(*this, shortForm);
    };
    hooks.SetChatState = [this](TChatState state) { States.push_back(state); };
    hooks.ShowWarning = [this](const std::u16string& text) {
        Warnings.push_back(text);
        if (OnWarning)
            OnWarning(*this);
    };
    hooks.PrivateHint = [this](const std::u16string& text, const TEditorAnchor&) { Hints.push_back(text); };
    hooks.HidePrivateHint = [this] { ++HintsHidden; };
}

void TTestPeer::Start() {
    Engine.SetChatState(csConnecting);
    Engine.StartReceiveLoop();
    Engine.StartRegistration();
}

void TTestPeer::StartAndSettle() {
    Start();
    Clock.Advance(TChatEngine::kQueryUniqueMs + TChatEngine::kQueryUpdateMs + TChatEngine::kRecTimerMs);
}

void TTestPeer::SayConference(const std::u16string& text) {
    Editor.SetText(text);
    Engine.SendConference();
}

void TTestPeer::SayPrivate(const std::u16string& text) {
    Editor.SetText(text);
    Engine.SendPrivate();
}

std::vector<TChatLine> TTestPeer::LinesIn(TConsole console) const {
    std::vector<TChatLine> lines;
    for (const auto& line : Lines)
        if (line.Console == console)
            lines.push_back(line);
    return lines;
}

std::vector<std::u16string> TTestPeer::TextsIn(TConsole console) const {
    std::vector<std::u16string> texts;
    for (const auto& line : LinesIn(console))
        texts.push_back(line.Text);
    return texts;
}

} // namespace murmex::test
