/*
 * Checks what a chat session takes from its settings when it loads: the port, the history and the
 * code page. A rig writes the settings and loads the session from them. The code page cases then
 * open a second session on the same settings file, to see what the first one left stored and
 * whether it complains again.
 */
#include "session/ChatSession.h"

#include "platform/AnsiCodec.h"
#include "platform/ManualClock.h"
#include "platform/Utf8.h"
#include "session/TestFrontEnd.h"
#include "support/TempDir.h"
#include "support/TestIoWatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace murmex {
namespace {

// The session's settings as the tests load them: the history on in History, the chat on the given port.
struct TSessionRig : test::TTestFrontEnd {
    // An absent codePage leaves the setting alone. That differs from passing 0, which is stored as
    // a value and stands for the automatic choice.
    void Load(int port = 9567, std::optional<int> codePage = std::nullopt) {
        TTestFrontEnd::Load([&](TSettings& settings) {
            if (codePage)
                settings.Network.CodePage.Set(*codePage);
            settings.Network.UdpPort.Set(port);
        });
    }
};

// Counts matches that do not overlap, as each search resumes behind the last match. The part must
// not be empty, or the search would stay in place forever.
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
    rig.Session.Start(rig.Policy(false, true));
    EXPECT_EQ(Count(test::ReadWholeFile(rig.History), "New session started"), 1u);
}

struct TCodePageCase {
    const char* Name;
    int Stored;
    int InUse; // 0: the locale's
    // Whether loading reports the stored page as a problem.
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
        // The message has to name the rejected number itself, for example 437.
        EXPECT_NE(lines[0].find(Utf8ToUtf16(std::to_string(row.Stored))), std::u16string::npos);
    }
    // Ends the first session before another one opens the same settings file.
    rig.Session.Stop();

    TManualClock clock;
    test::TTestIoWatch io;
    TChatSession second{clock, io, rig.Home.Path() + "/", rig.SettingsFile};
    second.Load();
    EXPECT_TRUE(second.TakePendingSettingsProblems().empty()) << "said again at the next start";
    // A rejected page is replaced by 0 in the stored settings, which is why the second start has
    // nothing to report; a good page stays as it was.
    EXPECT_EQ(second.Settings().Network.CodePage(), row.Said ? 0 : row.Stored);
    EXPECT_EQ(second.CodePage().Codec().CodePage(), row.InUse != 0 ? row.InUse : LocaleAnsiCodePage());
}

// The page belongs to the session: one chosen later by another session in the process leaves it alone.
TEST(ChatSession, TwoSessionsKeepTheirOwnCodePages) {
    TSessionRig cyrillic;
    TSessionRig greek;
    // Both sessions are alive and the Greek page is chosen last, so a page shared by the process
    // would make the first session report 1253 and read C6 as a Greek letter.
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
