#pragma once
// One chat session: the settings store, the language, the history log, the UDP transport and the chat engine,
// and their life cycle, written once for every front end (the window and the headless peer). No Qt.
//
// A front end runs, in this order:
//   Load()            the settings, the code page, the language, the port, then ApplySettings();
//   OpenSocket()      the socket (a failure is error line 108) and csConnecting;
//   StartReceiving()  the 60 ms receive loop;
//   LogSessionStart() and Register(askForNick), in the order the front end shows them;
//   Leave()           the leave announcement and the socket closed (the window on its first close);
//   Finish()          Leave() if not yet, the session end in the history, the settings written.
// Leave and Finish run once each, whoever calls them first.
#include "lang/LangControl.h"
#include "net/ChatEngine.h"
#include "net/UdpTransport.h"
#include "persist/ConfigStore.h"
#include "persist/HistoryLog.h"
#include "platform/CodePageInUse.h"

#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace murmex {

class ITimerService;

class TChatSession {
public:
    // dataFolder: the per-user folder of the history and the language files (with its trailing "/");
    // settingsFile: the file behind the settings key; now: the wall clock of the history (std::time when
    // unset).
    TChatSession(ITimerService& timers, const std::string& dataFolder, const std::string& settingsFile,
                 std::function<std::time_t()> now = {});
    TChatSession(const TChatSession&) = delete;
    TChatSession& operator=(const TChatSession&) = delete;

    TConfigStore& Settings() { return FSettings; }
    const TConfigStore& Settings() const { return FSettings; }
    TLangControl& Language() { return FLanguage; }
    THistoryLog& History() { return FHistory; }
    TUdpTransport& Transport() { return FTransport; }
    TChatEngine& Engine() { return FEngine; }
    const TChatEngine& Engine() const { return FEngine; }
    // What the session's 8-bit text is in: chosen by Load from code_page, the locale's page before.
    const TCodePageInUse& CodePage() const { return FCodePage; }
    std::u16string Text(int number) const { return FLanguage.GetLangText(number); }

    // overrides change loaded settings before anything uses them (the peer's command line).
    void Load(const std::function<void(TConfigStore&)>& overrides = {});
    // Everything the settings decide that is not a window, each at once: the broadcast address (a bad one is
    // replaced by the default and stored so), the history file (an open log moves to a new name), its size
    // limit and whether it is written.
    void ApplySettings();
    void OpenSocket();
    void StartReceiving();
    void LogSessionStart();
    // askForNick: the nick dialog first (the change of user); otherwise the registration of the stored nick.
    void Register(bool askForNick);
    void Leave();
    void Finish();
    bool Left() const { return FLeft; }
    bool Finished() const { return FFinished; }

    // Run by Finish just before the settings are written: the front end stores what it shows (fonts).
    std::function<void()> OnStoreFrontEndSettings;
    // A line saying what went wrong with the settings file; each also goes to standard error at once. Lines
    // found before a front end binds this wait in PendingSettingsProblems.
    std::function<void(const std::u16string& line)> OnSettingsProblem;
    std::vector<std::u16string> TakePendingSettingsProblems() { return std::exchange(FPendingProblems, {}); }

private:
    std::time_t Now() const { return FNow ? FNow() : std::time(nullptr); }
    void ReportSocketError(int text, int code);
    void ReportSettingsProblems();
    void ReportSettingsLine(std::u16string line);
    void PassSettingsLine(std::u16string line);
    // Chooses the code page of code_page for every conversion; a value that is no ANSI code page is
    // returned (0 otherwise) and the locale's page used.
    int ChooseCodePage();

    std::function<std::time_t()> FNow;
    TCodePageInUse FCodePage; // before every part that converts
    TConfigStore FSettings;
    TLangControl FLanguage;
    THistoryLog FHistory;
    TUdpTransport FTransport;
    TChatEngine FEngine;
    std::vector<std::u16string> FPendingProblems;
    bool FLeft = false;
    bool FFinished = false;
};

} // namespace murmex
