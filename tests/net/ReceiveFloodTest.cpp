// Unreadable datagrams amid good ones, on a real socket on the loopback broadcast address: the good ones are
// all handled in the tick that finds them, and a flood of bad ones shows a bounded number of error lines.
#include "lang/LangControl.h"
#include "net/ChatEngine.h"
#include "net/UdpTransport.h"
#include "persist/HistoryLog.h"
#include "persist/Settings.h"
#include "platform/AnsiCodec.h"
#include "platform/CodePageInUse.h"
#include "platform/ManualClock.h"
#include "platform/Utf8.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace murmex {
namespace {

// Already in network byte order, as inet_addr returns it, so it goes into s_addr without htonl.
const std::uint32_t kLoopbackBroadcast = inet_addr("127.255.255.255");

// Owns its socket and closes it on destruction; a copy would close the same descriptor twice.
struct TSender {
    int Fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    TSender() {
        int one = 1;
        // Without SO_BROADCAST the system refuses a sendto to a broadcast address.
        setsockopt(Fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    }
    ~TSender() { ::close(Fd); }
    void Send(std::uint32_t udpPort, const std::vector<std::uint8_t>& bytes) const {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = WirePort(udpPort);
        target.sin_addr.s_addr = kLoopbackBroadcast;
        // A failed ASSERT returns from Send only; the calling test runs on, already marked as
        // failed.
        ASSERT_EQ(
            ::sendto(Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target),
            static_cast<ssize_t>(bytes.size()));
    }
};

std::vector<std::uint8_t> ConferenceBytes(const std::string& text) {
    const TAnsiCodec& western = AnsiCodecOf(1252); // ASCII only
    TChatDatagram datagram;
    datagram.SetKind(mkConference);
    datagram.SetNick("Bob", western);
    PutText(text, datagram, western);
    return {datagram.Bytes.begin(), datagram.Bytes.begin() + static_cast<long>(datagram.WireSize())};
}

struct ReceiveFlood : ::testing::Test {
    TManualClock Clock;
    TCodePageInUse CodePage;
    TLangControl Lang{"/nonexistent/", CodePage.Codec()};
    TConfigStore Settings{"/nonexistent/settings.reg", CodePage};
    TNickSettings Nick{Settings};
    THistoryLog Log{"/nonexistent/", CodePage, [] { return std::time_t{0}; }, {}, {}};
    TUdpTransport Net;
    TChatEngine Engine{Net, Clock, Nick, Log, CodePage, [this](int n) { return Lang.GetLangText(n); }};
    std::uint32_t Port = 20000u + static_cast<std::uint32_t>((getpid() * 13 + 5) % 20000);
    std::vector<std::u16string> Texts;
    std::vector<std::pair<std::u16string, int>> Errors;

    void SetUp() override {
        Net.SetUdpPort(Port);
        Net.SetBroadcastTarget(kLoopbackBroadcast);
        Net.InitNetState();
        int error = 0;
        ASSERT_TRUE(Net.OpenChatSocket(error)) << error;
        // Both hooks are in place before the receive loop starts, so no line can be missed.
        Engine.Hooks.AddChatLine = [this](const TChatLine& line) { Texts.push_back(line.Text); };
        Engine.Hooks.AddErrorLine = [this](TConsole, const std::u16string& message, int code, bool) {
            Errors.emplace_back(message, code);
        };
        Settings.SetStr(ciUserName, u"Ann");
        Engine.SetChatState(csConnecting); // messages are shown unchecked: no contact list needed
        Engine.StartReceiveLoop();
    }
    // Moves the clock by one receive timer period, giving the engine a single tick to empty the
    // socket.
    void Tick() { Clock.Advance(TChatEngine::kRecTimerMs); }
};

// The engine as a front end that wakes on the socket runs it: no tick, only what is due.
struct ReceiveFloodWoken : ReceiveFlood {
    void SetUp() override {
        Engine.SetReadableWakes(true);
        ReceiveFlood::SetUp();
    }
    // One turn of the front end's loop: the socket's wake-up, as soon as something came.
    void Wake() {
        pollfd entry{Net.Handle(), POLLIN, 0};
        ASSERT_EQ(::poll(&entry, 1, 10'000), 1) << "nothing came";
        Engine.OnReceiveTick();
    }
};

TEST_F(ReceiveFloodWoken, NothingRunsWhileIdleAndAHeldBackReportWakesItWhenDue) {
    EXPECT_EQ(Clock.NextDue(), std::nullopt) << "idle, not a single timer is armed";
    TSender sender;
    sender.Send(Port, std::vector<std::uint8_t>(600, 'A'));
    sender.Send(Port, std::vector<std::uint8_t>(600, 'A'));
    sender.Send(Port, ConferenceBytes("v0"));
    Wake();
    EXPECT_EQ(Texts, std::vector<std::u16string>{u"v0"});
    ASSERT_EQ(Errors.size(), 1u);
    // The second error was held back: its report is the one thing due.
    EXPECT_EQ(Clock.NextDue(), Clock.NowMs() + TChatEngine::kReceiveErrorIntervalMs);
    Clock.Advance(TChatEngine::kReceiveErrorIntervalMs - 1);
    EXPECT_EQ(Errors.size(), 1u);
    Clock.Advance(1);
    ASSERT_EQ(Errors.size(), 2u);
    EXPECT_EQ(Errors[1].first, u"Data receive error. (1 more)");
    EXPECT_EQ(Clock.NextDue(), std::nullopt) << "told, it sleeps again";
}

TEST_F(ReceiveFlood, EveryGoodDatagramIsHandledInTheTickThatFindsIt) {
    // O: 600 bytes, over the 557 a datagram may have; S: a 2-byte datagram of no kind of ours; V: a message.
    struct TRow {
        const char* Queue;
    };
    // The long run of O before a V shows that many failures in a row do not end the tick early.
    // "SVSV" expects no error line, so a short datagram of unknown kind is passed over silently.
    const TRow rows[] = {{"OV"},   {"VOV"}, {"OSVOOSVOV"}, {"OOOOOOOOOOOOOOOOOOOOOOOOOOOOOOV"},
                         {"SVSV"}, {"OOO"}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Queue);
        Texts.clear();
        Errors.clear();
        TSender sender;
        std::vector<std::u16string> expected;
        int oversized = 0;
        // The manual clock stands still during this loop, so the whole row is waiting before the
        // one Tick below.
        for (const char* c = row.Queue; *c != '\0'; ++c) {
            if (*c == 'O') {
                sender.Send(Port, std::vector<std::uint8_t>(600, 'A'));
                ++oversized;
            } else if (*c == 'S') {
                sender.Send(Port, {42, 0});
            } else {
                // Numbering by position, "v0", "v1" and so on, lets the comparison catch lost,
                // doubled and reordered messages.
                const std::string text = "v" + std::to_string(expected.size());
                sender.Send(Port, ConferenceBytes(text));
                expected.push_back(Utf8ToUtf16(text));
            }
        }
        Tick();
        EXPECT_EQ(Texts, expected);
        int error = 0;
        EXPECT_FALSE(Net.DataWaiting(error)) << "the tick left datagrams waiting";
        // One line for the first of a flood, then one per interval telling the rest.
        const std::vector<std::pair<std::u16string, int>> first =
            oversized > 0 ? std::vector<std::pair<std::u16string, int>>{{u"Data receive error.", EMSGSIZE}}
                          : std::vector<std::pair<std::u16string, int>>{};
        EXPECT_EQ(Errors, first);
        Clock.Advance(TChatEngine::kReceiveErrorIntervalMs + TChatEngine::kRecTimerMs);
        auto told = first;
        // "OSVOOSVOV" has four oversized datagrams: the first is reported at once and the later
        // line says "(3 more)". With a single one there is nothing left to tell.
        if (oversized > 1)
            told.emplace_back(
                u"Data receive error. (" + Utf8ToUtf16(std::to_string(oversized - 1)) + u" more)", EMSGSIZE);
        EXPECT_EQ(Errors, told);
        // The rows share one engine, so this quiet time also lets the next row's first error be
        // reported at once.
        Clock.Advance(3 * TChatEngine::kReceiveErrorIntervalMs);
        EXPECT_EQ(Errors, told) << "nothing more to tell";
    }
}

} // namespace
} // namespace murmex
