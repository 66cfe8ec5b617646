// Pictures of the whole program's window with its painted menus open, on a light and on a dark desktop,
// for a person to look at: View with the colour submenu, the colour button's menu, the editor's and the
// contact list's context menus. A message in Teal is on the conference page.
#include "app/MenuWindowFixture.h"

#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/menus/MenuPainter.h"
#include "ui/menus/MenuTestSupport.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QPainter>

#include <vector>

namespace murmex {
namespace {

class MenuPictures : public MenuWindowFixture, public ::testing::WithParamInterface<const char*> {
protected:
    MenuPictures() : FDesktopPalette(QApplication::palette()) {}
    ~MenuPictures() override {
        Program.reset();
        QApplication::setPalette(FDesktopPalette);
    }

    static QString Folder() {
        const QByteArray chosen = qgetenv("MURMEX_SCREENSHOT_DIR");
        return chosen.isEmpty() ? QStringLiteral(MURMEX_BINARY_DIR "/screenshots/menus-window")
                                : QString::fromLocal8Bit(chosen);
    }

    // The window with the open menus over it, as the screen shows them.
    QImage Compose(const std::vector<QWidget*>& menus) const {
        QRect area = Form->geometry();
        for (const QWidget* menu : menus)
            area |= menu->geometry();
        QImage picture(area.size(), QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QPainter painter(&picture);
        painter.drawPixmap(Form->geometry().topLeft() - area.topLeft(), Form->grab());
        for (QWidget* menu : menus) {
            EXPECT_TRUE(menu->isVisible()) << menu->objectName().toStdString();
            painter.drawPixmap(menu->geometry().topLeft() - area.topLeft(), menu->grab());
        }
        return picture;
    }

    void Save(const std::vector<QWidget*>& menus, const QString& name) {
        const QImage picture = Compose(menus);
        ASSERT_TRUE(QDir().mkpath(Folder()));
        EXPECT_TRUE(picture.save(Folder() + u'/' + name + u'-' + QLatin1String(GetParam()) + ".png"));
        // What the file shows is the painter's menu: its picture gutter at the first item's left.
        const QWidget* menu = menus.back();
        const QPoint gutter = menu->geometry().topLeft() - (Form->geometry() | menu->geometry()).topLeft();
        const QRect first = qobject_cast<const QMenu*>(menu)->actionGeometry(
            qobject_cast<const QMenu*>(menu)->actions().front());
        EXPECT_EQ(picture.pixelColor(gutter + first.topLeft() + QPoint(1, 1)),
                  Program->MenuPainter().Colors().GutterColor)
            << name.toStdString();
    }

    // A right click at pos of widget, and the context menu request the desktop sends with it.
    static void RightClick(QWidget* widget, const QPoint& pos) {
        QTest::mouseClick(widget, Qt::RightButton, {}, pos);
        QContextMenuEvent request(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
        QApplication::sendEvent(widget, &request);
        QApplication::processEvents();
    }

private:
    QPalette FDesktopPalette;
};

TEST_P(MenuPictures, OpenMenusOfTheWindow) {
    QApplication::setPalette(QLatin1String(GetParam()) == QLatin1String("dark") ? test::DarkPalette()
                                                                                : test::LightPalette());
    SeedSettings(false, true, u"Ann");
    Start();
    Form->move(0, 0);
    ShowAndSettle();
    Run(1700);
    ChooseFromButton(10); // Teal
    Form->Editor()->setFocus();
    QTest::keyClicks(Form->Editor(), QStringLiteral("A line in Teal"));
    QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier);
    Run(300);
    Form->Action(u"miShowNic")->setChecked(true);

    OpenFromBar(Form->Menu(u"miView"));
    ClickItem(Form->Menu(u"miView"), static_cast<int>(Form->Menu(u"miView")->actions().indexOf(
                                         Form->Menu(u"miFontColor")->menuAction())));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->Menu(u"miFontColor")->isVisible(); }));
    Form->Menu(u"miFontColor")->setActiveAction(Form->Menu(u"miFontColor")->actions().at(6));
    QApplication::processEvents();
    Save({Form->Menu(u"miView"), Form->Menu(u"miFontColor")}, QStringLiteral("view"));
    Form->Menu(u"miFontColor")->hide();
    Form->Menu(u"miView")->hide();

    DropColourMenu([this] {
        Form->Menu(u"PopupMenuColor")->setActiveAction(Form->Menu(u"PopupMenuColor")->actions().at(4));
        QApplication::processEvents();
        Save({Form->Menu(u"PopupMenuColor")}, QStringLiteral("colour-popup"));
    });

    RightClick(Form->Editor()->viewport(), QPoint(30, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Menu(u"PopupMenuEditors")));
    Form->Menu(u"PopupMenuEditors")->setActiveAction(Form->Action(u"mipSaveSession"));
    QApplication::processEvents();
    Save({Form->Menu(u"PopupMenuEditors")}, QStringLiteral("context-editors"));
    Form->Menu(u"PopupMenuEditors")->hide();

    QTest::mouseClick(Form->ContactView()->viewport(), Qt::RightButton, {}, QPoint(20, 8));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Menu(u"PopupMenuClients")));
    Form->Menu(u"PopupMenuClients")->setActiveAction(Form->Action(u"mipUpdateList"));
    QApplication::processEvents();
    Save({Form->Menu(u"PopupMenuClients")}, QStringLiteral("context-contacts"));
    Form->Menu(u"PopupMenuClients")->hide();
}

INSTANTIATE_TEST_SUITE_P(Themes, MenuPictures, ::testing::Values("light", "dark"),
                         [](const auto& row) { return std::string(row.param); });

} // namespace
} // namespace murmex
