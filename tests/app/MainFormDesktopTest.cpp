// The window's desktop settings as the program applies them, and the antiboss command's three actions with
// what they put on the loopback wire, where no hot key can be registered.
#include "app/StartupFixture.h"

#include "lang/TextIds.h"
#include "net/UdpTransport.h"
#include "support/WireWatch.h"
#include "ui/QtPrint.h"
#include "ui/mainwindow/MessageEditor.h"
#include "windowrules/WindowSnap.h"

#include <QAction>
#include <QLabel>

namespace murmex {
namespace {

// Every test seeds the config store first and only then starts the program, so what it reads back
// from the form is the result of the program's own start-up. The table-driven desktop tests
// compare the form with the seeded row, and a further one rewrites the running program's store and
// calls ApplySettings() between checks. The antiboss tests go the longer way: a key pressed in the
// editor has to reach the command through its shortcut, and the outcome is read from both the
// window and a listener on the chat's port.
struct TDesktopCase {
    const char* Name;
    int HotKey;
    bool SnapEnabled;
    int SnapThreshold;
    bool MoveInside;
    bool AntibossEnabled;
    bool AntibossKeyEnabled;
    int AntibossKey;
    const char* Panel;
    QKeySequence Shortcut;
};

class DesktopSettingsTest : public StartupFixture, public ::testing::WithParamInterface<TDesktopCase> {};

// Offscreen nothing is grabbed, yet panel 1 shows the key the settings hold.
TEST_P(DesktopSettingsTest, TheWindowTakesThemAtStart) {
    const TDesktopCase& row = GetParam();
    SeedSettings(false, true, u"Ann", [&row](TConfigStore& config) {
        config.SetInt(ciHotKey, row.HotKey);
        config.SetBool(ciSnapEnabled, row.SnapEnabled);
        config.SetInt(ciSnapThreshold, row.SnapThreshold);
        config.SetBool(ciMoveInsideDesktop, row.MoveInside);
        config.SetBool(ciAntibossEnabled, row.AntibossEnabled);
        config.SetBool(ciAntibossHotkeyEnabled, row.AntibossKeyEnabled);
        config.SetInt(ciAntibossHotkey, row.AntibossKey);
    });
    Start();
    EXPECT_EQ(Form->StatusText(TMainForm::spHotKey), QString::fromUtf8(row.Panel));
    EXPECT_EQ(Desktop->SysHotKey(), row.HotKey);
    EXPECT_FALSE(Desktop->SysHotKeyGrabbed());
    ASSERT_NE(Desktop->SnapOptions(), nullptr);
    EXPECT_EQ(Desktop->SnapOptions()->SnapEnabled, row.SnapEnabled);
    EXPECT_EQ(Desktop->SnapOptions()->SnapThreshold, row.SnapThreshold);
    EXPECT_EQ(Desktop->SnapOptions()->MoveInsideDesktop, row.MoveInside);
    EXPECT_EQ(Form->Action(u"miAntiboss")->isEnabled(), row.AntibossEnabled);
    EXPECT_EQ(Form->Action(u"miAntiboss")->shortcut(), row.Shortcut);
}

// The hot key packs modifiers above a key code: 0x2000 is Shift, 0x4000 Ctrl, 0x8000 Alt. So 24666
// is 0x605A, that is Shift and Ctrl with 0x5A for Z, and 0 means no hot key and an empty panel.
// Antiboss key numbers are 0 for Esc, 1 for F12 and 2 for Pause.
const TDesktopCase kDesktopCases[] = {
    {"Defaults", 24666, true, 5, false, true, true, 0, "Shift+Ctrl+Z", QKeySequence(Qt::Key_Escape)},
    {"NoHotKeyF12", 0, false, 12, true, false, true, 1, "", QKeySequence(Qt::Key_F12)},
    {"CtrlAltF12Pause", 0x4000 | 0x8000 | 0x7B, true, 0, true, true, true, 2, "Ctrl+Alt+F12",
     QKeySequence(Qt::Key_Pause)},
    {"NoAntibossKey", 0x2000 | 0x70, true, 5, false, true, false, 1, "Shift+F1", QKeySequence()},
    // A key number outside the three leaves the shortcut as it was: Esc at the first application.
    {"KeyThreeKeepsEsc", 24666, true, 5, false, true, true, 3, "Shift+Ctrl+Z", QKeySequence(Qt::Key_Escape)},
    {"KeyMinusOneKeepsEsc", 24666, true, 5, false, true, true, -1, "Shift+Ctrl+Z",
     QKeySequence(Qt::Key_Escape)},
};

// GoogleTest appends the row's name to the test name, so names must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, DesktopSettingsTest, ::testing::ValuesIn(kDesktopCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(DesktopSettingsTest, ApplyingAgainReplacesTheKeysOrKeepsTheShortcut) {
    SeedSettings(false, true, u"Ann", [](TConfigStore& config) { config.SetInt(ciAntibossHotkey, 1); });
    Start();
    TConfigStore& config = Program->ConfigStore();
    struct TStep {
        int HotKey;
        bool KeyEnabled;
        int Key;
        const char* Panel;
        QKeySequence Shortcut;
    };
    const TStep steps[] = {{0x7B, true, 7, "F12", QKeySequence(Qt::Key_F12)},
                           {0, false, 7, "", QKeySequence()},
                           {24666, true, 9, "Shift+Ctrl+Z", QKeySequence()},
                           {24666, true, 2, "Shift+Ctrl+Z", QKeySequence(Qt::Key_Pause)}};
    for (const TStep& step : steps) {
        config.SetInt(ciHotKey, step.HotKey);
        config.SetBool(ciAntibossHotkeyEnabled, step.KeyEnabled);
        config.SetInt(ciAntibossHotkey, step.Key);
        Program->ApplySettings();
        EXPECT_EQ(Form->StatusText(TMainForm::spHotKey), QString::fromUtf8(step.Panel)) << step.Panel;
        EXPECT_EQ(Desktop->SysHotKey(), step.HotKey);
        EXPECT_EQ(Form->Action(u"miAntiboss")->shortcut(), step.Shortcut) << step.Key;
    }
}

// Offscreen, as under Wayland, no program can register a system hot key: the panel, which still shows the
// key, says in its tooltip that it is unavailable and names what works instead, in the language in force
// and after the settings are applied again.
TEST_F(DesktopSettingsTest, WithoutX11ThePanelSaysTheKeyIsUnavailableAndWhatWorks) {
    SeedSettings(false, true, u"Ann");
    Start();
    ASSERT_FALSE(Desktop->SysHotKeyAvailable());
    const QLabel* panel = Form->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(), QStringLiteral("Shift+Ctrl+Z"));
    const auto text = [this](int number) {
        return QString::fromStdU16String(Program->Session().Text(number));
    };
    const struct {
        const char* Step;
        std::string Language; // empty: the built-in English
        const char* Unavailable;
    } steps[] = {{"English", "", "Not available on this desktop"},
                 {"German", std::string(MURMEX_BUILD_LANGUAGE_DIR) + "/german.lng", "nicht verfügbar"},
                 {"English again", "", "Not available on this desktop"}};
    for (const auto& step : steps) {
        ASSERT_TRUE(Program->Session().Language().LoadLanguage(step.Language)) << step.Step;
        Program->ApplyLanguage();
        Program->ApplySettings();
        const QString tip = panel->toolTip();
        EXPECT_EQ(tip, text(kTextHintHotKey) + u'\n' + text(kTextHotKeyUnavailable)) << step.Step;
        EXPECT_TRUE(tip.contains(QString::fromUtf8(step.Unavailable))) << tip.toStdString();
        EXPECT_TRUE(tip.contains(QStringLiteral("murmex-chat"))) << tip.toStdString();
    }
}

class AntibossTest : public StartupFixture {
protected:
    // The window up with a draft in the editor, the chat ready on the segment unless told otherwise.
    void StartWith(const std::function<void(TConfigStore&)>& settings, bool ready = true) {
        SeedSettings(false, true, u"Ann", settings);
        Start();
        ShowAndSettle();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
        if (ready)
            Run(1700);
        ASSERT_EQ(Form->ChatState() == csReady, ready);
        Form->Editor()->SetEditText(QStringLiteral("draft"));
        Form->Editor()->setFocus();
    }
    void PressAntibossKey(Qt::Key key = Qt::Key_Escape) { QTest::keyClick(Form->Editor(), key); }

    // The base fixture is constructed first, so Port() can be used here, and the watch exists
    // before the test body starts the program.
    test::TWireWatch Wire{WirePort(static_cast<std::uint32_t>(Port()))};
};

// Offscreen, as under Wayland, no hot key is registered: hidden, the chat would come back by a second start
// alone. Esc minimizes it instead, the peers see it as present as ever, and the first return says in the
// Conference console how it comes back. Where the key is registered, AntibossProgramTest shows the hiding.
TEST_F(AntibossTest, WithoutAHotKeyHideMinimizesAndTheReturnSaysHowTheChatComesBack) {
    StartWith([](TConfigStore& config) { config.SetInt(ciAntibossAction, 0); });
    ASSERT_TRUE(Wire.Bound());
    ASSERT_FALSE(Desktop->SysHotKeyGrabbed());
    PressAntibossKey();
    EXPECT_TRUE(Form->isVisible()) << "its taskbar button stays";
    EXPECT_TRUE(Form->isMinimized());
    EXPECT_FALSE(Desktop->HiddenByAntiboss());
    Run(60);
    EXPECT_FALSE(Wire.Heard(mkHidden, "Ann"));
    TChatDatagram reply;
    ASSERT_TRUE(ListReplyFrom(Wire, "Ann", reply));
    EXPECT_FALSE(reply.IsHiddenMarker());

    const QString said =
        QString::fromStdU16String(Program->Session().Text(kTextAntibossMinimizedBackByStart));
    EXPECT_FALSE(Lines(Form->Console(TConsole::Conference)).join(u'\n').contains(said));
    Desktop->DoSysHotkey(); // a second start
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->isMinimized());
    ASSERT_FALSE(Lines(Form->Console(TConsole::Conference)).isEmpty());
    EXPECT_TRUE(Lines(Form->Console(TConsole::Conference)).last().endsWith(said))
        << Lines(Form->Console(TConsole::Conference)).last().toStdString();
    EXPECT_EQ(Form->Editor()->EditText(), QStringLiteral("draft")) << "minimizing loses nothing";
    EXPECT_FALSE(Wire.Heard(mkVisible, "Ann"));
}

// Key and KeyNumber must name the same key, such as F12 with 1, or the press misses the shortcut.
struct TActionCase {
    const char* Name;
    int Action;
    Qt::Key Key;   // the antiboss key set for the run
    int KeyNumber; // antiboss_hotkey
    bool Minimized;
    bool Cleared;
};

class AntibossActionTest : public AntibossTest, public ::testing::WithParamInterface<TActionCase> {};

TEST_P(AntibossActionTest, KeyRunsTheChosenAction) {
    const TActionCase& row = GetParam();
    StartWith([&row](TConfigStore& config) {
        config.SetInt(ciAntibossAction, row.Action);
        config.SetInt(ciAntibossHotkey, row.KeyNumber);
    });
    PressAntibossKey(row.Key);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Desktop->HiddenByAntiboss());
    EXPECT_EQ(Form->isMinimized(), row.Minimized);
    EXPECT_EQ(Form->Editor()->EditText().isEmpty(), row.Cleared);
    EXPECT_EQ(Form->Console(TConsole::Conference)->toPlainText().isEmpty(), row.Cleared);
    EXPECT_EQ(Form->Console(TConsole::Private)->toPlainText().isEmpty(), row.Cleared);
    EXPECT_FALSE(Wire.Heard(mkHidden, "Ann"));
}

// Action 1 minimises and 2 empties the editor and both pages; 0, hiding, has its own tests above.
// Number 5 stands for any unknown action and must change nothing.
const TActionCase kActionCases[] = {
    {"MinimizeWithF12", 1, Qt::Key_F12, 1, true, false},
    {"ClearAllWithPause", 2, Qt::Key_Pause, 2, false, true},
    {"UnknownActionDoesNothing", 5, Qt::Key_Escape, 0, false, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, AntibossActionTest, ::testing::ValuesIn(kActionCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(AntibossTest, ADisabledCommandIgnoresItsKey) {
    StartWith([](TConfigStore& config) { config.SetBool(ciAntibossEnabled, false); });
    PressAntibossKey();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Desktop->HiddenByAntiboss());
}

} // namespace
} // namespace murmex
