#pragma once
// One chat session: the settings store, the language, the history log, the UDP transport and the chat engine,
// and their life cycle, written once for every front end (the window and the headless peer). No Qt.
//
// A front end loads the settings (Load), then says Start with its policy and, at the end, Stop. Start opens
// the socket (a failure is error line 108) and enters csConnecting; then, deferred where the front end asks,
// it starts the receive loop and the socket's watch, registers (through the nick dialog where the policy
// asks; the history it chose takes effect as it closes) and logs the session start. Stop announces the
// leaving, closes the socket, logs the session end and writes the settings. Each runs once, whoever calls it
// first; Stop before the deferred part of Start ran leaves that part undone.
#include "lang/LangControl.h"
#include "net/ChatEngine.h"
#include "net/UdpExtensionTransport.h"
#include "net/UdpTransport.h"
#include "persist/ConfigStore.h"
#include "persist/HistoryLog.h"
#include "persist/Settings.h"
#include "platform/CodePageInUse.h"
#include "platform/NetlinkWatch.h"
#include "transfer/FileTransfers.h"

#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace murmex {

class IIoWatch;
class ITimerService;

// What a front end decides about the start of its session.
struct TStartPolicy {
    // The nick dialog first (a first run, a user who keeps no settings, a peer without a nick), rather than
    // the registration of the stored nick.
    bool AskForNick = false;
    // The session start goes into the history before the registration (the headless peer), or after it,
    // once the front end has shown its own session notices (the window, whose nick dialog comes first).
    bool LogStartFirst = false;
    // Runs the part of the start after the socket, once the front end is up (the window posts it to its
    // event loop, so that its first showing completes first); at once when unset.
    std::function<void(std::function<void()> rest)> Defer;
    // The socket is read: what the front end shows before the registration (the window's layout and
    // address, the peer's "started").
    std::function<void()> OnReceiving;
    // The registration is under way, after the nick dialog if there was one: the front end's session
    // notices. Not run when the session stopped while the dialog was open.
    std::function<void()> OnRegistering;
};

class TChatSession {
public:
    // io: tells when the chat socket is readable; dataFolder: the per-user folder of the history and the
    // language files (with its trailing "/"); settingsFile: the file behind the settings key; now: the wall
    // clock of the history (std::time when unset).
    TChatSession(ITimerService& timers, IIoWatch& io, const std::string& dataFolder,
                 const std::string& settingsFile, std::function<std::time_t()> now = {});
    TChatSession(const TChatSession&) = delete;
    TChatSession& operator=(const TChatSession&) = delete;

    // The settings by group; Store() holds them for the run and puts them on disk.
    TSettings& Settings() { return FSettings; }
    const TSettings& Settings() const { return FSettings; }
    TConfigStore& Store() { return FStore; }
    const TConfigStore& Store() const { return FStore; }
    TLangControl& Language() { return FLanguage; }
    THistoryLog& History() { return FHistory; }
    TUdpTransport& Transport() { return FTransport; }
    // The extension port's socket, opened and closed with the chat's.
    TUdpExtensionTransport& ExtensionTransport() { return FExtensionTransport; }
    TChatEngine& Engine() { return FEngine; }
    const TChatEngine& Engine() const { return FEngine; }
    // Files to and from our peers; its folder follows Settings().Transfers.DownloadFolder at every
    // ApplySettings, and Stop ends what still runs.
    TFileTransfers& Transfers() { return FTransfers; }
    const TFileTransfers& Transfers() const { return FTransfers; }
    // What the session's 8-bit text is in: chosen by Load from code_page and again by every ApplySettings,
    // the locale's page before.
    const TCodePageInUse& CodePage() const { return FCodePage; }
    std::u16string Text(int number) const { return FLanguage.GetLangText(number); }

    // overrides change loaded settings before anything uses them (the peer's command line).
    void Load(const std::function<void(TSettings&)>& overrides = {});
    // Everything the settings decide that is not a window, each at once: the code page (every conversion from
    // now on; a nick it spells anew is announced as a new one), the broadcast address (a bad one is replaced
    // by the default and stored so), the history file (an open log moves to a new name), its size limit and
    // whether it is written. A front end brings what it converted before up to date after this.
    void ApplySettings();
    void Start(TStartPolicy policy);
    void Stop();
    bool Started() const { return FStarted; }
    bool Stopped() const { return FStopped; }

    // Run by Stop just before the settings are written: the front end stores what it shows (fonts).
    std::function<void()> OnStoreFrontEndSettings;
    // A line saying what went wrong with the settings file; each also goes to standard error at once. Lines
    // found before a front end binds this wait in PendingSettingsProblems.
    std::function<void(const std::u16string& line)> OnSettingsProblem;
    std::vector<std::u16string> TakePendingSettingsProblems() { return std::exchange(FPendingProblems, {}); }
    // A problem line of the front end's own (the single-instance guard's), the same way: standard error at
    // once, then OnSettingsProblem or the pending lines.
    void ReportProblemLine(std::u16string line) { ReportSettingsLine(std::move(line)); }

private:
    void OpenSocket();
    void Join(const TStartPolicy& policy);
    void StartReceiving();
    void ApplyCodePage();
    void ApplyHistorySettings();
    void LogSessionStart();
    void Leave();
    std::time_t Now() const { return FNow ? FNow() : std::time(nullptr); }
    void ReportSocketError(int text, int code);
    void ReportSettingsProblems();
    void ReportSettingsLine(std::u16string line);
    void PassSettingsLine(std::u16string line);
    // Chooses the code page of code_page for every conversion; a value that is no ANSI code page is
    // returned (0 otherwise) and the locale's page used.
    int ChooseCodePage();

    IIoWatch& FIo;
    std::function<std::time_t()> FNow;
    TCodePageInUse FCodePage; // before every part that converts
    TConfigStore FStore;
    TSettings FSettings{FStore};
    TLangControl FLanguage;
    THistoryLog FHistory;
    TUdpTransport FTransport;
    TUdpExtensionTransport FExtensionTransport;
    TChatEngine FEngine;
    TFileTransfers FTransfers;
    TNetlinkWatch FNetlink; // links, addresses and routes changing under the running session
    std::vector<std::u16string> FPendingProblems;
    int FWatchedSocket = -1;
    int FWatchedExtension = -1;
    int FWatchedNetlink = -1;
    bool FStarted = false;
    bool FStopped = false;
};

} // namespace murmex
