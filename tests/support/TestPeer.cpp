/*
 * Builds a chat engine around a temporary folder, in-memory settings and a segment port, and
 * points its hooks at vectors and counters that tests read. A test starts the peer, advances the
 * shared clock and then looks at what was recorded. Sending goes through the editor model, as the
 * engine takes its text from there. History reads the log file back from disk rather than from the
 * recorded lines.
 */
#include "support/TestPeer.h"

#include "platform/Folders.h"

namespace murmex::test {

// Members are built in the order the class declares them: Folder and CodePage must precede
// Settings, and Nick, Log and Port must precede Engine, which is given them. The callbacks capture
// this, so the peer must stay where it was built.
TTestPeer::TTestPeer(TMemorySegment& segment, TManualClock& clock, std::u16string nick, int gender)
    : Settings(Folder.File("settings.reg"), CodePage),
      Log(
          Folder.Path() + "/", CodePage, [] { return std::time_t{43200}; },
          [this](int number) { return Lang.GetLangText(number); },
          [this] { return Settings.GetStr(ciUserName); }),
      Clock(clock), Port(segment.Attach()),
      Engine(Port, clock, Nick, Log, CodePage, [this](int number) { return Lang.GetLangText(number); }) {
    SetNick(nick);
    SetGender(gender);
    // Replies and repairs without random delays, unless a test asks for them.
    Engine.SetRandom([](int) { return 0; });
    // Read anew at each call, so a test can change Suspended while the engine runs.
    Engine.SetSuspendGauge([this] { return Suspended; });
    Log.SetFileName(Folder.File("peer.history"));
    Log.SetEnabled(true);
    Editor.Color = 0x000000FF;
    Editor.Font = u"MS Sans Serif";
    Engine.SetEditor(&Editor);
    TChatHooks& hooks = Engine.Hooks;
    hooks.AddChatLine = [this](const TChatLine& line) { Lines.push_back(line); };
    hooks.AddNoticeLine = [this](TConsole, bool, const std::u16string& text) { Notices.push_back(text); };
    hooks.AddErrorLine = [this](TConsole, const std::u16string& message, int code, bool) {
        Errors.emplace_back(message, code);
    };
    hooks.NotifyConferenceMessage = [this](const TChatLine&) { ++ConferenceNotifies; };
    hooks.NotifyPrivateMessage = [this](const TChatLine&) { ++PrivateNotifies; };
    hooks.FlashTaskbarButton = [this] { ++Flashes; };
    hooks.ShowNickDialog = [this](bool shortForm) {
        NickDialogs.push_back(shortForm);
        // Called after the opening is recorded, so the callback already finds it in NickDialogs.
        if (OnNickDialog)
            OnNickDialog(*this, shortForm);
    };
    hooks.SetChatState = [this](TChatState state) { States.push_back(state); };
    hooks.ShowWarning = [this](const std::u16string& text) {
        Warnings.push_back(text);
        if (OnWarning)
            OnWarning(*this);
    };
    hooks.NetworkSelfTestFailed = [this](const std::u16string& line, const std::u16string& advice) {
        SelfTestFailures.emplace_back(line, advice);
    };
    hooks.NetworkSelfTestPassed = [this] { ++SelfTestPasses; };
    hooks.PrivateHint = [this](const std::u16string& text) { Hints.push_back(text); };
}

void TTestPeer::Start() {
    // The state is set and the receive loop started before registration begins.
    Engine.SetChatState(csConnecting);
    Engine.StartReceiveLoop();
    Engine.StartRegistration();
}

void TTestPeer::StartAndSettle() {
    Start();
    // The clock is shared, so this moves time on for every other peer using it too.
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

std::vector<std::pair<std::string, std::string>> TTestPeer::History() const {
    std::vector<std::pair<std::string, std::string>> entries;
    // No history file yet means no entries, not an error.
    const std::string file = FileExists(Log.FileName()) ? ReadWholeFile(Log.FileName()) : std::string();
    std::size_t start = 0;
    while (start < file.size()) {
        std::size_t end = file.find("\r\n", start);
        if (end == std::string::npos)
            end = file.size();
        const std::string line = file.substr(start, end - start);
        // Steps over the two bytes of the line end; after a last line without one, start lies past
        // the end and the loop stops.
        start = end + 2;
        // "[time] <nick> text"
        const std::size_t open = line.find("] <");
        const std::size_t close = open == std::string::npos ? open : line.find("> ", open + 3);
        if (line.empty() || line[0] != '[' || close == std::string::npos)
            continue;
        // For "[12:00] <Ann> hi", open is 6 and close is 12: the nick is the 3 characters from 9,
        // the text starts at 14.
        entries.emplace_back(line.substr(open + 3, close - open - 3), line.substr(close + 2));
    }
    return entries;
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
