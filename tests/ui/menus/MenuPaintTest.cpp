// What the painter draws, read back pixel by pixel from menus shown on the offscreen platform.
#include "MenuTestSupport.h"
#include "ui/menus/ColorTable.h"
#include "ui/menus/MenuDisabledImages.h"
#include "ui/menus/MenuPainter.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace murmex {
namespace {

using TPixels = std::vector<std::pair<int, int>>;

// Offsets {x, y} from the top left of a 12 x 12 glyph square, in any order. Positions not listed
// must show the box's colour, so a stray pixel fails as well as a missing one.
const TPixels kCheckMark = {{2, 6}, {3, 7}, {4, 8}, {5, 9}, {6, 8},  {7, 7},  {3, 6}, {4, 7}, {5, 8},
                            {6, 7}, {7, 6}, {8, 5}, {9, 4}, {10, 3}, {11, 2}, {3, 5}, {4, 6}, {5, 7}};
// A 6 x 6 dot from 3 to 8 both ways with three pixels cut off each corner: its rows are 2, 4, 6,
// 6, 4 and 2 pixels wide.
const TPixels kRadioDot = {{3, 5}, {3, 6}, {4, 7}, {5, 8}, {6, 8}, {7, 7}, {8, 6}, {8, 5},
                           {7, 4}, {6, 3}, {5, 3}, {4, 4}, {4, 5}, {4, 6}, {5, 7}, {6, 7},
                           {7, 6}, {7, 5}, {6, 4}, {5, 4}, {5, 5}, {5, 6}, {6, 6}, {6, 5}};
const QColor kBlack(0, 0, 0);
// The Dark colour of the light palette, expected as the text colour of a disabled item.
const QColor kGrey(0x80, 0x80, 0x80);

// Each test gets a new painter and menu. A test that loops over cases keeps the same pair, so each
// round has to clear the menu first and hide it at the end.
class MenuPaint : public ::testing::Test {
protected:
    // The pixel offsets in the tests rest on this font: at line height 13 an item is 18 pixels
    // high without pictures and 20 with them.
    MenuPaint() : Painter(test::LightPalette()) { Painter.MenuFont = test::FontOfHeight(13); }

    const TMenuColors& Colors() const { return Painter.Colors(); }
    // Fills, attaches, shows and grabs Menu; Geometry(action) is then valid.
    QImage Grab() {
        // A looping test comes here again with the same menu, so attaching has to bear repetition.
        Painter.Attach(&Menu);
        return test::ShowAndGrab(Menu);
    }
    // A checked item; a radio item when it joins the exclusive group.
    QAction* AddChecked(const QIcon& icon, const QString& caption, QActionGroup* group) {
        // A QActionGroup is exclusive unless told otherwise, so joining one is enough to make a
        // radio item; a null group leaves a check item.
        QAction* item = Menu.addAction(icon, caption);
        item->setCheckable(true);
        item->setChecked(true);
        if (group != nullptr)
            group->addAction(item);
        return item;
    }
    QRect Geometry(QAction* action) const { return Menu.actionGeometry(action); }
    // Where the caption starts: right of the gutter and 5 pixels more.
    static int TextLeft(const QRect& r, int gutter) { return r.left() + gutter + 5; }

    // Declared before Menu and so destroyed after it: the menu never outlives the painter attached
    // to it.
    TMenuPainter Painter;
    QMenu Menu;
};

TEST_F(MenuPaint, GutterAndTextArea) {
    struct TCase {
        const char* Name;
        bool Images;
    };
    for (const TCase c : {TCase{"without images", false}, TCase{"with images", true}}) {
        SCOPED_TRACE(c.Name);
        // This deletes the items of the round before, so action pointers must be fetched again in
        // each round.
        Menu.clear();
        QAction* plain = Menu.addAction(QStringLiteral("Plain"));
        if (c.Images)
            Menu.addAction(test::SolidIcon(Qt::red), QStringLiteral("Pictured"));
        const QImage image = Grab();
        const QRect r = Geometry(plain);
        // Without pictures the gutter follows the item's height: 18 + 4 = 22, so columns 0 to 21
        // are gutter and 22 is the first of the text area. One picture anywhere in the menu makes
        // it 25 for the plain item too.
        const int gutter = c.Images ? 16 + 9 : r.height() + 4;
        const int y = r.center().y();
        EXPECT_EQ(image.pixelColor(r.left(), y), Colors().GutterColor);
        EXPECT_EQ(image.pixelColor(r.left() + gutter - 1, y), Colors().GutterColor);
        EXPECT_EQ(image.pixelColor(r.left() + gutter, y), Colors().MenuColor);
        EXPECT_EQ(image.pixelColor(r.right(), y), Colors().MenuColor);
        Menu.hide();
    }
}

TEST_F(MenuPaint, GlyphInATwentyPixelBoxWithoutImages) {
    struct TCase {
        const char* Name;
        bool Radio;
        const TPixels* Pixels;
    };
    for (const TCase c : {TCase{"check", false, &kCheckMark}, TCase{"radio", true, &kRadioDot}}) {
        SCOPED_TRACE(c.Name);
        Menu.clear();
        QActionGroup group(nullptr);
        QAction* item = AddChecked(QIcon(), QStringLiteral("Sort by Nic"), c.Radio ? &group : nullptr);
        const QImage image = Grab();
        const QRect r = Geometry(item);
        // The glyph and box positions below are worked out for this height; with another one the
        // pixel checks would only report noise.
        ASSERT_EQ(r.height(), 18);
        const int gutter = r.height() + 4;
        const int top = r.top();
        const int bottom = r.top() + r.height();
        // With a gutter of 22 this is (22 - 13) / 2 = 4 columns in. The row below comes to 3 under
        // the item's top, since (18 - 12) / 2 = 3.
        const int ox = r.left() + (gutter - 12 - 1) / 2;
        const int oy = (top + bottom - 12) / 2;
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 12; ++y) {
                const bool black =
                    std::find(c.Pixels->begin(), c.Pixels->end(), std::pair{x, y}) != c.Pixels->end();
                EXPECT_EQ(image.pixelColor(ox + x, oy + y), black ? kBlack : Colors().CheckColor)
                    << "glyph pixel " << x << "," << y;
            }
        // The box's left and right edges, 20 pixels apart; the gutter beyond.
        const int cx = r.left() + (gutter - 1) / 2;
        // Here cx is column 10 and cy row 9 of the item. The box's edges are then columns 0 and
        // 19, and column 20 is gutter again.
        const int cy = (top + bottom) / 2;
        EXPECT_EQ(image.pixelColor(cx - 10, cy), kBlack);
        EXPECT_EQ(image.pixelColor(cx - 9, cy), Colors().CheckColor);
        EXPECT_EQ(image.pixelColor(cx + 8, cy), Colors().CheckColor);
        EXPECT_EQ(image.pixelColor(cx + 9, cy), kBlack);
        EXPECT_EQ(image.pixelColor(cx + 10, cy), Colors().GutterColor);
        Menu.hide();
    }
}

TEST_F(MenuPaint, BoxBehindACheckedImage) {
    struct TCase {
        const char* Name;
        bool Radio;
        QColor Corner; // the box's top left pixel: square for a check item, rounded for a radio item
    };
    const TCase cases[] = {{"check", false, kBlack}, {"radio", true, Painter.Colors().GutterColor}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Menu.clear();
        QActionGroup group(nullptr);
        QAction* item = AddChecked(test::SolidIcon(Qt::blue), QStringLiteral("Sort by Gender"),
                                   c.Radio ? &group : nullptr);
        const QImage image = Grab();
        const QRect r = Geometry(item);
        // The gutter is 25 wide, so the box takes columns 2 to 21 and the image columns 4 to 19.
        const int gutter = 16 + 9;
        const int cy = r.center().y();
        // From x = 2 to g - 3, the whole height of the item.
        EXPECT_EQ(image.pixelColor(r.left() + 1, cy), Colors().GutterColor);
        EXPECT_EQ(image.pixelColor(r.left() + 2, cy), kBlack);
        // This column also shows that the image rests: a raised one would start here and cover it
        // with blue.
        EXPECT_EQ(image.pixelColor(r.left() + 3, cy), Colors().CheckColor);
        EXPECT_EQ(image.pixelColor(r.left() + gutter - 4, cy), kBlack);
        EXPECT_EQ(image.pixelColor(r.left() + gutter - 3, cy), Colors().GutterColor);
        EXPECT_EQ(image.pixelColor(r.left() + 2, r.top()), c.Corner);
        // Ten columns along, the top edge is black for both kinds, so only the corner tells the
        // rounded box from the square one.
        EXPECT_EQ(image.pixelColor(r.left() + 12, r.top()), kBlack);
        // The image itself, not raised.
        EXPECT_EQ(image.pixelColor(r.left() + 4, (2 * r.top() + r.height() - 16) / 2), QColor(Qt::blue));
        Menu.hide();
    }
}

TEST_F(MenuPaint, SelectedItemIsFramedAndItsImageRaised) {
    struct TCase {
        const char* Name;
        bool Selected;
        int ImageLeft, ImageTop; // relative to the item's left and to y
        QColor BottomRight;      // just right of and below the image's resting place
    };
    // At rest the image covers 4 to 19 across and 0 to 15 down, so the pixel at (20, 16) is bare
    // gutter. Raised, it starts at (3, -1); a shadow moved by 2 both ways covers (5, 1) to (20,
    // 16), and that same pixel is its last corner.
    const TCase cases[] = {{"resting", false, 4, 0, Painter.Colors().GutterColor},
                           {"selected", true, 3, -1, Painter.Colors().ShadowColor}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Menu.clear();
        QAction* item = Menu.addAction(test::SolidIcon(Qt::red), QStringLiteral("Save Session"));
        Menu.addAction(QStringLiteral("Other"));
        // Grab is not used here because the selection has to change between showing the menu and
        // taking the picture that is checked.
        Painter.Attach(&Menu);
        test::ShowAndGrab(Menu);
        if (c.Selected)
            Menu.setActiveAction(item);
        QApplication::processEvents();
        const QImage image = Menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect r = Geometry(item);
        const int y = (2 * r.top() + r.height() - 16) / 2;
        const QColor red(Qt::red);
        // The two opposite corners of the 16 x 16 image pin its place both ways: moved by one
        // pixel, it would uncover at least one of them.
        EXPECT_EQ(image.pixelColor(r.left() + c.ImageLeft, y + c.ImageTop), red);
        EXPECT_EQ(image.pixelColor(r.left() + c.ImageLeft + 15, y + c.ImageTop + 15), red);
        // The shadow lies 2 pixels right of and 2 below the raised image.
        EXPECT_EQ(image.pixelColor(r.left() + 20, y + 16), c.BottomRight);
        const int cy = r.center().y();
        if (c.Selected) {
            EXPECT_EQ(image.pixelColor(r.left(), cy), kBlack);
            EXPECT_EQ(image.pixelColor(r.right(), cy), kBlack);
            EXPECT_EQ(image.pixelColor(r.right() - 1, cy), Colors().SelectColor);
            // Column 30 lies beyond the gutter of 25, so the frame is shown to run round the whole
            // item and not just round the image.
            EXPECT_EQ(image.pixelColor(r.left() + 30, r.top()), kBlack);
            EXPECT_EQ(image.pixelColor(r.left() + 30, r.bottom()), kBlack);
        } else {
            EXPECT_EQ(image.pixelColor(r.right() - 1, cy), Colors().MenuColor);
        }
        Menu.hide();
    }
}

TEST_F(MenuPaint, DisabledItemShowsTheGreyImageGreyTextAndItsBox) {
    TMenuDisabledImages greys;
    Painter.DisabledImages = &greys;
    QAction* item = Menu.addAction(test::SolidIcon(Qt::red), QStringLiteral("Open History"));
    // Checked and disabled at once: the box must stay black while image and text turn grey.
    item->setCheckable(true);
    item->setChecked(true);
    item->setEnabled(false);
    const QImage image = Grab();
    const QRect r = Geometry(item);
    const int y = (2 * r.top() + r.height() - 16) / 2;
    // The expected value comes from the same Grey function that the painter's images are named
    // after, so this checks that the grey image is drawn and where, not how grey is computed.
    EXPECT_EQ(image.pixelColor(r.left() + 4, y).rgb(), TMenuDisabledImages::Grey(QColor(Qt::red).rgb()));
    EXPECT_EQ(image.pixelColor(r.left() + 19, y + 15).rgb(),
              TMenuDisabledImages::Grey(QColor(Qt::red).rgb()));
    EXPECT_EQ(image.pixelColor(r.left() + 2, r.center().y()), kBlack);
    const QRect text(TextLeft(r, 25), r.top(), r.width() - 25 - 5, r.height());
    // Black is farther from the light MenuColor than grey is, so a single black pixel in the text
    // would be returned here and fail the test.
    EXPECT_EQ(test::StrongestInk(image, text, Colors().MenuColor), kGrey);
}

TEST_F(MenuPaint, TextColourAndWeightByTag) {
    struct TCase {
        const char* Name;
        // Stored as the action's data; 0 stands for an ordinary item, which the second showing
        // below relies on.
        int Tag;
        QString Caption;
        QColor Colour;
        bool Bold;
    };
    // The first two rows share a caption and differ only in the tag, so the tag alone must bring
    // colour and weight. The last row has a tag too, yet stays black and plain.
    const TCase cases[] = {
        {"ordinary", 0, QStringLiteral("Teal"), kBlack, false},
        {"Teal", 110, QStringLiteral("Teal"), ColorOfTag(110), true},
        {"Blue", 101, QStringLiteral("Blue"), QColor(0, 0, 0xFF), true},
        {"Red", 109, QStringLiteral("Red"), QColor(0xFF, 0, 0), true},
        {"more", kColorTagMore, QStringLiteral("<more...>"), kBlack, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Menu.clear();
        QAction* item = Menu.addAction(c.Caption);
        item->setData(c.Tag);
        const QImage image = Grab();
        const QRect r = Geometry(item);
        const int gutter = r.height() + 4;
        const QRect text(TextLeft(r, gutter), r.top(), r.width() - gutter - 5, r.height());
        const QColor strongest = test::StrongestInk(image, text, Colors().MenuColor);
        // Thin antialiased strokes may stop just short of the full colour, hence a tolerance of 8
        // per component.
        EXPECT_TRUE(test::Near(strongest, c.Colour, 8)) << strongest.name().toStdString();
        // Bold covers more pixels than the same caption written as an ordinary item.
        const int ink = test::InkCount(image, text, Colors().MenuColor);
        Menu.hide();
        // The same item is shown again untagged. InkCount asks only whether a pixel differs from
        // the background, so a change of colour alone does not count as more ink. The text area of
        // the first showing is kept, and clipped if the menu is now narrower.
        item->setData(0);
        const QImage plain = Grab();
        const int plainInk = test::InkCount(plain, text, Colors().MenuColor);
        if (c.Bold)
            EXPECT_GT(ink, plainInk);
        else
            EXPECT_EQ(ink, plainInk);
        Menu.hide();
    }
}

TEST_F(MenuPaint, PauseShortcutAtTheRightEdge) {
    QAction* item = Menu.addAction(test::SolidIcon(Qt::red), QStringLiteral("&Antiboss!"));
    item->setShortcut(QKeySequence(Qt::Key_Pause));
    const QImage image = Grab();
    const QRect r = Geometry(item);
    const int left = TextLeft(r, 25);
    // The area starts at column 30, after the gutter of 25 and the margin of 5, and stops 5 pixels
    // short of the item's right edge.
    const QRect textRect(left, r.top(), r.left() + r.width() - 5 - left, r.height());

    // "Pause" written right-aligned 5 pixels in from the item's right edge, as a painter writes it.
    QImage expected(image.size(), QImage::Format_RGB32);
    // The picture has the size of the real one, so the same coordinates can be used in both.
    expected.fill(Colors().MenuColor);
    {
        // The inner block ends the painter before the picture is read.
        QPainter p(&expected);
        p.setFont(Painter.MenuFont);
        p.setPen(kBlack);
        p.drawText(textRect, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("Pause"));
    }
    const int shortcutLeft = test::InkBounds(expected, textRect, Colors().MenuColor).left();
    // The area runs on to the item's edge, so the 5 pixels after the text must be blank in the
    // menu as well.
    const QRect shortcutArea(shortcutLeft, r.top(), r.left() + r.width() - shortcutLeft, r.height());
    EXPECT_EQ(test::InkBounds(image, shortcutArea, Colors().MenuColor),
              test::InkBounds(expected, shortcutArea, Colors().MenuColor));
    // Equal bounds prove only the place; this compares each pixel, and with it font, colour and
    // smoothing.
    EXPECT_EQ(image.copy(shortcutArea), expected.copy(shortcutArea));
    // The caption ends before the shortcut begins.
    const QRect captionArea(left, r.top(), shortcutLeft - left, r.height());
    // The caption area's last column is shortcutLeft - 1, and ink must end before it, so at least
    // one blank column parts the two texts.
    EXPECT_LT(test::InkBounds(image, captionArea, Colors().MenuColor).right(), shortcutLeft - 1);
}

TEST_F(MenuPaint, SeparatorLineInTheTextArea) {
    Menu.addAction(QStringLiteral("Cut"));
    QAction* separator = Menu.addSeparator();
    Menu.addAction(QStringLiteral("Paste"));
    const QImage image = Grab();
    const QRect r = Geometry(separator);
    ASSERT_EQ(r.height(), 5);
    // Taken from an 18 pixel item. From the separator's own height it would be 5 + 4 = 9, and the
    // gutter would jump in at each separator.
    const int gutter = 18 + 4; // as wide as the items' gutter
    const int middle = r.top() + r.height() / 2;
    EXPECT_EQ(image.pixelColor(r.left() + gutter - 1, middle), Colors().GutterColor);
    // Columns 22 to 26 stay blank and the line starts at 27, the column where captions start, then
    // runs to the item's last pixel.
    EXPECT_EQ(image.pixelColor(r.left() + gutter + 4, middle), Colors().MenuColor);
    EXPECT_EQ(image.pixelColor(r.left() + gutter + 5, middle), Colors().ButtonShadow);
    EXPECT_EQ(image.pixelColor(r.right(), middle), Colors().ButtonShadow);
    EXPECT_EQ(image.pixelColor(r.right(), middle - 1), Colors().MenuColor);
}

// Builds its own painter because the fixture's one is tied to the light palette.
TEST(MenuPaintDark, ReadableOnADarkDesktop) {
    TMenuPainter painter(test::DarkPalette());
    painter.MenuFont = test::FontOfHeight(13);
    QMenuBar bar;
    // A native bar would be drawn by the platform, outside this widget, and could not be grabbed.
    bar.setNativeMenuBar(false);
    QMenu* view = bar.addMenu(QStringLiteral("&View"));
    QAction* item = view->addAction(QStringLiteral("Update List"));
    // Only the bar is attached. The View menu is grabbed further down without an Attach of its
    // own, so attaching a bar has to reach the menus in it.
    painter.Attach(&bar);
    bar.resize(200, bar.sizeHint().height());
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const QImage barImage = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect barItem = bar.actionGeometry(view->menuAction());
    // One pixel in from the corner is clear of the caption and shows the bare background.
    EXPECT_EQ(barImage.pixelColor(barItem.left() + 1, barItem.top() + 1), painter.Colors().GutterColor);
    EXPECT_EQ(test::StrongestInk(barImage, barItem, painter.Colors().GutterColor), QColor(Qt::white));

    const QImage menuImage = test::ShowAndGrab(*view);
    const QRect r = view->actionGeometry(item);
    const QRect text(r.left() + r.height() + 4 + 5, r.top(), r.width() - r.height() - 9, r.height());
    // The palette's text is white, but MenuColor is the button face lightened by 85 percent: 53
    // becomes about 225, on which white would be lost. The bar keeps the dark face and so its
    // white text.
    EXPECT_EQ(test::StrongestInk(menuImage, text, painter.Colors().MenuColor), kBlack);
}

} // namespace
} // namespace murmex
