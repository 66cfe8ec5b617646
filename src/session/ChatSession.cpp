#include "session/ChatSession.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "platform/Folders.h"
#include "platform/IoWatch.h"
#include "platform/Utf8.h"
#include "session/SettingsReport.h"

#include <arpa/inet.h>
#include <iostream>

namespace murmex {

TChatSession::TChatSession(ITimerService& timers, IIoWatch& io, const std::string& dataFolder,
                           const std::string& settingsFile, std::function<std::time_t()> now)
    : FIo(io), FNow(std::move(now)), FStore(settingsFile, FCodePage),
      FLanguage(dataFolder, FCodePage.Codec()),
      FHistory(
          dataFolder, FCodePage, [this] { return Now(); }, [this](int number) { return Text(number); },
          [this] { return FSettings.Nick.UserName(); }),
      FEngine(FTransport, timers, FSettings.Nick, FHistory, FCodePage,
              [this](int number) { return Text(number); }),
      FTransfers(timers, io, FEngine, [this](int number) { return Text(number); }) {}

void TChatSession::Load(const std::function<void(TSettings&)>& overrides) {
    FStore.OpenKey(kSettingsKeyPath);
    FStore.LoadAll();
    if (overrides)
        overrides(FSettings);
    // Before any text is converted: the language texts and every later line go through this page.
    const int badCodePage = ChooseCodePage();
    // The name stays in the store here: the window empties it and writes the loaded file's name back when it
    // first puts the texts on its controls; a front end without controls (the headless peer) keeps it.
    FLanguage.SetSubFolder(kLanguageSubFolder);
    FLanguage.SetInstalledFolder(InstalledDataFolder());
    FLanguage.LoadLanguage(Utf16ToUtf8(FSettings.LanguageFileName()));
    // In the language just loaded.
    ReportSettingsProblems();
    if (badCodePage != 0)
        ReportSettingsLine(
            FormatLangTextOrRaw(Text(kTextCodePageBad), Utf8ToUtf16(std::to_string(badCodePage))));
    // The port is bound when the socket opens, so it is taken once, here.
    FTransport.SetUdpPort(static_cast<std::uint32_t>(FSettings.Network.UdpPort()));
    FEngine.SetUdpPort(FTransport.UdpPort());
    FExtensionTransport.SetWirePort(ExtensionWirePort(FTransport.UdpPort(), FSettings.Network.ExtPort()));
    FEngine.SetExtensionPortNumber(ntohs(FExtensionTransport.WirePort()));
    ApplySettings();
}

int TChatSession::ChooseCodePage() {
    const int stored = FSettings.Network.CodePage();
    const bool bad = stored != 0 && !IsAnsiCodePage(stored);
    // Stored back as automatic, as a bad broadcast address is: said once, not at every start.
    if (bad)
        FSettings.Network.CodePage.Set(0);
    FCodePage.Choose(bad ? 0 : stored);
    return bad ? stored : 0;
}

void TChatSession::ApplySettings() {
    ApplyCodePage();
    std::u16string broadcast = FSettings.Network.BroadcastIp();
    const std::uint32_t address = ChooseBroadcastAddress(broadcast);
    FSettings.Network.BroadcastIp.Set(broadcast);
    FTransport.SetBroadcastTarget(address);
    FExtensionTransport.SetBroadcastTarget(address);
    FTransfers.SetDownloadFolder(Utf16ToUtf8(FSettings.Transfers.DownloadFolder()));
    ApplyHistorySettings();
}

void TChatSession::ApplyCodePage() {
    const TAnsiCodec& before = FCodePage.Codec();
    FCodePage.Choose(FSettings.Network.CodePage());
    if (&FCodePage.Codec() != &before)
        FEngine.CodePageChanged(before);
}

void TChatSession::ApplyHistorySettings() {
    // A new name takes effect at once: a log left open on the old file would go on filling a file that
    // neither the settings nor Open History name any more.
    const std::string historyName = Utf16ToUtf8(FSettings.History.FileName());
    if (FHistory.IsOpen() && FHistory.OpenFileName() != historyName)
        FHistory.CloseLog();
    FHistory.SetFileName(historyName);
    FHistory.SetSizeLimitKB(
        FSettings.History.Limited() ? static_cast<std::uint32_t>(FSettings.History.FsizeLimit()) : 0);
    FHistory.SetEnabled(FSettings.History.Enabled());
}

void TChatSession::ReportSocketError(int text, int code) {
    if (FEngine.Hooks.AddErrorLine)
        FEngine.Hooks.AddErrorLine(TConsole::Conference, Text(text), code, false);
}

void TChatSession::Start(TStartPolicy policy) {
    if (FStarted || FStopped)
        return;
    FStarted = true;
    OpenSocket();
    if (!policy.Defer) {
        Join(policy);
        return;
    }
    auto defer = policy.Defer;
    defer([this, policy = std::move(policy)] { Join(policy); });
}

void TChatSession::OpenSocket() {
    FTransport.InitNetState();
    int error = 0;
    if (!FTransport.OpenChatSocket(error))
        ReportSocketError(kTextCantCreateSocket, error);
    // Without it the chat goes on as a Windows peer's does; only what our peers add is missing.
    error = 0;
    if (FExtensionTransport.Open(error))
        FEngine.SetExtensionTransport(&FExtensionTransport);
    FEngine.SetChatState(csConnecting);
}

void TChatSession::Join(const TStartPolicy& policy) {
    if (FStopped)
        return;
    StartReceiving();
    if (policy.OnReceiving)
        policy.OnReceiving();
    if (policy.LogStartFirst)
        LogSessionStart();
    if (policy.AskForNick)
        FEngine.ChangeUser(); // the nick dialog runs modally, with the event loop going on
    else
        FEngine.StartRegistration();
    if (FStopped)
        return; // the front end ended while the nick dialog was open
    // The dialog's first form chooses the history of this session: on a first start the file it proposed
    // is the only one there is, and without this the whole first session would go unlogged.
    if (policy.AskForNick)
        ApplyHistorySettings();
    if (policy.OnRegistering)
        policy.OnRegistering();
    if (!policy.LogStartFirst)
        LogSessionStart();
}

void TChatSession::StartReceiving() {
    // Datagrams are read as soon as they arrive; one batch is bounded in time, so the front end keeps its
    // turn. When the front end's loop wakes for them by itself, the engine sleeps until something is due
    // instead of looking on a tick: an idle peer costs nothing.
    const int socket = FTransport.Handle();
    const int extension = FExtensionTransport.Handle();
    const bool wakes = socket >= 0 && FIo.WakesOnReadable();
    FEngine.SetReadableWakes(wakes);
    FTransport.SetWakesOnArrival(wakes);
    FEngine.StartReceiveLoop();
    if (socket >= 0) {
        FWatchedSocket = socket;
        FIo.Watch(socket, [this] { FEngine.OnReceiveTick(); });
    }
    if (extension >= 0) {
        FWatchedExtension = extension;
        FIo.Watch(extension, [this] { FEngine.OnReceiveTick(); });
    }
    // Without it (a kernel without the routing socket) a change of network waits for the user's refresh.
    int error = 0;
    if (FNetlink.Open(error)) {
        FWatchedNetlink = FNetlink.Handle();
        FIo.Watch(FWatchedNetlink, [this] {
            if (FNetlink.ReadChanges())
                FEngine.NoteNetworkChange();
        });
    }
}

void TChatSession::LogSessionStart() {
    FHistory.LogEvent(FCodePage.ToAnsi(Text(kTextSessionStarted)), false);
}

void TChatSession::Leave() {
    FTransfers.StopAll(); // the extension port is still open: the other sides hear of it
    if (FWatchedSocket >= 0)
        FIo.Unwatch(std::exchange(FWatchedSocket, -1)); // the socket closes now
    if (FWatchedExtension >= 0)
        FIo.Unwatch(std::exchange(FWatchedExtension, -1));
    if (FWatchedNetlink >= 0)
        FIo.Unwatch(std::exchange(FWatchedNetlink, -1));
    FNetlink.Close();
    FEngine.Leave(); // joined or not: a peer that saw the query forgets the nick
    FEngine.SetExtensionTransport(nullptr);
    int extensionError = 0;
    FExtensionTransport.Close(extensionError);
    int error = 0;
    if (!FTransport.CloseChatSocket(error))
        ReportSocketError(kTextCantCloseSocket, error);
}

void TChatSession::Stop() {
    if (FStopped)
        return;
    FStopped = true;
    Leave();
    FHistory.LogEvent(FCodePage.ToAnsi(Text(kTextSessionFinished)), true);
    FSettings.Nick.FirstRun.Set(false);
    if (OnStoreFrontEndSettings)
        OnStoreFrontEndSettings();
    FStore.SaveAll();
    ReportSettingsProblems();
}

void TChatSession::ReportSettingsProblems() {
    for (auto& line : murmex::ReportSettingsProblems(FStore, FLanguage, std::cerr))
        PassSettingsLine(std::move(line));
}

void TChatSession::ReportSettingsLine(std::u16string line) {
    std::cerr << Utf16ToUtf8(line) << std::endl;
    PassSettingsLine(std::move(line));
}

void TChatSession::PassSettingsLine(std::u16string line) {
    if (OnSettingsProblem)
        OnSettingsProblem(line);
    else
        FPendingProblems.push_back(std::move(line));
}

} // namespace murmex
