// The tray icon's own behaviour, where no tray is needed: the badge on the program's icon, the menu and the
// click, and an icon that is never asked of a desktop without a tray (as offscreen is).
#include "ui/desktop/TrayIcon.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace murmex {
namespace {

QIcon ProgramIcon() {
    return QIcon(QStringLiteral(":/icons/murmex-chat.svg"));
}

QImage Badge(int count, int size = 32) {
    return TTrayIcon::BadgePixmap(ProgramIcon(), count, size).toImage();
}

struct TBadgeCase {
    const char* Name;
    int First;
    int Second;
    bool Same;
};

class TrayBadgeTest : public ::testing::TestWithParam<TBadgeCase> {};

TEST_P(TrayBadgeTest, TheCountChangesThePicture) {
    const TBadgeCase& row = GetParam();
    for (int size : {16, 32, 64}) {
        const QImage first = Badge(row.First, size);
        ASSERT_EQ(first.size(), QSize(size, size)) << size;
        EXPECT_EQ(first == Badge(row.Second, size), row.Same) << size;
    }
}

const TBadgeCase kBadgeCases[] = {
    {"NoneIsThePlainIcon", 0, -1, true},        {"OneDiffersFromNone", 1, 0, false},
    {"OneDiffersFromTwo", 1, 2, false},         {"TwoDigitsDiffer", 12, 21, false},
    {"NinetyNineIsWrittenOut", 99, 100, false}, {"AboveNinetyNineReadsTheSame", 100, 5000, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, TrayBadgeTest, ::testing::ValuesIn(kBadgeCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(TrayBadge, ThePlainIconIsTheProgramsOwn) {
    EXPECT_EQ(Badge(0), ProgramIcon().pixmap(QSize(32, 32), 1.0).toImage());
}

TEST(TrayIcon, TheIconCarriesTheCountAndLosesItWhenCleared) {
    TTrayIcon tray(ProgramIcon());
    const QImage plain = tray.Icon().pixmap(QSize(32, 32), 1.0).toImage();
    tray.SetUnread(3);
    EXPECT_EQ(tray.Icon().pixmap(QSize(32, 32), 1.0).toImage(), Badge(3));
    EXPECT_NE(tray.SystemIcon()->icon().pixmap(QSize(32, 32), 1.0).toImage(), plain);
    tray.SetUnread(0);
    EXPECT_EQ(tray.SystemIcon()->icon().pixmap(QSize(32, 32), 1.0).toImage(), plain);
}

TEST(TrayIcon, TheMenuAndTheClickRunTheirCommands) {
    TTrayIcon tray(ProgramIcon());
    tray.SetTexts(QStringLiteral("&Show"), QStringLiteral("E&xit"));
    QStringList ran;
    tray.OnToggle = [&ran] { ran << QStringLiteral("toggle"); };
    tray.OnShow = [&ran] { ran << QStringLiteral("show"); };
    tray.OnExit = [&ran] { ran << QStringLiteral("exit"); };
    QList<QAction*> items = tray.Menu()->actions();
    items.removeIf([](const QAction* item) { return item->isSeparator(); });
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("&Show"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("E&xit"));
    items[0]->trigger();
    items[1]->trigger();
    // Only a plain click toggles; the context click opens the menu, which Qt does by itself.
    for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick,
                        QSystemTrayIcon::DoubleClick})
        emit tray.SystemIcon()->activated(reason);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("show"), QStringLiteral("exit"), QStringLiteral("toggle")}));
}

TEST(TrayIcon, WithoutATrayNothingIsShownWhateverIsWanted) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "offscreen has no tray";
    TTrayIcon tray(ProgramIcon());
    struct TStep {
        bool Enabled;
        bool Suppressed;
        bool Wanted;
    };
    const TStep steps[] = {
        {true, false, true}, {true, true, false}, {false, false, false}, {true, false, true}};
    for (const TStep& step : steps) {
        tray.SetEnabled(step.Enabled);
        tray.SetSuppressed(step.Suppressed);
        EXPECT_EQ(tray.Wanted(), step.Wanted);
        EXPECT_FALSE(tray.IsShown());
        // Not even asked for: Qt would put it up by itself once a tray appears, hidden chat or not.
        EXPECT_FALSE(tray.SystemIcon()->isVisible());
    }
}

} // namespace
} // namespace murmex
