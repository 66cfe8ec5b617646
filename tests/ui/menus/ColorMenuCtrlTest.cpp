// The colour menu: the same thirteen items in both places, a choice from either, the colour dialog, and
// the chosen colour on the wire.
#include "ui/menus/ColorMenuCtrl.h"
#include "lang/LangControl.h"
#include "platform/AnsiCodec.h"
#include "support/TestPeer.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/menus/ColorTable.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

namespace murmex {
namespace {

// Wires one TColorMenuCtrl to a button, a popup and a submenu, clicks real menu items and reads
// what comes out of OnSelect. Captions go in through Text, and chosen colours come back in
// Selections. A menu is usable after BuildMenu and then ApplyTexts, which Build runs in that
// order. The last test swaps the handler for one that feeds a message editor and follows the
// colour through the settings and a sent message to a second peer.
const QColor kTeal(0x00, 0x80, 0x80);

class ColorMenu : public ::testing::Test {
protected:
    // The controller gets a callback instead of fixed captions, so changing Renamed later alters
    // what the next ApplyTexts reads. The language folder does not exist; the captions expected
    // below come without any file from it.
    ColorMenu()
        : Lang("/nonexistent", AnsiCodecOf(1252)), Ctrl([this](int number) { return Text(number); }, &Owner) {
        Ctrl.ColorButton = &Button;
        Ctrl.ColorPopup = &Popup;
        Ctrl.ColorMenuItem = &Submenu;
        Ctrl.OnSelect = [this](const QColor& colour) { Selections.push_back(colour); };
    }

    // Once Renamed is set, a caption shows its own text number, 73 as "T73", which lets a test see
    // which text an item asked for.
    QString Text(int number) const {
        if (Renamed)
            return QStringLiteral("T%1").arg(number);
        return QString::fromStdU16String(Lang.GetLangText(number));
    }

    void Build() {
        Ctrl.BuildMenu();
        Ctrl.ApplyTexts();
    }

    // A click on the item at position in menu, as the user makes it.
    static void Click(QMenu& menu, int position) {
        menu.popup(QPoint(0, 0));
        // The item's rectangle is dependable once the menu is on the screen, so the click waits
        // for that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        QAction* item = menu.actions().at(position);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
        QApplication::processEvents();
    }

    // Null when the dialog has no button box or the box lacks that button; callers check before
    // they click.
    QPushButton* DialogButton(QDialogButtonBox::StandardButton which) const {
        auto* box = Ctrl.ColorDialog()->findChild<QDialogButtonBox*>();
        return box != nullptr ? box->button(which) : nullptr;
    }

    TLangControl Lang;
    bool Renamed = false;
    QWidget Owner;
    // A child of Owner and a member too: declared after Owner, it is destroyed first and leaves
    // the parent's list, so Owner doesn't delete it a second time.
    QToolButton Button{&Owner};
    QMenu Popup;
    QMenu Submenu{QStringLiteral("Color of My Messages")};
    // Declared after the widgets and menus it points to, so it is destroyed before them.
    TColorMenuCtrl Ctrl;
    std::vector<QColor> Selections;
};

TEST_F(ColorMenu, BothMenusHoldTheSameThirteenItems) {
    // BuildMenu alone, not Build, to see the items before they have captions.
    Ctrl.BuildMenu();
    for (QMenu* menu : {&Popup, &Submenu})
        for (const QAction* item : menu->actions())
            EXPECT_TRUE(item->text().isEmpty()) << "no captions before the texts are applied";
    Ctrl.ApplyTexts();

    // Colours have tag 100 + position. The separator at 11 has no tag and reads as 0, so
    // "<more...>" carries 111 but stands at position 12.
    const std::vector<int> tags = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 0, 111};
    const QStringList captions = {"Black", "Blue",   "DkGray", "Fuchsia", "Green", "Maroon",   "Navy",
                                  "Olive", "Purple", "Red",    "Teal",    "",      "<more...>"};
    for (QMenu* menu : {&Popup, &Submenu}) {
        SCOPED_TRACE(menu == &Popup ? "popup" : "submenu");
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), 13);
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(items[i]->data().toInt(), tags[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(items[i]->text(), captions[i]) << i;
            EXPECT_EQ(items[i]->isSeparator(), i == 11) << i;
            EXPECT_EQ(items[i]->isEnabled(), i != 11) << i;
            EXPECT_FALSE(items[i]->isCheckable()) << "neither menu marks the current colour";
        }
    }
    EXPECT_EQ(Button.menu(), &Popup);
    EXPECT_EQ(Button.popupMode(), QToolButton::InstantPopup);

    // Built again: the same items, not twice as many.
    Build();
    EXPECT_EQ(Popup.actions().size(), 13);
    EXPECT_EQ(Submenu.actions().size(), 13);
}

TEST_F(ColorMenu, NothingIsBuiltWithoutHandlerOrMenus) {
    struct TCase {
        const char* Name;
        bool Handler, PopupSet, SubmenuSet;
    };
    const TCase cases[] = {{"no handler", false, true, true},
                           {"no popup", true, false, true},
                           {"no submenu", true, true, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Popup.clear();
        Submenu.clear();
        // A marker item: a count of 1 afterwards shows that the menu was neither cleared nor
        // filled, and this holds for the menu that was set as well.
        Popup.addAction(QStringLiteral("kept"));
        Submenu.addAction(QStringLiteral("kept"));
        // A fresh controller, since the fixture's already has its handler and both menus.
        TColorMenuCtrl ctrl([](int) { return QStringLiteral("x"); }, &Owner);
        if (c.Handler)
            ctrl.OnSelect = [](const QColor&) {};
        ctrl.ColorPopup = c.PopupSet ? &Popup : nullptr;
        ctrl.ColorMenuItem = c.SubmenuSet ? &Submenu : nullptr;
        ctrl.BuildMenu();
        EXPECT_EQ(Popup.actions().size(), 1);
        EXPECT_EQ(Submenu.actions().size(), 1);
    }
}

TEST_F(ColorMenu, NewLanguageRenamesBothMenus) {
    Build();
    Renamed = true;
    // No rebuild: the items stay and only their captions change.
    Ctrl.ApplyTexts();
    for (QMenu* menu : {&Popup, &Submenu}) {
        const QList<QAction*> items = menu->actions();
        // Text numbers run on from 73 without counting the separator: position 10 asks for 83, and
        // position 12 for 84.
        EXPECT_EQ(items[0]->text(), "T73");
        EXPECT_EQ(items[10]->text(), "T83");
        EXPECT_EQ(items[12]->text(), "T84");
    }
}

TEST_F(ColorMenu, ChoosingAColourFromEitherMenu) {
    Build();
    struct TCase {
        const char* Name;
        QMenu* Menu;
        int Position;
        QColor Colour;
    };
    const TCase cases[] = {{"Teal in the submenu", &Submenu, 10, kTeal},
                           {"Teal in the popup", &Popup, 10, kTeal},
                           {"Blue in the popup", &Popup, 1, QColor(0, 0, 0xFF)},
                           {"Olive in the submenu", &Submenu, 7, QColor(0x80, 0x80, 0x00)}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Emptied for each case, so the comparison also proves that one click reports exactly one
        // colour.
        Selections.clear();
        Click(*c.Menu, c.Position);
        EXPECT_EQ(Selections, std::vector<QColor>{c.Colour});
        EXPECT_EQ(Ctrl.SelectedColor(), c.Colour);
    }
    EXPECT_FALSE(Ctrl.ColorDialog()->isVisible());
}

TEST_F(ColorMenu, DialogStartsFromTheLastColourAndCancelKeepsIt) {
    Build();
    // What the window hands over at start: the stored message colour, not black.
    const QColor stored(0x12, 0x34, 0x56);
    Ctrl.SetSelectedColor(stored);

    Click(Submenu, 12);
    ASSERT_TRUE(Ctrl.ColorDialog()->isVisible());
    EXPECT_EQ(Ctrl.ColorDialog()->currentColor(), stored);
    ASSERT_NE(DialogButton(QDialogButtonBox::Cancel), nullptr);
    QTest::mouseClick(DialogButton(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_FALSE(Ctrl.ColorDialog()->isVisible());
    // A single entry also shows that SetSelectedColor above did not call the handler itself.
    EXPECT_EQ(Selections, std::vector<QColor>{stored}) << "cancel reports the colour unchanged";
    EXPECT_EQ(Ctrl.SelectedColor(), stored);

    // After Teal the dialog opens with Teal; OK takes the dialog's colour.
    Click(Popup, 10);
    // The click on Teal was recorded too; without this the list would hold two colours after OK.
    Selections.clear();
    Click(Popup, 12);
    ASSERT_TRUE(Ctrl.ColorDialog()->isVisible());
    EXPECT_EQ(Ctrl.ColorDialog()->currentColor(), kTeal);
    const QColor chosen(0xA0, 0x20, 0x60);
    Ctrl.ColorDialog()->setCurrentColor(chosen);
    QTest::mouseClick(DialogButton(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(Selections, std::vector<QColor>{chosen});
    EXPECT_EQ(Ctrl.SelectedColor(), chosen);
}

TEST_F(ColorMenu, TealReachesAPeerOnTheWire) {
    TManualClock clock;
    test::TMemorySegment segment;
    test::TTestPeer ann(segment, clock, u"Ann");
    test::TTestPeer bob(segment, clock, u"bob");
    ann.StartAndSettle();
    bob.StartAndSettle();
    // Drops what the two peers sent while starting, so that only the message under test is
    // counted.
    segment.ClearTraffic();
    TMessageEditor editor;
    ann.Engine.SetEditor(&editor);
    // What the window does with a choice: the editor's colour, stored as msg_color.
    Ctrl.OnSelect = [&](const QColor& colour) {
        editor.SetFontColor(colour);
        ann.Settings.SetInt(ciMsgColor, static_cast<int>(editor.FontColor()));
    };
    Build();

    Click(Submenu, 10);
    editor.SetEditText(QStringLiteral("in teal"));
    ann.Engine.SendConference();
    // Nothing waits in real time; the manual clock moves two timer periods on, and Bob has the
    // line by then.
    clock.Advance(TChatEngine::kRecTimerMs * 2);

    // The stored number has blue in the high byte and red in the low one: Teal's red 0x00, green
    // 0x80 and blue 0x80 give 0x808000.
    EXPECT_EQ(ann.Settings.GetInt(ciMsgColor), 0x808000);
    ASSERT_EQ(segment.CountOf(mkConference), 1u);
    EXPECT_EQ(segment.Traffic().back().Color(), 0x808000u);
    const auto lines = bob.LinesIn(TConsole::Conference);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().Text, u"in teal");
    EXPECT_EQ(lines.back().Color, 0x808000u);
}

} // namespace
} // namespace murmex
