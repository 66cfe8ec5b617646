// The real murmex-chat on a real X server with a window manager: the system hot key toggles the window,
// the antiboss command hides it and the hot key or a second start brings it back, and the wire says so.
// Keys go in through XTest; the X server tells whether the window is on the screen.
#include "app/DesktopChatHome.h"
#include "net/ChatDatagram.h"
#include "net/UdpTransport.h"
#include "persist/ConfigStore.h"
#include "platform/AnsiCodec.h"
#include "support/PipedChild.h"
#include "support/TempDir.h"
#include "support/WireWatch.h"
#include "ui/desktop/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace murmex {
namespace {

const std::string kChat = MURMEX_CHAT_BINARY;
constexpr std::uint32_t kShiftL = 0xFFE1, kControlL = 0xFFE3, kNumLock = 0xFF7F, kEscape = 0xFF1B, kZ = 'z',
                        kF1 = 0xFFBE;

class DesktopWindowTest : public ::testing::Test {
protected:
    static int Port() { return 25000 + (getpid() * 13) % 20000; }

    void SetUp() override {
        if (access(kChat.c_str(), X_OK) != 0)
            GTEST_SKIP() << "murmex-chat is not built";
        if (!X.IsRunning() || !X.StartWindowManager())
            GTEST_SKIP() << "Xvfb with openbox could not be started";
        ASSERT_TRUE(Wire.Bound());
        test::SeedDesktopChatHome(Home, Port());
    }

    std::unique_ptr<test::TPipedChild> StartChat() {
        return std::make_unique<test::TPipedChild>(
            std::vector<std::string>{kChat},
            std::vector<std::pair<std::string, std::string>>{{"QT_QPA_PLATFORM", "xcb"},
                                                             {"DISPLAY", X.Display()},
                                                             {"XDG_RUNTIME_DIR", Home.File("run")},
                                                             {"XDG_CONFIG_HOME", Home.File("config")},
                                                             {"XDG_DATA_HOME", Home.File("data")},
                                                             {"MURMEX_SCRIPT_INPUT", "1"}});
    }
    // The chat ready on the segment, its window shown with the focus; Window holds its X11 id.
    void StartReady() {
        Chat = StartChat();
        ASSERT_TRUE(Chat->AskUntil("state", {"state: ready"})) << Chat->Output();
        ASSERT_TRUE(Chat->AskUntil("window", {"visible=1", "active=1"})) << Chat->Output();
        unsigned long id = 0;
        ASSERT_EQ(std::sscanf(Chat->LastMatch().c_str(), "window: id=%lu", &id), 1) << Chat->LastMatch();
        Window = static_cast<std::uint32_t>(id);
        ASSERT_TRUE(X.IsViewable(Window));
    }
    void PressHotKey() { X.Chord({kControlL, kShiftL, kZ}); }
    void TypeInWindow(std::uint32_t keysym) { ASSERT_TRUE(X.TypeInto(Window, keysym)); }
    // The window as the chat and the X server see it, once they agree.
    void ExpectOnScreen(bool shown, const char* step) {
        ASSERT_TRUE(Chat->AskUntil("window", {shown ? "visible=1 minimized=0" : "minimized=1"})) << step;
        // The window manager maps and unmaps in its own time: a bounded wait for it.
        bool viewable = X.IsViewable(Window);
        for (int i = 0; i < 250 && viewable != shown; ++i) {
            poll(nullptr, 0, 20);
            viewable = X.IsViewable(Window);
        }
        EXPECT_EQ(viewable, shown) << step;
    }

    test::TTempDir Home;
    test::TXvfbServer X;
    test::TWireWatch Wire{WirePort(static_cast<std::uint32_t>(Port()))};
    std::unique_ptr<test::TPipedChild> Chat;
    std::uint32_t Window = 0;
};

TEST_F(DesktopWindowTest, TheHotKeyMinimizesAndRestoresWithNumLockOffAndOn) {
    StartReady();
    EXPECT_TRUE(Chat->AskUntil("window", {"panel1=Shift+Ctrl+Z"})) << Chat->Output();
    // Registered here, so the panel's tooltip is its plain hint, with no note that the key does nothing.
    EXPECT_TRUE(Chat->LastMatch().ends_with(" panel1tip=Application hotkey")) << Chat->LastMatch();
    for (int numLock = 0; numLock < 2; ++numLock) {
        if (numLock == 1) {
            X.Chord({kNumLock});
            ASSERT_NE(X.ModifierState() & XCB_MOD_MASK_2, 0) << "Num Lock did not come on";
        }
        PressHotKey();
        ExpectOnScreen(false, numLock ? "minimized, Num Lock on" : "minimized, Num Lock off");
        PressHotKey();
        ExpectOnScreen(true, numLock ? "restored, Num Lock on" : "restored, Num Lock off");
        // The next press must find the window where the user sees it, and the window learns that it is back
        // (shown and focused) a little after the X server maps it.
        EXPECT_TRUE(Chat->AskUntil("window", {"visible=1", "active=1"})) << Chat->Output();
    }
}

TEST_F(DesktopWindowTest, AntibossHidesAndTheHotKeyBringsItBackVisibleOnTheWire) {
    StartReady();
    TypeInWindow(kEscape); // the antiboss key of the default settings
    ASSERT_TRUE(Chat->AskUntil("window", {"visible=0", "antiboss=1"})) << Chat->Output();
    EXPECT_TRUE(Wire.WaitFor(mkHidden, "Ann"));
    EXPECT_FALSE(X.IsViewable(Window));
    TChatDatagram reply;
    Wire.AskForList();
    ASSERT_TRUE(Wire.WaitFor(mkListReply, "Ann", &reply));
    EXPECT_TRUE(reply.IsHiddenMarker()) << "a hidden window's list reply says so";

    PressHotKey();
    ExpectOnScreen(true, "back from antiboss");
    EXPECT_TRUE(Chat->AskUntil("window", {"antiboss=0"}));
    // The first return says which key brings the chat back.
    EXPECT_TRUE(Chat->AskUntil("last", {"The hot key Shift+Ctrl+Z brings it back"})) << Chat->Output();
    EXPECT_TRUE(Wire.WaitFor(mkVisible, "Ann"));
    Wire.AskForList();
    ASSERT_TRUE(Wire.WaitFor(mkListReply, "Ann", &reply));
    EXPECT_FALSE(reply.IsHiddenMarker());
}

// The desktop's minimized flag may be wrong both ways; the toggle still does the right thing.
TEST_F(DesktopWindowTest, AWrongMinimizedFlagDoesNotFoolTheToggle) {
    StartReady();
    // Shown with the focus, yet flagged minimized: the toggle minimizes it.
    X.ReportMinimized(Window, true);
    ASSERT_TRUE(Chat->AskUntil("window", {"minimized=1", "active=1"})) << Chat->Output();
    ASSERT_TRUE(X.IsViewable(Window));
    PressHotKey();
    ExpectOnScreen(false, "minimized although flagged so");
    // Minimized by the toggle, yet the flag dropped: the toggle brings it back.
    X.ReportMinimized(Window, false);
    ASSERT_TRUE(Chat->AskUntil("window", {"minimized=0"})) << Chat->Output();
    ASSERT_FALSE(X.IsViewable(Window));
    PressHotKey();
    ExpectOnScreen(true, "restored although not flagged");
}

TEST_F(DesktopWindowTest, ASecondStartEndsAndTheFirstToggles) {
    StartReady();
    struct TStep {
        const char* Name;
        bool HideFirst; // the antiboss command before the second start
        bool ShownAfter;
    };
    const TStep steps[] = {{"shown: minimized", false, false},
                           {"minimized: restored", false, true},
                           {"hidden by antiboss: restored", true, true}};
    for (const TStep& step : steps) {
        if (step.HideFirst) {
            TypeInWindow(kEscape);
            ASSERT_TRUE(Chat->AskUntil("window", {"visible=0"})) << Chat->Output();
        }
        test::TPipedChild second({kChat}, {{"QT_QPA_PLATFORM", "xcb"},
                                           {"DISPLAY", X.Display()},
                                           {"XDG_RUNTIME_DIR", Home.File("run")},
                                           {"XDG_CONFIG_HOME", Home.File("config")},
                                           {"XDG_DATA_HOME", Home.File("data")}});
        EXPECT_EQ(second.Wait(5), 0) << step.Name;
        EXPECT_EQ(second.Output(), "Murmex Chat is already running.\n") << step.Name;
        ExpectOnScreen(step.ShownAfter, step.Name);
    }
    EXPECT_TRUE(Wire.WaitFor(mkVisible, "Ann")) << "the hidden window came back on the wire";
}

// The script input opens a menu by its object name, from the menu bar down, for screenshots of it; a name no
// menu has opens nothing.
TEST_F(DesktopWindowTest, TheMenuCommandOpensASubmenuByName) {
    StartReady();
    Chat->Send("menu miNoSuchMenu");
    EXPECT_TRUE(Chat->WaitFor({"menu failed: miNoSuchMenu"})) << Chat->Output();
    Chat->Send("menu miLanguage");
    EXPECT_TRUE(Chat->WaitFor({"menu: miLanguage"})) << Chat->Output();
}

// F1 in the real program opens its help window on the page the build put beside it, as an installed copy
// finds its own; the picture shows it over the chat's window as the desktop does.
TEST_F(DesktopWindowTest, F1OpensTheHelpPageFromBesideTheProgram) {
    StartReady();
    TypeInWindow(kF1);
    ASSERT_TRUE(Chat->AskUntil("help", {"visible=1", "active=1", "loaded=1"})) << Chat->Output();
    const std::string line = Chat->LastMatch();
    const std::string page = line.substr(line.find(" page=") + 6);
    EXPECT_TRUE(std::filesystem::equivalent(page, std::string(MURMEX_BUILD_HELP_DIR) + "/english.html"))
        << page;

    const std::string shots = std::string(MURMEX_BINARY_DIR) + "/screenshots/help";
    std::filesystem::create_directories(shots);
    Chat->Send("desktop-screenshot " + shots + "/help-window.png");
    EXPECT_TRUE(Chat->WaitFor({"screenshot: "})) << Chat->Output();

    // Esc belongs to the help window while it has the focus: it closes the help, and the chat stays.
    X.Chord({kEscape});
    ASSERT_TRUE(Chat->AskUntil("help", {"visible=0"})) << Chat->Output();
    EXPECT_TRUE(Chat->AskUntil("window", {"visible=1", "antiboss=0"})) << Chat->Output();
}

} // namespace
} // namespace murmex
