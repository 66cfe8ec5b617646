// Pictures of the painted menus of the main window, on a light and on a dark desktop, for a person to look
// at: the menu bar, the open View and File menus, the colour popup and both context menus.
#include "MenuTestSupport.h"
#include "ui/mainwindow/MainFormFixture.h"
#include "ui/menus/ColorMenuCtrl.h"
#include "ui/menus/MenuDisabledImages.h"
#include "ui/menus/MenuPainter.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolButton>

namespace murmex {
namespace {

class MenuScreenshot : public MainFormFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void Save(QMenu& menu, QAction* active, const QString& name) {
        menu.popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        menu.setActiveAction(active);
        QApplication::processEvents();
        const QPixmap picture = menu.grab();
        EXPECT_EQ(picture.size(), menu.size());
        const QString folder = QStringLiteral(MURMEX_BINARY_DIR "/screenshots/menus");
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(picture.save(folder + u'/' + name + QStringLiteral(".png")));
        menu.hide();
    }
};

TEST_P(MenuScreenshot, ViewColourAndContextMenus) {
    const QString theme = QLatin1String(GetParam());
    TMenuPainter painter(theme == QLatin1String("dark") ? test::DarkPalette() : test::LightPalette());
    TMenuDisabledImages greys;
    painter.DisabledImages = &greys;
    // The window's own colour menu has its items and captions; this window was given no painter.
    ASSERT_EQ(Form->Menu(u"PopupMenuColor")->actions().size(), TColorMenuCtrl::kItemCount);
    painter.Attach(Form->Menu(u"PopupMenuColor"));
    painter.Attach(Form->menuBar());
    painter.Attach(Form->Menu(u"PopupMenuClients"));
    painter.Attach(Form->Menu(u"PopupMenuEditors"));
    Form->Action(u"miShowNic")->setChecked(true);
    Form->Action(u"mipCopy")->setEnabled(false);

    ShowForm();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(MURMEX_BINARY_DIR "/screenshots/menus")));
    const QPixmap bar = Form->menuBar()->grab();
    EXPECT_TRUE(bar.save(QStringLiteral(MURMEX_BINARY_DIR "/screenshots/menus/menubar-") + theme +
                         QStringLiteral(".png")));
    Save(*Form->Menu(u"miView"), Form->Action(u"miFont"), QStringLiteral("view-") + theme);
    Save(*Form->Menu(u"PopupMenuColor"), Form->Menu(u"PopupMenuColor")->actions().at(6),
         QStringLiteral("colour-popup-") + theme);
    Save(*Form->Menu(u"PopupMenuEditors"), Form->Action(u"mipPaste"),
         QStringLiteral("context-editors-") + theme);
    Save(*Form->Menu(u"PopupMenuClients"), Form->Action(u"mipUpdateList"),
         QStringLiteral("context-contacts-") + theme);
    Save(*Form->Menu(u"miFile"), Form->Action(u"miSaveSession"), QStringLiteral("file-") + theme);
}

INSTANTIATE_TEST_SUITE_P(Themes, MenuScreenshot, ::testing::Values("light", "dark"),
                         [](const auto& row) { return std::string(row.param); });

} // namespace
} // namespace murmex
