#pragma once
// A front end for the session's tests, as small as a session allows: a manual clock, the tests' I/O watch,
// the settings and the history in a temporary folder, the loopback broadcast address and a port of this
// test process. Every step the session takes through its front end is written down, in order, in Events.
#include "platform/ManualClock.h"
#include "session/ChatSession.h"
#include "support/TempDir.h"
#include "support/TestIoWatch.h"

#include <functional>
#include <string>
#include <vector>

namespace murmex::test {

class TTestFrontEnd {
public:
    TTestFrontEnd();

    // The settings as a user's earlier run left them: the history on in History, the chat on Port().
    void Load(const std::function<void(TSettings&)>& more = {});
    // A policy whose steps are written down; Defer is left to the test.
    TStartPolicy Policy(bool askForNick, bool logStartFirst);
    bool HistoryHas(const std::string& text) const;
    // A port of this test process alone, so parallel test runs do not hear each other.
    static int Port();

    TTempDir Home;
    TManualClock Clock;
    TTestIoWatch Io;
    std::string History = Home.File("history.txt");
    std::string SettingsFile = Home.File("settings.reg");
    TChatSession Session{Clock, Io, Home.Path() + "/", SettingsFile, [] { return std::time_t{1700000000}; }};
    // "connecting", "receiving", "nick dialog", "registering", "notices", ...; a step taken once the session
    // start is in the history carries " (logged)".
    std::vector<std::string> Events;
    // What the nick dialog does; it stores the nick "Ann" when unset.
    std::function<void()> OnNickDialog;

private:
    void Note(const std::string& event);
};

} // namespace murmex::test
