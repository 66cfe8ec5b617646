#include "session/ChatSession.h"

#include "platform/AnsiCodec.h"
#include "platform/ManualClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace murmex {
namespace {

struct TSessionRig {
    test::TTempDir Home;
    TManualClock Clock;
    std::string History = Home.File("history.txt");
    std::string SettingsFile = Home.File("settings.reg");
    TChatSession Session{Clock, Home.Path() + "/", SettingsFile, [] { return std::time_t{1700000000}; }};

    void Load(int port = 9567) {
        Session.Load([&](TConfigStore& settings) {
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

    TConfigStore stored(rig.SettingsFile);
    stored.OpenKey(kSettingsKeyPath);
    stored.LoadAll();
    EXPECT_FALSE(stored.GetBool(ciFirstRun));
    EXPECT_EQ(stored.GetStr(ciUserName), u"Stored");
}

} // namespace
} // namespace murmex
