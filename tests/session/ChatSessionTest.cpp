#include "session/ChatSession.h"

#include "platform/AnsiCodec.h"
#include "platform/ManualClock.h"
#include "platform/Utf8.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace murmex {
namespace {

struct TSessionRig {
    test::TTempDir Home;
    TManualClock Clock;
    std::string History = Home.File("history.txt");
    std::string SettingsFile = Home.File("settings.reg");
    TChatSession Session{Clock, Home.Path() + "/", SettingsFile, [] { return std::time_t{1700000000}; }};

    void Load(int port = 9567, std::optional<int> codePage = std::nullopt) {
        Session.Load([&](TConfigStore& settings) {
            if (codePage)
                settings.SetInt(ciCodePage, *codePage);
            settings.SetInt(ciUdpPort, port);
            settings.SetBool(ciHistoryEnabled, true);
            settings.SetStr(ciHistoryFileName, Utf8ToUtf16(History));
        });
    }
};

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(ChatSession, LoadTakesTheOverriddenPortAndHistorySettings) {
    TSessionRig rig;
    rig.Load(20555);
    EXPECT_EQ(rig.Session.Transport().UdpPort(), 20555u);
    rig.Session.LogSessionStart();
    EXPECT_EQ(Count(test::ReadWholeFile(rig.History), "New session started"), 1u);
}

// A later exit path may finish a session that the window already finished: the end is written once.
TEST(ChatSession, FinishRunsOnceWhoeverCallsIt) {
    TSessionRig rig;
    rig.Load();
    int frontEndStores = 0;
    rig.Session.OnStoreFrontEndSettings = [&] {
        ++frontEndStores;
        rig.Session.Settings().SetStr(ciUserName, u"Stored");
    };
    rig.Session.Leave();
    EXPECT_TRUE(rig.Session.Left());
    EXPECT_FALSE(rig.Session.Finished());
    rig.Session.Finish();
    rig.Session.Finish();
    EXPECT_TRUE(rig.Session.Finished());
    EXPECT_EQ(frontEndStores, 1);
    EXPECT_EQ(Count(test::ReadWholeFile(rig.History), "Session finished"), 1u);

    TCodePageInUse codePage;
    TConfigStore stored(rig.SettingsFile, codePage);
    stored.OpenKey(kSettingsKeyPath);
    stored.LoadAll();
    EXPECT_FALSE(stored.GetBool(ciFirstRun));
    EXPECT_EQ(stored.GetStr(ciUserName), u"Stored");
}

struct TCodePageCase {
    const char* Name;
    int Stored;
    int InUse; // 0: the locale's
    bool Said;
};

class ChatSessionCodePage : public ::testing::TestWithParam<TCodePageCase> {};

TEST_P(ChatSessionCodePage, IsChosenAtLoadAndABadOneIsSaidOnce) {
    const TCodePageCase& row = GetParam();
    TSessionRig rig;
    EXPECT_EQ(rig.Session.CodePage().Codec().CodePage(), LocaleAnsiCodePage()) << "before the settings";
    rig.Load(9567, row.Stored);
    EXPECT_EQ(rig.Session.CodePage().Codec().CodePage(), row.InUse != 0 ? row.InUse : LocaleAnsiCodePage());
    const auto lines = rig.Session.TakePendingSettingsProblems();
    ASSERT_EQ(lines.size(), row.Said ? 1u : 0u);
    if (row.Said) {
        EXPECT_NE(lines[0].find(Utf8ToUtf16(std::to_string(row.Stored))), std::u16string::npos);
    }
    rig.Session.Finish();

    TManualClock clock;
    TChatSession second{clock, rig.Home.Path() + "/", rig.SettingsFile};
    second.Load();
    EXPECT_TRUE(second.TakePendingSettingsProblems().empty()) << "said again at the next start";
    EXPECT_EQ(second.Settings().GetInt(ciCodePage), row.Said ? 0 : row.Stored);
    EXPECT_EQ(second.CodePage().Codec().CodePage(), row.InUse != 0 ? row.InUse : LocaleAnsiCodePage());
}

// The page belongs to the session: one chosen later by another session in the process leaves it alone.
TEST(ChatSession, TwoSessionsKeepTheirOwnCodePages) {
    TSessionRig cyrillic;
    TSessionRig greek;
    cyrillic.Load(9567, 1251);
    greek.Load(9567, 1253);
    EXPECT_EQ(cyrillic.Session.CodePage().Codec().CodePage(), 1251);
    EXPECT_EQ(greek.Session.CodePage().Codec().CodePage(), 1253);
    EXPECT_EQ(cyrillic.Session.CodePage().FromAnsi("\xC6"), u"\u0416");
}

INSTANTIATE_TEST_SUITE_P(Values, ChatSessionCodePage,
                         ::testing::Values(TCodePageCase{"Cyrillic", 1251, 1251, false},
                                           TCodePageCase{"Japanese", 932, 932, false},
                                           TCodePageCase{"Automatic", 0, 0, false},
                                           TCodePageCase{"Oem", 437, 0, true},
                                           TCodePageCase{"Utf8", 65001, 0, true},
                                           TCodePageCase{"Negative", -1251, 0, true}),
                         [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace murmex
