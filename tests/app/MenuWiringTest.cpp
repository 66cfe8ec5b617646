// The main window's menus as the program builds it: every menu painted by the one painter and nothing
// else, the Language submenu painted again after a rebuild, and the colour of one's own messages chosen
// from the toolbar or the View menu, kept by the settings and carried on the wire.
#include "app/MenuWindowFixture.h"

#include "net/UdpTransport.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/menus/ColorMenuCtrl.h"
#include "ui/menus/MenuDisabledImages.h"
#include "ui/menus/MenuPainter.h"
#include "ui/menus/MenuTestSupport.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionMenuItem>
#include <QToolButton>
#include <arpa/inet.h>

#include <set>
#include <vector>

namespace murmex {
namespace {

// QColor takes red, green, blue, while the settings and the wire hold a colour with blue in the
// highest of the three bytes. So kTeal is 0x808000 there and kNavy, pure blue at half strength, is
// 0x800000.
const QColor kTeal(0x00, 0x80, 0x80);
const QColor kNavy(0x00, 0x00, 0x80);
// Positions count from 0 and index actions() of either colour menu; the item at 12 opens the
// colour dialog instead of setting a colour.
constexpr int kTealPosition = 10;
constexpr int kMorePosition = 12;

// Climbs from the widget itself through its parents, so a dialog counts as inside a dialog and a
// null widget gives false.
bool InsideDialog(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget())
        if (qobject_cast<const QDialog*>(widget) != nullptr)
            return true;
    return false;
}

// Every menu the window can show: the bar, the menus on it with their submenus, and every other menu among
// its children but those of its dialogs.
std::set<QWidget*> MenusOf(TMainForm& form) {
    // The bar goes straight into the result and not into the pending list, as it is no QMenu; its
    // items are walked separately below.
    std::set<QWidget*> menus{form.menuBar()};
    const QList<QMenu*> children = form.findChildren<QMenu*>();
    std::vector<QMenu*> pending(children.begin(), children.end());
    for (QAction* item : form.menuBar()->actions())
        if (item->menu() != nullptr)
            pending.push_back(item->menu());
    // The pending list is worked off from its end, and each new menu adds the submenus of its own
    // items, so nesting of any depth is reached.
    while (!pending.empty()) {
        QMenu* menu = pending.back();
        pending.pop_back();
        // A menu can be found both as a child of the form and through an item. The failed insert
        // stops it from being walked twice, which also ends the loop if menus refer to each other.
        // Dialog menus are dropped before the insert and so never reach the result.
        if (InsideDialog(menu) || !menus.insert(menu).second)
            continue;
        for (QAction* item : menu->actions())
            if (item->menu() != nullptr)
                pending.push_back(item->menu());
    }
    return menus;
}

// Whether the style of menu (or of the bar) draws an item as the painter does: on the bar in button face,
// in a menu the picture gutter beside the light text area. The style may be the painter itself or a
// style sheet's style over it.
bool DrawnByPainter(QWidget* menu, const TMenuColors& colours) {
    // The style is judged by what it draws: one item is painted into an image and two pixels are
    // compared, so a style sheet's style that passes the drawing on still counts.
    const bool bar = qobject_cast<QMenuBar*>(menu) != nullptr;
    QStyleOptionMenuItem item;
    item.rect = QRect(0, 0, 120, 22);
    item.state = QStyle::State_Enabled;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.text = QStringLiteral("x");
    item.palette = menu->palette();
    QImage image(item.rect.size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels. The fill gives the places a style leaves unpainted
    // a known colour.
    image.fill(Qt::magenta);
    {
        // The block ends the QPainter before the image is read.
        QPainter painter(&image);
        menu->style()->drawControl(bar ? QStyle::CE_MenuBarItem : QStyle::CE_MenuItem, &item, &painter, menu);
    }
    // The probes lie one pixel inside the left and right edges of the 120 pixel wide item. A menu
    // item must show the gutter colour at x = 1 and the text area's colour at x = 118; a bar item
    // has the gutter colour at both.
    return image.pixelColor(1, 1) == colours.GutterColor &&
           image.pixelColor(118, 1) == (bar ? colours.GutterColor : colours.MenuColor);
}

class MenuWiring : public MenuWindowFixture {
protected:
    // Call it again after each change that can create or move menus: it collects them afresh every
    // time, and the text in when names the stage in a failure.
    void ExpectAllPainted(const char* when) {
        SCOPED_TRACE(when);
        QApplication::processEvents();
        const TMenuColors& colours = Program->MenuPainter().Colors();
        const std::set<QWidget*> menus = MenusOf(*Form);
        // These menus must be among those found. Without this check a walk that missed a menu
        // would pass, since the loop below tests only what the walk returned.
        for (QWidget* named : std::initializer_list<QWidget*>{
                 Form->menuBar(), Form->Menu(u"miFile"), Form->Menu(u"miEdit"), Form->Menu(u"miView"),
                 Form->Menu(u"miOptions"), Form->Menu(u"miHelp"), Form->Menu(u"miFontColor"),
                 Form->Menu(u"miLanguage"), Form->Menu(u"PopupMenuColor"), Form->Menu(u"PopupMenuClients"),
                 Form->Menu(u"PopupMenuEditors")})
            EXPECT_EQ(menus.count(named), 1u) << named->objectName().toStdString();
        for (QWidget* menu : menus)
            EXPECT_TRUE(DrawnByPainter(menu, colours))
                << menu->metaObject()->className() << " " << menu->objectName().toStdString() << " in "
                << (menu->parent() ? menu->parent()->objectName().toStdString() : "");
    }

    // Looks up the button box inside the colour dialog that belongs to the window. The result is
    // null without a box or without that button, so callers assert it before they click.
    QPushButton* ColourDialogButton(QDialogButtonBox::StandardButton which) const {
        auto* box = Form->findChild<QColorDialog*>()->findChild<QDialogButtonBox*>();
        return box != nullptr ? box->button(which) : nullptr;
    }
};

// Checks the menus at four stages, hidden, shown, narrowed and with a rebuilt Language submenu,
// and in between that the painter has not spread to other widgets or to the application's style.
TEST_F(MenuWiring, EveryMenuOfTheWindowIsPaintedAndNoDialog) {
    SeedSettings(false, true, u"Ann");
    Start();
    ExpectAllPainted("before the window shows");
    ShowAndSettle();
    ExpectAllPainted("shown");
    TMenuPainter& painter = Program->MenuPainter();
    // Compares addresses: the painter must use the window's own set of disabled pictures and not
    // another one.
    EXPECT_EQ(painter.DisabledImages, &Form->MenuDisabledImages());
    const QWidget* others[] = {Form, &Program->NickDialog(), Form->findChild<QColorDialog*>(),
                               Form->Editor()};
    for (const QWidget* other : others)
        EXPECT_NE(other->style(), &painter) << other->objectName().toStdString();
    EXPECT_NE(QApplication::style(), &painter) << "the desktop's other windows keep their style";

    // The View menu opened from the bar shows the painter's columns: the picture gutter, the text area.
    OpenFromBar(Form->Menu(u"miView"));
    // Here the real popup is grabbed, whereas DrawnByPainter paints a made-up item through the
    // style.
    const QImage view = Form->Menu(u"miView")->grab().toImage();
    const QRect row = Form->Menu(u"miView")->actionGeometry(Form->Action(u"miFontSizeMinus"));
    EXPECT_EQ(view.pixelColor(row.left() + 1, row.top() + 1), painter.Colors().GutterColor);
    EXPECT_EQ(view.pixelColor(row.right() - 1, row.top() + 1), painter.Colors().MenuColor);
    Form->Menu(u"miView")->hide();

    // A narrow window moves menus of the bar into its overflow menu.
    Form->resize(Form->minimumSize());
    QApplication::processEvents();
    ExpectAllPainted("in a narrow window");

    // The languages are listed anew each time: a submenu that appears with them is painted too.
    Form->Menu(u"miLanguage")->clear();
    // Clearing and filling the menu by hand stands for a new list of languages. AttachLanguageMenu
    // comes after the items, because the submenu has to exist before it can be given the painter.
    Form->Menu(u"miLanguage")->addAction(QStringLiteral("English (default)"));
    QMenu* more = Form->Menu(u"miLanguage")->addMenu(QStringLiteral("More"));
    more->addAction(QStringLiteral("Deutsch (German)"));
    Form->AttachLanguageMenu();
    ExpectAllPainted("after the Language submenu was rebuilt");
}

using TChoose = void (MenuWindowFixture::*)(int position);

// Both ways of choosing take just the item's position, so a member pointer lets one test body run
// for either place.
struct TColourPlace {
    const char* Name;
    TChoose Choose;
};

class ColourChoice : public MenuWiring, public ::testing::WithParamInterface<TColourPlace> {};

// Follows one choice through all its stations: the editor's colour, the stored number, the check
// marks of both menus and the colour field of a datagram a second socket receives.
TEST_P(ColourChoice, TealColoursTheEditorIsStoredAndReachesAPeer) {
    // Starting from navy makes the choice of teal a real change, and shows that the window took
    // the stored colour at start.
    SeedSettings(false, true, u"Ann", [](TConfigStore& config) { config.SetInt(ciMsgColor, 0x800000); });
    Start();
    ShowAndSettle();
    Run(1700);
    ASSERT_EQ(Form->ChatState(), csReady);
    ASSERT_EQ(Form->FontCommands().Color(), kNavy) << "the stored colour";
    EXPECT_TRUE(NamedChild<QToolButton>(*Form, "btColor")->isEnabled());
    EXPECT_TRUE(Form->Menu(u"miFontColor")->isEnabled());

    (this->*GetParam().Choose)(kTealPosition);
    EXPECT_EQ(Form->FontCommands().Color(), kTeal);
    EXPECT_EQ(Program->ConfigStore().GetInt(ciMsgColor), 0x808000) << "RGB(0,128,128) as 0x00BBGGRR";
    for (QMenu* menu : {Form->Menu(u"PopupMenuColor"), Form->Menu(u"miFontColor")}) {
        ASSERT_EQ(menu->actions().size(), TColorMenuCtrl::kItemCount);
        for (const QAction* item : menu->actions())
            EXPECT_FALSE(item->isChecked()) << "neither menu marks the current colour";
    }

    TUdpTransport peer;
    peer.SetUdpPort(static_cast<std::uint32_t>(Port()));
    peer.SetBroadcastTarget(htonl(0x7FFFFFFF));
    int error = 0;
    // The peer listens before the message is typed; a datagram sent earlier would not reach its
    // socket.
    ASSERT_TRUE(peer.OpenChatSocket(error)) << error;
    Form->Editor()->setFocus();
    QTest::keyClicks(Form->Editor(), QStringLiteral("in teal"));
    QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier); // send_key 0: Ctrl+Enter sends
    Run(300);
    bool seen = false;
    // Other kinds of datagram may arrive on the port too, so up to 50 tries pass over them until
    // the conference message turns up. The bound keeps the test from hanging when none comes.
    for (int i = 0; i < 50 && !seen; ++i) {
        TChatDatagram datagram;
        if (!peer.DataWaiting(error) || !peer.ReceiveDatagram(datagram, error))
            continue;
        if (datagram.Kind() != mkConference)
            continue;
        seen = true;
        EXPECT_EQ(datagram.Nick(), "Ann");
        EXPECT_EQ(datagram.Color(), 0x808000u);
    }
    EXPECT_TRUE(seen) << "no conference message from the window";
}

// Both functions are inherited from MenuWindowFixture, so these pointers have exactly the type
// TChoose although they are written with MenuWiring.
INSTANTIATE_TEST_SUITE_P(Places, ColourChoice,
                         ::testing::Values(TColourPlace{"ToolbarButton", &MenuWiring::ChooseFromButton},
                                           TColourPlace{"ViewMenu", &MenuWiring::ChooseFromViewMenu}),
                         [](const auto& row) { return std::string(row.param.Name); });

// The cases share one window and depend on their order: each opens with the colour the one before
// left behind.
TEST_F(MenuWiring, ColourDialogStartsFromTheStoredColourAndCancelKeepsIt) {
    SeedSettings(false, true, u"Ann", [](TConfigStore& config) { config.SetInt(ciMsgColor, 0x800000); });
    Start();
    ShowAndSettle();
    QColorDialog* dialog = Form->findChild<QColorDialog*>();
    struct TCase {
        const char* Name;
        QDialogButtonBox::StandardButton Button;
        QColor Picked;  // set in the dialog before the button
        QColor Opening; // what the dialog shows when it opens
        QColor Result;
        int Stored;
    };
    const QColor custom(0xA0, 0x20, 0x60);
    // The colour A0, 20, 60 is stored as 0x6020A0. The first case picks it but cancels, so navy
    // stays; the second confirms it; the third opens with it, picks teal, cancels and must still
    // have it.
    const TCase cases[] = {
        {"cancel in a fresh run", QDialogButtonBox::Cancel, custom, kNavy, kNavy, 0x800000},
        {"ok", QDialogButtonBox::Ok, custom, kNavy, custom, 0x6020A0},
        {"cancel after ok", QDialogButtonBox::Cancel, kTeal, custom, custom, 0x6020A0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The dialog is still open when this returns, so the case can work on it directly, without
        // a timer.
        ChooseFromButton(kMorePosition);
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->currentColor(), c.Opening);
        dialog->setCurrentColor(c.Picked);
        ASSERT_NE(ColourDialogButton(c.Button), nullptr);
        QTest::mouseClick(ColourDialogButton(c.Button), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Form->FontCommands().Color(), c.Result);
        EXPECT_EQ(Program->ConfigStore().GetInt(ciMsgColor), c.Stored);
    }
}

// Loads a language file that holds three of the colour texts and checks that items already in both
// menus are renamed in place, with the built-in text for the rest.
TEST_F(MenuWiring, NewLanguageRenamesBothColourMenus) {
    SeedSettings(false, true, u"Ann");
    Start();
    const QString path = QString::fromStdString(Home.File("colours.lng"));
    const QString texts = QStringLiteral("0073=Schwarz\r\n0083=Blaugr\u00fcn\r\n0084=<weitere...>\r\n");
    // The bytes FF FE mark UTF-16 with the low byte first, and the loop writes each unit that way:
    // S, U+0053, becomes 53 00.
    QByteArray bytes("\xFF\xFE");
    for (const QChar unit : texts) {
        bytes += static_cast<char>(unit.unicode() & 0xFF);
        bytes += static_cast<char>(unit.unicode() >> 8);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the file, so the loader below reads all of it.
    file.close();
    ASSERT_TRUE(Program->Session().Language().LoadLanguage(path.toStdString()));
    Program->ApplyLanguage();
    for (QMenu* menu : {Form->Menu(u"PopupMenuColor"), Form->Menu(u"miFontColor")}) {
        SCOPED_TRACE(menu->objectName().toStdString());
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), TColorMenuCtrl::kItemCount);
        EXPECT_EQ(items[0]->text(), QStringLiteral("Schwarz"));
        EXPECT_EQ(items[kTealPosition]->text(), QStringLiteral("Blaugr\u00fcn"));
        EXPECT_EQ(items[kMorePosition]->text(), QStringLiteral("<weitere...>"));
        EXPECT_EQ(items[1]->text(), QStringLiteral("Blue")) << "a text the file lacks stays built in";
    }
}

} // namespace
} // namespace murmex
