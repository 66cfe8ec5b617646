// The session's life cycle as a front end sees it: Start with a policy, Stop, each once, in the order the
// chat needs, with the socket watched exactly while it is open.
#include "session/TestFrontEnd.h"

#include "net/UdpTransport.h"
#include "platform/AnsiCodec.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>

namespace murmex {
namespace {

using test::TTestFrontEnd;

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A socket of the test on the session's port: it hears what the session broadcasts.
struct TListener {
    TUdpTransport Net;
    TListener() {
        Net.SetUdpPort(static_cast<std::uint32_t>(TTestFrontEnd::Port()));
        Net.SetBroadcastTarget(inet_addr("127.255.255.255"));
        int error = 0;
        EXPECT_TRUE(Net.OpenChatSocket(error)) << error;
    }
    bool Hears(TMessageKind kind, const std::string& nick) {
        int error = 0;
        for (int i = 0; i < 50; ++i) {
            TChatDatagram datagram;
            if (Net.DataWaiting(error) && Net.ReceiveDatagram(datagram, error) && datagram.Kind() == kind &&
                datagram.Nick() == nick)
                return true;
        }
        return false;
    }
    void Send(TMessageKind kind, const std::u16string& nick) {
        int error = 0;
        const TAnsiCodec& codec = AnsiCodecOf(LocaleAnsiCodePage());
        EXPECT_TRUE(Net.SendDatagram(BuildControlDatagram(kind, nick, 0, codec), error)) << error;
    }
    // Everything heard up to a marker of its own, sent now (what the session sent before is in by then),
    // in order of kind.
    std::vector<std::pair<int, std::string>> HeardSoFar() {
        Send(mkVisible, u"marker");
        int error = 0;
        std::vector<std::pair<int, std::string>> heard;
        for (int i = 0; i < 1000; ++i) {
            TChatDatagram datagram;
            if (!Net.DataWaiting(error) || !Net.ReceiveDatagram(datagram, error))
                continue;
            if (datagram.Kind() == mkVisible && datagram.Nick() == "marker") {
                std::sort(heard.begin(), heard.end());
                return heard;
            }
            heard.emplace_back(datagram.Kind(), datagram.Nick());
        }
        ADD_FAILURE() << "the marker never came back";
        return heard;
    }
};

struct TOrderCase {
    const char* Name;
    bool AskForNick;
    bool LogStartFirst;
    std::vector<std::string> Events;
};

class SessionStartOrder : public ::testing::TestWithParam<TOrderCase> {};

TEST_P(SessionStartOrder, FollowsThePolicy) {
    const TOrderCase& row = GetParam();
    TTestFrontEnd front;
    front.Load([](TSettings& settings) { settings.Nick.UserName.Set(u"Ann"); });
    front.Session.Start(front.Policy(row.AskForNick, row.LogStartFirst));
    EXPECT_EQ(front.Events, row.Events);
    EXPECT_TRUE(front.HistoryHas("New session started"));
    EXPECT_TRUE(front.Io.Watching(front.Session.Transport().Handle()));
    EXPECT_EQ(front.Session.Engine().ChatState(), csRegistering);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SessionStartOrder,
    ::testing::Values(
        // The window: the nick dialog first, its session notices next, and only then the history's line.
        TOrderCase{
            "Window", true, false, {"connecting", "receiving", "nick dialog", "registering", "notices"}},
        // The headless peer: the history's line at once, then the registration of the stored nick.
        TOrderCase{
            "Peer", false, true, {"connecting", "receiving", "registering (logged)", "notices (logged)"}}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(SessionLifeCycle, DeferredPartWaitsForTheFrontEndAndJoins) {
    TTestFrontEnd front;
    front.Load([](TSettings& settings) { settings.Nick.UserName.Set(u"Ann"); });
    std::function<void()> rest;
    TStartPolicy policy = front.Policy(false, false);
    policy.Defer = [&rest](std::function<void()> later) { rest = std::move(later); };
    front.Session.Start(std::move(policy));
    EXPECT_EQ(front.Events, std::vector<std::string>{"connecting"});
    EXPECT_TRUE(front.Session.Transport().IsOpen());
    EXPECT_EQ(front.Io.Count(), 0u) << "nothing is read before the front end is up";
    ASSERT_TRUE(rest);

    rest();
    EXPECT_EQ(front.Events, (std::vector<std::string>{"connecting", "receiving", "registering", "notices"}));
    // The own nick query comes back through the watch, with no tick of the clock.
    EXPECT_GE(front.Io.RunReady(5000), 1);
    for (int ms = 0; ms < 1700; ms += 60) {
        front.Io.RunReady();
        front.Clock.Advance(60);
    }
    EXPECT_EQ(front.Session.Engine().ChatState(), csReady);
    EXPECT_TRUE(front.Session.Engine().Joined());
}

TEST(SessionLifeCycle, StopBeforeTheDeferredPartLeavesItUndone) {
    TTestFrontEnd front;
    front.Load([](TSettings& settings) { settings.Nick.UserName.Set(u"Ann"); });
    TListener listener;
    std::function<void()> rest;
    TStartPolicy policy = front.Policy(true, false);
    policy.Defer = [&rest](std::function<void()> later) { rest = std::move(later); };
    front.Session.Start(std::move(policy));
    front.Session.Stop();
    rest();
    EXPECT_EQ(front.Events, std::vector<std::string>{"connecting"}) << "no dialog, no registration";
    EXPECT_EQ(front.Io.Count(), 0u);
    EXPECT_FALSE(front.Session.Transport().IsOpen());
    EXPECT_FALSE(front.HistoryHas("New session started"));
    EXPECT_TRUE(front.HistoryHas("Session finished"));
    EXPECT_TRUE(listener.Hears(mkLeave, "Ann")) << "a peer that saw a query forgets the nick";
}

TEST(SessionLifeCycle, StopInsideTheNickDialogEndsTheStartThere) {
    TTestFrontEnd front;
    front.Load();
    front.OnNickDialog = [&front] { front.Session.Stop(); };
    front.Session.Start(front.Policy(true, false));
    EXPECT_EQ(std::count(front.Events.begin(), front.Events.end(), "nick dialog"), 1);
    EXPECT_EQ(std::count(front.Events.begin(), front.Events.end(), "notices"), 0)
        << "no session notices after the dialog";
    EXPECT_TRUE(front.Session.Stopped());
    EXPECT_EQ(front.Io.Count(), 0u);
    EXPECT_FALSE(front.HistoryHas("New session started"));
    EXPECT_EQ(Count(test::ReadWholeFile(front.History), "Session finished"), 1u);
}

// The nick dialog's first, full form chooses the history; what it stores is the history of the session it
// opens, from its first line on (a first start has no file before the dialog proposes one).
struct THistoryChoiceCase {
    const char* Name;
    bool FileBefore;    // a history file was chosen in an earlier run
    bool EnabledChosen; // the dialog leaves the history on
    bool Logged;
};

class SessionHistoryChoice : public ::testing::TestWithParam<THistoryChoiceCase> {};

TEST_P(SessionHistoryChoice, TakesEffectBeforeTheSessionStartIsLogged) {
    const THistoryChoiceCase& row = GetParam();
    TTestFrontEnd front;
    front.Load([&row](TSettings& settings) {
        if (!row.FileBefore)
            settings.History.FileName.Set(u"");
    });
    const std::string chosen = front.Home.File("chosen.history");
    front.OnNickDialog = [&] {
        THistorySettings& history = front.Session.Settings().History;
        front.Session.Settings().Nick.UserName.Set(u"Ann");
        history.Enabled.Set(row.EnabledChosen);
        history.FileName.Set(Utf8ToUtf16(chosen));
    };
    front.Session.Start(front.Policy(true, false));
    EXPECT_EQ(front.Session.History().Enabled(), row.Logged);
    EXPECT_EQ(test::ReadWholeFile(chosen).find("New session started") != std::string::npos, row.Logged);
    EXPECT_FALSE(front.HistoryHas("New session started")) << "the file the dialog replaced";
    front.Session.Stop();
    EXPECT_EQ(Count(test::ReadWholeFile(chosen), "Session finished"), row.Logged ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, SessionHistoryChoice,
                         ::testing::Values(THistoryChoiceCase{"FirstStartProposedFile", false, true, true},
                                           THistoryChoiceCase{"AnotherFileChosen", true, true, true},
                                           THistoryChoiceCase{"HistorySwitchedOff", true, false, false}),
                         [](const auto& row) { return std::string(row.param.Name); });

// The window closed while its nick dialog is open, after a peer refreshed and another asked for the nick:
// a nick the peers may have heard of answers and leaves, the built-in nick of a first start, which nobody
// chose, says nothing. Either way the dialog registers nothing when it closes after the end.
struct TStopInDialogCase {
    const char* Name;
    bool FirstRun;
    const char16_t* Stored; // none: the built-in nick
    bool Speaks;
};

class SessionStopInDialog : public ::testing::TestWithParam<TStopInDialogCase> {};

TEST_P(SessionStopInDialog, SpeaksOnlyUnderAChosenNick) {
    const TStopInDialogCase& row = GetParam();
    TTestFrontEnd front;
    front.Load([&row](TSettings& settings) {
        settings.Nick.FirstRun.Set(row.FirstRun);
        if (row.Stored)
            settings.Nick.UserName.Set(row.Stored);
    });
    const std::u16string nick = front.Session.Settings().Nick.UserName();
    TListener listener;
    int errors = 0;
    front.Session.Engine().Hooks.AddErrorLine = [&errors](TConsole, const std::u16string&, int, bool) {
        ++errors;
    };
    front.OnNickDialog = [&] {
        listener.Send(mkListQuery, u"");
        listener.Send(mkNickQuery, UpperCase(nick));
        front.Clock.Advance(TChatEngine::kReplySpreadMs + 2 * TChatEngine::kRecTimerMs);
        front.Session.Stop(); // the program ends; nothing is stored
    };
    front.Session.Start(front.Policy(true, false));
    EXPECT_EQ(front.Events, (std::vector<std::string>{"connecting", "receiving", "nick dialog"}));
    std::vector<std::pair<int, std::string>> expected{{mkListQuery, ""},
                                                      {mkNickQuery, Utf16ToUtf8(UpperCase(nick))}};
    if (row.Speaks)
        for (const int kind : {mkNickUsed, mkLeave, mkListReply})
            expected.emplace_back(kind, Utf16ToUtf8(nick));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listener.HeardSoFar(), expected);
    EXPECT_EQ(errors, 0) << "nothing is sent on the closed socket";
    EXPECT_TRUE(front.HistoryHas("Session finished"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SessionStopInDialog,
    ::testing::Values(TStopInDialogCase{"FirstStartBuiltInNick", true, nullptr, false},
                      TStopInDialogCase{"FirstStartNickStoredBefore", true, u"Ann", true},
                      TStopInDialogCase{"LaterStartBuiltInNickKept", false, nullptr, true}),
    [](const auto& row) { return std::string(row.param.Name); });

// The end comes while the registration is under way: its timers send nothing more, not even as error lines
// of a closed socket.
TEST(SessionLifeCycle, NothingGoesOutAfterTheEnd) {
    TTestFrontEnd front;
    front.Load([](TSettings& settings) { settings.Nick.UserName.Set(u"Ann"); });
    int errors = 0;
    front.Session.Engine().Hooks.AddErrorLine = [&errors](TConsole, const std::u16string&, int, bool) {
        ++errors;
    };
    front.Session.Start(front.Policy(false, false));
    ASSERT_EQ(front.Session.Engine().ChatState(), csRegistering);
    front.Session.Stop();
    front.Clock.Advance(3000);
    EXPECT_EQ(front.Events, (std::vector<std::string>{"connecting", "receiving", "registering", "notices"}));
    EXPECT_EQ(errors, 0);
    EXPECT_FALSE(front.Session.Engine().Joined());
}

// A later exit path may end a session that the window already ended: the end is written once, and a start
// after the end joins nothing.
TEST(SessionLifeCycle, StartAndStopRunOnceWhoeverCallsThem) {
    TTestFrontEnd front;
    front.Load([](TSettings& settings) { settings.Nick.UserName.Set(u"Ann"); });
    int frontEndStores = 0;
    front.Session.OnStoreFrontEndSettings = [&] {
        ++frontEndStores;
        front.Session.Settings().Nick.UserName.Set(u"Stored");
    };
    front.Session.Start(front.Policy(false, true));
    front.Session.Start(front.Policy(false, true));
    EXPECT_EQ(Count(test::ReadWholeFile(front.History), "New session started"), 1u);
    EXPECT_TRUE(front.Session.Started());
    EXPECT_FALSE(front.Session.Stopped());
    front.Session.Stop();
    front.Session.Stop();
    EXPECT_TRUE(front.Session.Stopped());
    EXPECT_EQ(frontEndStores, 1);
    EXPECT_EQ(Count(test::ReadWholeFile(front.History), "Session finished"), 1u);

    TCodePageInUse codePage;
    TConfigStore stored(front.SettingsFile, codePage);
    stored.OpenKey(kSettingsKeyPath);
    stored.LoadAll();
    EXPECT_FALSE(stored.GetBool(ciFirstRun));
    EXPECT_EQ(stored.GetStr(ciUserName), u"Stored");

    TTestFrontEnd late;
    late.Load();
    late.Session.Stop();
    late.Session.Start(late.Policy(false, true));
    EXPECT_TRUE(late.Events.empty());
    EXPECT_FALSE(late.Session.Transport().IsOpen());
}

// A session on code page 1252, registered and past its first refresh.
void StartOnWesternPage(TTestFrontEnd& front, const std::u16string& nick) {
    front.Load([&nick](TSettings& settings) {
        settings.Nick.UserName.Set(nick);
        settings.Network.CodePage.Set(1252);
    });
    front.Session.Start(front.Policy(false, false));
    front.Clock.Advance(TChatEngine::kQueryUniqueMs + TChatEngine::kQueryUpdateMs + TChatEngine::kRecTimerMs);
    ASSERT_EQ(front.Session.Engine().ChatState(), csReady);
    ASSERT_TRUE(front.Session.Engine().Joined());
}

void ApplyCodePage(TTestFrontEnd& front, int codePage) {
    front.Session.Settings().Network.CodePage.Set(codePage);
    front.Session.ApplySettings();
}

struct TCodePageSwitchCase {
    const char* Name;
    const char16_t* Nick;
    bool SpelledAnew; // the nick's bytes in 1251 are not those in 1252
};

class SessionCodePageSwitch : public ::testing::TestWithParam<TCodePageSwitchCase> {};

// The others know a peer by its nick's bytes: a page that spells the nick anew is a new nick to them, so
// the old spelling leaves and the new one registers (and refreshes, as every registration does); one that
// spells it alike changes nothing on the wire. The refresh's query draws no list reply from the peer itself:
// its extension query pairs with it, and the peer lists itself from its own enter.
TEST_P(SessionCodePageSwitch, AppliesAtOnceAndAnnouncesANickSpelledAnew) {
    const TCodePageSwitchCase& row = GetParam();
    TTestFrontEnd front;
    StartOnWesternPage(front, row.Nick);
    TListener listener;
    listener.HeardSoFar();

    ApplyCodePage(front, 1251);
    EXPECT_EQ(front.Session.CodePage().Codec().CodePage(), 1251);
    front.Clock.Advance(TChatEngine::kQueryUniqueMs + TChatEngine::kQueryUpdateMs + TChatEngine::kRecTimerMs);
    std::vector<std::pair<int, std::string>> expected;
    if (row.SpelledAnew) {
        const std::string before = AnsiCodecOf(1252).Encode(row.Nick);
        const std::string after = AnsiCodecOf(1251).Encode(row.Nick);
        ASSERT_NE(before, after);
        expected = {{mkLeave, before}, {mkNickQuery, after}, {mkEnter, after}, {mkListQuery, ""}};
        std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(listener.HeardSoFar(), expected);
    EXPECT_EQ(front.Session.Engine().ChatState(), csReady);
    EXPECT_TRUE(front.Session.Engine().Joined());
    EXPECT_NE(front.Session.Engine().Contacts().Find(AnsiCodecOf(1251).Encode(row.Nick)), nullptr)
        << "it lists itself";
}

INSTANTIATE_TEST_SUITE_P(Nicks, SessionCodePageSwitch,
                         ::testing::Values(TCodePageSwitchCase{"SpelledAlike", u"Ann", false},
                                           TCodePageSwitchCase{
                                               "SpelledAnew", u"\u0420\u0435\u0433\u0438\u043d\u0430", true}),
                         [](const auto& row) { return std::string(row.param.Name); });

// What arrives after the switch is read in the new page.
TEST(SessionLifeCycle, ANewCodePageReadsWhatArrivesFromThenOn) {
    TTestFrontEnd front;
    StartOnWesternPage(front, u"Ann");
    std::vector<TChatLine> lines;
    front.Session.Engine().Hooks.AddChatLine = [&lines](const TChatLine& line) { lines.push_back(line); };
    TListener listener;
    const TAnsiCodec& cyrillic = AnsiCodecOf(1251);
    const auto say = [&](const std::u16string& text) {
        TChatDatagram datagram =
            BuildControlDatagram(mkConference, u"\u0411\u043e\u0440\u0438\u0441", gnMale, cyrillic);
        PutText(cyrillic.Encode(text), datagram, cyrillic);
        int error = 0;
        ASSERT_TRUE(listener.Net.SendDatagram(datagram, error)) << error;
        for (int i = 0; i < 50 && lines.empty(); ++i)
            front.Io.RunReady(100);
    };
    say(u"\u041f\u0440\u0438\u0432\u0435\u0442");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Nick, AnsiCodecOf(1252).Decode(cyrillic.Encode(u"\u0411\u043e\u0440\u0438\u0441")));

    ApplyCodePage(front, 1251);
    lines.clear();
    say(u"\u041f\u0440\u0438\u0432\u0435\u0442");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Nick, u"\u0411\u043e\u0440\u0438\u0441");
    EXPECT_EQ(lines[0].Text, u"\u041f\u0440\u0438\u0432\u0435\u0442");
}

} // namespace
} // namespace murmex
