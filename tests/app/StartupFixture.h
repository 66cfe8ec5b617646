#pragma once
// A whole chat program on the offscreen platform: its own settings and data folders in a temporary folder,
// the loopback broadcast address, a manual clock for the chat's timers and a fixed wall clock.
#include "app/ChatProgram.h"
#include "net/ChatDatagram.h"
#include "net/ChatEngine.h"
#include "net/UdpTransport.h"
#include "persist/ConfigStore.h"
#include "platform/CodePageInUse.h"
#include "platform/Folders.h"
#include "platform/ManualClock.h"
#include "platform/Utf8.h"
#include "support/TempDir.h"
#include "support/WireWatch.h"
#include "ui/NamedChild.h"
#include "ui/QtPrint.h"
#include "ui/console/RichConsole.h"
#include "ui/desktop/DesktopIntegration.h"
#include "ui/mainwindow/EditCommands.h"
#include "ui/mainwindow/FontCommands.h"
#include "ui/mainwindow/MainForm.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace murmex {

class StartupFixture : public ::testing::Test {
protected:
    StartupFixture() {
        setenv("XDG_CONFIG_HOME", Home.File("config").c_str(), 1);
        setenv("XDG_DATA_HOME", Home.File("data").c_str(), 1);
    }
    ~StartupFixture() override {
        if (FPeerSocket >= 0)
            ::close(FPeerSocket);
        Program.reset();
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }

    // A port of this test process alone, so parallel test runs do not hear each other.
    static int Port() { return 21000 + (getpid() * 7) % 20000; }
    std::string HistoryFile() const { return Home.File("Ann.history"); }

    // The settings file as a user's earlier run left it.
    void SeedSettings(bool firstRun, bool saveSettings, const std::u16string& nick,
                      const std::function<void(TConfigStore&)>& more = {}) {
        EnsureFolder(ConfigHome());
        TCodePageInUse codePage;
        TConfigStore config(SettingsFilePath(), codePage);
        config.OpenKey(kSettingsKeyPath);
        config.LoadAll();
        config.SetBool(ciFirstRun, firstRun);
        config.SetBool(ciSaveSettings, saveSettings);
        config.SetStr(ciUserName, nick);
        config.SetStr(ciBroadcastIp, u"127.255.255.255");
        config.SetInt(ciUdpPort, Port());
        config.SetStr(ciHistoryFileName, Utf8ToUtf16(HistoryFile()));
        if (more)
            more(config);
        ASSERT_TRUE(config.SaveAll());
    }

    // The code page of the peers a test plays: the locale's, as the program's while code_page is automatic.
    static const TAnsiCodec& PeerCodec() { return AnsiCodecOf(LocaleAnsiCodePage()); }

    // A datagram broadcast on the chat's port as a peer of the test's making would send it, bytes as given
    // (forged ones too).
    void BroadcastAsPeer(const TChatDatagram& datagram) {
        if (FPeerSocket < 0) {
            FPeerSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
            int one = 1;
            setsockopt(FPeerSocket, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
        }
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = WirePort(static_cast<std::uint32_t>(Port()));
        target.sin_addr.s_addr = inet_addr("127.255.255.255");
        ASSERT_EQ(::sendto(FPeerSocket, datagram.Bytes.data(), datagram.WireSize(), 0,
                           reinterpret_cast<sockaddr*>(&target), sizeof target),
                  static_cast<ssize_t>(datagram.WireSize()));
    }

    void Start() {
        TChatProgramOptions options;
        options.Timers = &Clock;
        options.Now = [] { return std::time_t(1700000000); };
        options.NotificationBus = NotificationBus;
        options.HelpFolder = HelpFolder;
        Program = std::make_unique<TChatProgram>(options);
        Form = &Program->MainForm();
        Desktop = &Program->Desktop();
    }

    void ShowAndSettle() {
        Program->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // A socket of the test on the chat's port and loopback segment: it hears what the chat sends.
    void OpenListener(TUdpTransport& listener) {
        listener.SetUdpPort(static_cast<std::uint32_t>(Port()));
        listener.SetBroadcastTarget(inet_addr("127.255.255.255"));
        int error = 0;
        ASSERT_TRUE(listener.OpenChatSocket(error)) << error;
    }

    // Advances the chat's clock in receive-loop steps, letting the loopback datagrams arrive in between.
    void Run(int ms) {
        for (int done = 0; done < ms; done += 60) {
            QApplication::processEvents();
            Clock.Advance(60);
        }
        QApplication::processEvents();
    }

    // The text of the next conference datagram the listener hears (from nick, where one is named), if one
    // comes within some 1.2 s of the chat's clock.
    std::optional<std::string> SentConference(TUdpTransport& listener, const std::string& nick = {}) {
        int error = 0;
        for (int i = 0; i < 20; ++i) {
            Run(60);
            TChatDatagram datagram;
            while (listener.DataWaiting(error) && listener.ReceiveDatagram(datagram, error))
                if (datagram.Kind() == mkConference && (nick.empty() || datagram.Nick() == nick))
                    return GetText(datagram);
        }
        return std::nullopt;
    }

    // Asks for the contact list from outside and waits out the chat's random reply spread: whether nick's
    // reply came, into reply.
    bool ListReplyFrom(test::TWireWatch& wire, const std::string& nick, TChatDatagram& reply) {
        wire.AskForList();
        Run(120 + TChatEngine::kReplySpreadMs);
        return wire.WaitFor(mkListReply, nick, &reply);
    }

    QStringList Lines(QTextEdit* console) const {
        auto* rich = qobject_cast<TRichConsole*>(console);
        QStringList lines;
        for (int i = 0; rich != nullptr && i < rich->LineCount(); ++i)
            lines << rich->Line(i);
        return lines;
    }

    test::TTempDir Home;
    TManualClock Clock;
    QString NotificationBus; // the desktop's notification service; none reachable when empty (TestMain)
    QString HelpFolder;      // the help pages; those beside the test program when empty (none)
    std::unique_ptr<TChatProgram> Program;
    TMainForm* Form = nullptr;
    TDesktopIntegration* Desktop = nullptr;

private:
    int FPeerSocket = -1;
};

} // namespace murmex
