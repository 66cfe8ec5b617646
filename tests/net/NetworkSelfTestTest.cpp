// A peer that does not hear its own mkEnter says so; a send into an unreachable network says so in words.
#include "lang/LangControl.h"
#include "lang/TextIds.h"
#include "net/ChatEngine.h"
#include "net/UdpTransport.h"
#include "persist/HistoryLog.h"
#include "persist/Settings.h"
#include "platform/AnsiCodec.h"
#include "platform/CodePageInUse.h"
#include "platform/ManualClock.h"
#include "platform/Utf8.h"
#include "support/NetNamespace.h"
#include "support/TempDir.h"
#include "support/TestPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>

namespace murmex {
namespace {

using test::TMemorySegment;
using test::TTestPeer;

// No language file can be read from a folder that does not exist, so this gives the built-in text
// for the number.
std::u16string English(int number) {
    return TLangControl("/nonexistent/", AnsiCodecOf(1252)).GetLangText(number);
}

// What the network does to the peer, and what the peer should then report. SendError is an errno
// value, with 0 for sends that succeed; Failures is the number of self-test lines expected.
struct TSegmentCase {
    const char* Name;
    bool HearsOwn;
    int SendError;
    std::size_t Failures;
    std::vector<std::pair<int, int>> Errors; // the first error line: text number, errno
};

class SelfTestOnSegment : public ::testing::TestWithParam<TSegmentCase> {};

TEST_P(SelfTestOnSegment, ReportsOnlyWhatDidNotComeBack) {
    const TSegmentCase& c = GetParam();
    TManualClock clock;
    TMemorySegment segment;
    TTestPeer other(segment, clock, u"Bob");
    // Bob has to be settled before Ann starts, so that he is there to hear her enter and list her.
    other.StartAndSettle();
    TTestPeer peer(segment, clock, u"Ann");
    // The faults are set before Start, so they already apply to the first datagram the peer sends.
    peer.Port.SetHearsOwn(c.HearsOwn);
    peer.Port.SetSendError(c.SendError);
    peer.Engine.SetUdpPort(9567);
    peer.Engine.SetExtensionPortNumber(24358);
    peer.Start();
    // The nick query runs first and the wait for the peer's own echo comes after it, so the
    // deadline is the sum of the two. Stopping 1 ms short and then stepping over it pins the exact
    // moment.
    clock.Advance(TChatEngine::kQueryUniqueMs + TChatEngine::kSelfTestMs - 1);
    EXPECT_TRUE(peer.SelfTestFailures.empty()) << "not before 2 s";
    clock.Advance(1);

    ASSERT_EQ(peer.SelfTestFailures.size(), c.Failures);
    EXPECT_EQ(peer.Engine.SelfTestFailed(), c.Failures > 0);
    if (c.Failures > 0) {
        EXPECT_EQ(peer.SelfTestFailures[0].first, English(kTextSelfTestFailed));
        // The udp_port setting holds the port with its two bytes swapped: 9567 is 0x255F, and
        // 0x5F25 is 24357. The message must give the real port for the firewall as well as the
        // number the user finds in the settings. The extension port is set as a plain number.
        EXPECT_NE(peer.SelfTestFailures[0].second.find(u"UDP port 24357 (udp_port 9567)"),
                  std::u16string::npos)
            << Utf16ToUtf8(peer.SelfTestFailures[0].second);
        EXPECT_NE(peer.SelfTestFailures[0].second.find(u"\nMurmex Chat peers also talk on UDP port 24358"),
                  std::u16string::npos)
            << "a firewall must let the extension port in too";
    }
    // The first line is the lost nick query's; the ones after it say the same.
    std::vector<std::pair<std::u16string, int>> expected, first;
    // Both sides are lists of at most one line, so a case that expects no error is compared as
    // empty against empty.
    for (const auto& [text, code] : c.Errors)
        expected.emplace_back(English(text), code);
    if (!peer.Errors.empty())
        first.push_back(peer.Errors.front());
    EXPECT_EQ(first, expected);
    // The other peers still hear whatever went out.
    EXPECT_EQ(other.Engine.Contacts().Find("Ann") != nullptr, c.SendError == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelfTestOnSegment,
    ::testing::Values(TSegmentCase{"HeardBack", true, 0, 0, {}},
                      TSegmentCase{"OwnDatagramsDropped", false, 0, 1, {}},
                      // A failed send has its own line and no second one from the self-test.
                      TSegmentCase{
                          "NetworkUnreachable", true, ENETUNREACH, 0, {{kTextNetworkUnreachable, 101}}},
                      TSegmentCase{"OtherSendError", true, EPERM, 0, {{kTextSendError, EPERM}}}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(SelfTest, ALateEchoTakesTheWarningBackAndANewEnterTestsAgain) {
    TManualClock clock;
    TMemorySegment segment;
    TTestPeer peer(segment, clock, u"Ann");
    peer.Port.SetHearsOwn(false);
    peer.StartAndSettle();
    // The enter has gone out during StartAndSettle, so only the self-test wait is left to run.
    clock.Advance(TChatEngine::kSelfTestMs);
    ASSERT_EQ(peer.SelfTestFailures.size(), 1u);
    clock.Advance(10 * TChatEngine::kSelfTestMs);
    EXPECT_EQ(peer.SelfTestFailures.size(), 1u) << "one line, not one per interval";

    peer.Port.SetHearsOwn(true);
    // The dialog hook answers with a new nick when ChangeUser asks for one, so it has to be in
    // place before that call. The changed nick makes the peer enter again, and this enter starts a
    // fresh self-test.
    peer.OnNickDialog = [](TTestPeer& self, bool) { self.SetNick(u"Anna"); };
    peer.Engine.ChangeUser();
    clock.Advance(TChatEngine::kQueryUniqueMs + TChatEngine::kSelfTestMs);
    EXPECT_EQ(peer.SelfTestPasses, 1);
    EXPECT_FALSE(peer.Engine.SelfTestFailed());
    // Failures are collected over the whole test, so a count still at 1 means the second round
    // added none.
    EXPECT_EQ(peer.SelfTestFailures.size(), 1u);

    // After a pass the warning must be able to come again, so a third round without the echo
    // brings the count to 2.
    peer.Port.SetHearsOwn(false);
    peer.OnNickDialog = [](TTestPeer& self, bool) { self.SetNick(u"Ann"); };
    peer.Engine.ChangeUser();
    clock.Advance(TChatEngine::kQueryUniqueMs + TChatEngine::kSelfTestMs);
    EXPECT_EQ(peer.SelfTestFailures.size(), 2u);
}

// The same over a real socket, each case in a network namespace of its own (a forked child): "ok" when the
// peer heard itself, "self-test" when the line came, "error <text> <code>" for a send error line.
std::string RunInNamespace(const std::string& setup, const std::string& broadcast) {
    // The callback runs in the forked child, where a failed GoogleTest check would not reach the
    // parent. The outcome is therefore returned as a string and compared there.
    return test::AnswerInNewNetNamespace(setup, [&broadcast] {
        test::TTempDir folder;
        TCodePageInUse codePage;
        TLangControl lang("/nonexistent/", codePage.Codec());
        TConfigStore settings(folder.File("settings.reg"), codePage);
        settings.SetStr(ciUserName, u"Ann");
        auto texts = [&lang](int number) { return lang.GetLangText(number); };
        THistoryLog log(
            folder.Path() + "/", codePage, [] { return std::time_t{0}; }, texts, [] { return u"Ann"; });
        TManualClock clock;
        TUdpTransport net;
        net.SetUdpPort(9567);
        net.SetBroadcastTarget(inet_addr(broadcast.c_str()));
        net.InitNetState();
        TNickSettings nick(settings);
        TChatEngine engine(net, clock, nick, log, codePage, texts);
        // The port is given to both objects: the transport uses it for the socket, the engine for
        // the text of its warning.
        engine.SetUdpPort(9567);
        std::string answer = "ok";
        // The hooks write to a local variable by reference and are set before registration starts,
        // so a line raised by the very first send is caught too.
        engine.Hooks.NetworkSelfTestFailed = [&answer](const auto&, const auto&) { answer = "self-test"; };
        engine.Hooks.AddErrorLine = [&answer, &lang](TConsole, const std::u16string& message, int code,
                                                     bool) {
            // Only the first error line is kept, since later sends fail in the same way. The
            // comparison turns into 1 when the line is the plain-words text for an unreachable
            // network and 0 for any other, so "error 1 101" means that text with errno 101.
            if (answer == "ok")
                answer = "error " + std::to_string(message == lang.GetLangText(kTextNetworkUnreachable)) +
                         " " + std::to_string(code);
        };
        int error = 0;
        if (!net.OpenChatSocket(error))
            answer = "open failed";
        // The receive loop is started before registration sends anything, so the peer is already
        // listening when its own datagrams come back.
        engine.SetChatState(csConnecting);
        engine.StartReceiveLoop();
        engine.StartRegistration();
        // Only the manual clock moves, so the timeouts pass without the test really waiting for
        // them.
        clock.Advance(TChatEngine::kQueryUniqueMs + TChatEngine::kSelfTestMs);
        return answer;
    });
}

TEST(SelfTest, OverARealSocket) {
    // A veth pair gives a network segment without hardware. Both ends must be up, because one end
    // has no carrier while the other is down; only sv0 needs an address, and its /24 fixes the
    // broadcast address used in the second case.
    const std::string veth =
        "ip link set lo up && ip link add sv0 type veth peer name sv1"
        " && ip addr add 10.73.0.1/24 dev sv0 && ip link set sv0 up && ip link set sv1 up";
    struct TCase {
        const char* Name;
        std::string Setup;
        std::string Broadcast;
        std::string Expected;
    } const cases[] = {
        {"loopback up", "ip link set lo up", "127.255.255.255", "ok"},
        {"the segment's own broadcast", veth, "10.73.0.255", "ok"},
        // Nothing answers a host address nobody holds: the datagram goes out and never comes back.
        {"a wrong broadcast address", veth, "10.73.0.7", "self-test"},
        // The plain-words line, its number kept: 101 is ENETUNREACH.
        {"loopback down", "", "127.255.255.255", "error 1 101"},
    };
    for (const auto& c : cases) {
        const std::string answer = RunInNamespace(c.Setup, c.Broadcast);
        // An answer starting with "skip:" takes the place of a result. GTEST_SKIP leaves the whole
        // test, so the cases after it are not run either.
        if (answer.rfind("skip:", 0) == 0)
            GTEST_SKIP() << answer;
        EXPECT_EQ(answer, c.Expected) << c.Name;
    }
}

} // namespace
} // namespace murmex
