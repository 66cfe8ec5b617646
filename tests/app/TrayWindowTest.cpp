// The real murmex-chat with its tray icon on a real X server with openbox and trayer: the icon shows, a
// click on it toggles the window, minimizing takes the window off the window manager's client list (the
// taskbar) and the icon brings it back, the antiboss action takes the icon away, and the menu's Exit ends the
// chat with its goodbye on the wire. Clicks go in through XTest at the place the chat reports for its icon.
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

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace murmex {
namespace {

const std::string kChat = MURMEX_CHAT_BINARY;
constexpr std::uint32_t kShiftL = 0xFFE1, kControlL = 0xFFE3, kEscape = 0xFF1B, kZ = 'z';
constexpr std::uint8_t kLeft = 1, kRight = 3;

struct TPoint {
    int X = 0;
    int Y = 0;
};

class TrayWindowTest : public ::testing::Test {
protected:
    static int Port() { return 26000 + (getpid() * 11) % 20000; }

    // hotKey 0: no system hot key at all, as where none can be registered.
    void Prepare(bool withTray, bool minimizeToTray, int hotKey = 24666) {
        if (access(kChat.c_str(), X_OK) != 0)
            GTEST_SKIP() << "murmex-chat is not built";
        if (!X.IsRunning() || !X.StartWindowManager())
            GTEST_SKIP() << "Xvfb with openbox could not be started";
        if (withTray && !X.StartTray())
            GTEST_SKIP() << "trayer could not be started";
        ASSERT_TRUE(Wire.Bound());
        test::SeedDesktopChatHome(Home, Port(), [minimizeToTray, hotKey](TConfigStore& config) {
            config.SetBool(ciTrayIconEnabled, true);
            config.SetBool(ciMinimizeToTray, minimizeToTray);
            config.SetInt(ciHotKey, hotKey);
        });
    }

    void StartReady() {
        // No session bus: the icon is the X11 tray's, whatever desktop the test runs on.
        Chat = std::make_unique<test::TPipedChild>(
            std::vector<std::string>{kChat},
            std::vector<std::pair<std::string, std::string>>{
                {"QT_QPA_PLATFORM", "xcb"},
                {"DISPLAY", X.Display()},
                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + Home.File("no-bus")},
                {"XDG_RUNTIME_DIR", Home.File("run")},
                {"XDG_CONFIG_HOME", Home.File("config")},
                {"XDG_DATA_HOME", Home.File("data")},
                {"MURMEX_SCRIPT_INPUT", "1"}});
        ASSERT_TRUE(Chat->AskUntil("state", {"state: ready"})) << Chat->Output();
        ASSERT_TRUE(Chat->AskUntil("window", {"visible=1", "active=1"})) << Chat->Output();
        unsigned long id = 0;
        ASSERT_EQ(std::sscanf(Chat->LastMatch().c_str(), "window: id=%lu", &id), 1) << Chat->LastMatch();
        Window = static_cast<std::uint32_t>(id);
    }
    // The icon's centre once the tray has given it a place.
    TPoint IconCentre() {
        for (int i = 0; i < 250; ++i) {
            EXPECT_TRUE(Chat->AskUntil("tray", {"shown=1"})) << Chat->Output();
            int x = 0, y = 0, w = 0, h = 0;
            const char* at = std::strstr(Chat->LastMatch().c_str(), "icon=");
            if (at != nullptr && std::sscanf(at, "icon=%d,%d,%dx%d", &x, &y, &w, &h) == 4 && w > 0 && h > 0) {
                FIconHeight = h;
                return {x + w / 2, y + h / 2};
            }
            poll(nullptr, 0, 20);
        }
        ADD_FAILURE() << "the icon got no place on the tray";
        return {};
    }
    TPoint MenuItem(const char* name) {
        EXPECT_TRUE(Chat->AskUntil("tray", {"menu=1"})) << Chat->Output();
        TPoint point;
        const std::string key = std::string(name) + "=%d,%d";
        const char* at = std::strstr(Chat->LastMatch().c_str(), (std::string(name) + "=").c_str());
        EXPECT_TRUE(at != nullptr && std::sscanf(at, key.c_str(), &point.X, &point.Y) == 2)
            << Chat->LastMatch();
        return point;
    }
    // Two clicks in quick succession on one spot are a double click, which does not toggle: the clicks
    // take turns between the upper and the lower half of the icon.
    void ClickIcon(std::uint8_t button) {
        const TPoint centre = IconCentre();
        FUpperHalf = !FUpperHalf;
        X.Click(centre.X, centre.Y + (FUpperHalf ? -FIconHeight / 4 : FIconHeight / 4), button);
    }
    // Where the window is: on the screen, and whether the window manager lists it (a taskbar button).
    void ExpectWindow(bool viewable, bool listed, const char* step) {
        bool nowViewable = X.IsViewable(Window), nowListed = X.IsListedClient(Window);
        // The window manager maps, unmaps and lists in its own time: a bounded wait for it.
        for (int i = 0; i < 250 && (nowViewable != viewable || nowListed != listed); ++i) {
            poll(nullptr, 0, 20);
            nowViewable = X.IsViewable(Window);
            nowListed = X.IsListedClient(Window);
        }
        EXPECT_EQ(nowViewable, viewable) << step;
        EXPECT_EQ(nowListed, listed) << step;
    }
    void SendFromBob(TMessageKind kind, const std::string& text) {
        if (Bob.Handle() < 0) {
            Bob.SetUdpPort(static_cast<std::uint32_t>(Port()));
            Bob.SetBroadcastTarget(inet_addr("127.255.255.255"));
            int error = 0;
            ASSERT_TRUE(Bob.OpenChatSocket(error)) << error;
        }
        TChatDatagram datagram =
            BuildControlDatagram(kind, u"Bob", gnMale, AnsiCodecOf(LocaleAnsiCodePage()));
        if (kind == mkConference)
            PutText(text, datagram, AnsiCodecOf(LocaleAnsiCodePage()));
        int error = 0;
        ASSERT_TRUE(Bob.SendDatagram(datagram, error)) << error;
    }
    void PressHotKey() { X.Chord({kControlL, kShiftL, kZ}); }
    // With MURMEX_SHOTS_DIR set, the whole screen as the chat's own X connection sees it.
    void Screenshot(const std::string& name) {
        const char* folder = std::getenv("MURMEX_SHOTS_DIR");
        if (folder == nullptr || *folder == '\0')
            return;
        const std::string file = std::string(folder) + "/" + name + ".png";
        Chat->Send("desktop-screenshot " + file);
        EXPECT_TRUE(Chat->WaitFor({"screenshot: " + file})) << Chat->Output();
    }

    test::TTempDir Home;
    test::TXvfbServer X;
    test::TWireWatch Wire{WirePort(static_cast<std::uint32_t>(Port()))};
    TUdpTransport Bob;
    std::unique_ptr<test::TPipedChild> Chat;
    std::uint32_t Window = 0;
    int FIconHeight = 0;
    bool FUpperHalf = false;
};

TEST_F(TrayWindowTest, TheIconShowsAndAClickTogglesTheWindowKeepingItsTaskbarButton) {
    Prepare(true, false);
    StartReady();
    EXPECT_TRUE(Chat->AskUntil("tray", {"available=1 shown=1", "tip=Murmex Chat \u2014 Ann"}))
        << Chat->Output();
    ClickIcon(kLeft);
    ExpectWindow(false, true, "minimized by a click");
    // The next click must find the window where the user sees it.
    EXPECT_TRUE(Chat->AskUntil("window", {"visible=1 minimized=1"})) << Chat->Output();
    ClickIcon(kLeft);
    ExpectWindow(true, true, "restored by a click");
    EXPECT_TRUE(Chat->AskUntil("window", {"visible=1 minimized=0"})) << Chat->Output();
}

TEST_F(TrayWindowTest, MinimizedToTheTrayTheIconBringsItBackAndTheMenuExits) {
    Prepare(true, true);
    StartReady();
    enum TWay { kHotKey, kIconClick, kWindowManager };
    struct TStep {
        const char* Name;
        TWay Way;
    };
    const TStep steps[] = {{"by the hot key", kHotKey},
                           {"by a click on the icon", kIconClick},
                           {"by the window manager", kWindowManager},
                           {"by the hot key again", kHotKey}};
    for (const TStep& step : steps) {
        if (step.Way == kHotKey)
            PressHotKey();
        else if (step.Way == kIconClick)
            ClickIcon(kLeft);
        else
            X.RequestMinimize(Window);
        ExpectWindow(false, false, step.Name);
        EXPECT_TRUE(Chat->AskUntil("window", {"visible=0 "})) << step.Name;
        ClickIcon(kLeft);
        ExpectWindow(true, true, step.Name);
        // The next toggle must find the window where the user sees it.
        EXPECT_TRUE(Chat->AskUntil("window", {"visible=1 minimized=0", "exposed=1"})) << step.Name;
    }

    // Hidden by the antiboss action, the chat shows no icon; back, it does again.
    ASSERT_TRUE(X.TypeInto(Window, kEscape));
    ASSERT_TRUE(Chat->AskUntil("window", {"visible=0", "antiboss=1"})) << Chat->Output();
    EXPECT_TRUE(Chat->AskUntil("tray", {"shown=0"})) << Chat->Output();
    PressHotKey();
    ASSERT_TRUE(Chat->AskUntil("window", {"visible=1", "antiboss=0", "exposed=1"})) << Chat->Output();
    EXPECT_TRUE(Chat->AskUntil("tray", {"shown=1"})) << Chat->Output();

    // In the tray, messages put their count on the icon and in its tooltip; the menu's Show brings the
    // window back, which clears the count.
    PressHotKey();
    ExpectWindow(false, false, "in the tray, messages arrive");
    SendFromBob(mkEnter, {});
    SendFromBob(mkConference, "one");
    SendFromBob(mkConference, "two");
    EXPECT_TRUE(Chat->AskUntil("tray", {"unread=2", "tip=(2) Murmex Chat \u2014 Ann"})) << Chat->Output();
    ClickIcon(kRight);
    Screenshot("tray-menu");
    const TPoint show = MenuItem("show");
    X.Click(show.X, show.Y, kLeft);
    ExpectWindow(true, true, "Show from the menu");
    EXPECT_TRUE(Chat->AskUntil("window", {"visible=1", "exposed=1"})) << Chat->Output();
    EXPECT_TRUE(Chat->AskUntil("tray", {"unread=0", "tip=Murmex Chat \u2014 Ann"})) << Chat->Output();

    // In the tray, the menu's Exit: the chat says goodbye and ends, as the Exit command does.
    PressHotKey();
    ExpectWindow(false, false, "in the tray before Exit");
    ClickIcon(kRight);
    const TPoint exit = MenuItem("exit");
    X.Click(exit.X, exit.Y, kLeft);
    EXPECT_EQ(Chat->Wait(10), 0) << Chat->Output();
    EXPECT_TRUE(Wire.WaitFor(mkLeave, "Ann"));
}

// No hot key registered: hidden, the chat would come back by a second start alone. The antiboss key
// minimizes it instead (into the tray here), the icon stays, a click on it brings the window back, and the
// Conference console says, once, what does.
TEST_F(TrayWindowTest, WithoutAHotKeyAntibossMinimizesIntoTheTrayAndTheIconBringsItBack) {
    Prepare(true, true, 0);
    StartReady();
    ASSERT_TRUE(X.TypeInto(Window, kEscape));
    ExpectWindow(false, false, "minimized into the tray by antiboss");
    ASSERT_TRUE(Chat->AskUntil("window", {"visible=0 ", "antiboss=0"})) << Chat->Output();
    ASSERT_TRUE(Chat->AskUntil("tray", {"shown=1"})) << "the icon stays, a way back";
    ClickIcon(kLeft);
    ExpectWindow(true, true, "back from the tray");
    EXPECT_TRUE(Chat->AskUntil("last", {"Its tray icon brings it back"})) << Chat->Output();
    EXPECT_FALSE(Wire.Heard(mkHidden, "Ann")) << "never hidden, so never announced";
}

TEST_F(TrayWindowTest, WithoutATrayMinimizingKeepsTheTaskbarButton) {
    Prepare(false, true);
    StartReady();
    EXPECT_TRUE(Chat->AskUntil("tray", {"available=0 shown=0"})) << Chat->Output();
    PressHotKey();
    ExpectWindow(false, true, "minimized without a tray");
    EXPECT_TRUE(Chat->AskUntil("window", {"visible=1 minimized=1"})) << Chat->Output();
    PressHotKey();
    ExpectWindow(true, true, "restored");
}

} // namespace
} // namespace murmex
