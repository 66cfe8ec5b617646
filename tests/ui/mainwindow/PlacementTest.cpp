// Saving and restoring the main window's layout on a real window under the offscreen screen.
#include "ui/mainwindow/Placement.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace murmex {
namespace {

// Restores placements on hand-built windows and compares the geometry, or what CapturePlacement
// reads back, with what was saved. Start keeps the order the code needs: ApplyNormalRect before
// the window is shown, ApplyLayout after it, then the pending events. Saved positions count from
// the corner of the work area, so expected screen positions add WorkArea's top left. TTestWindow
// stands in for the main form and records calls to its splitter handler.
QRect WorkArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A main window shaped like ours: pages over the editor area, the contact panel on the right.
struct TTestWindow {
    QMainWindow Window;
    // These widgets start without a parent. addWidget and setCentralWidget hand them to Window,
    // which deletes them with itself.
    QSplitter* Columns = new QSplitter(Qt::Horizontal);
    QSplitter* Rows = new QSplitter(Qt::Vertical);
    QTabWidget* Pages = new QTabWidget;
    QWidget* Editor = new QWidget;
    QWidget* Contacts = new QWidget;
    // Contacts must be declared above this line, because members are initialized in the order of
    // declaration.
    QToolButton* Unhide = new QToolButton(Contacts);
    int Moves = 0;
    // Stays -1 until the handler runs, so a call that never came cannot pass for a width.
    int WidthAtMove = -1;

    TTestWindow() {
        Window.setMinimumSize(320, 240);
        Pages->addTab(new QWidget, QStringLiteral("Conference"));
        Pages->addTab(new QWidget, QStringLiteral("Private"));
        Rows->addWidget(Pages);
        Rows->addWidget(Editor);
        Columns->addWidget(Rows);
        Columns->addWidget(Contacts);
        // By default a splitter lets its children be squeezed to nothing, which would upset the
        // sizes measured here.
        Columns->setChildrenCollapsible(false);
        Rows->setChildrenCollapsible(false);
        Window.setCentralWidget(Columns);
        // Hidden explicitly, the button stays hidden when its window is shown; only the splitter
        // handler brings it up.
        Unhide->hide();
    }

    TPlacementParts Parts() {
        TPlacementParts parts;
        parts.Window = &Window;
        parts.Pages = Pages;
        parts.EditorSplitter = Rows;
        parts.EditorArea = Editor;
        parts.ContactSplitter = Columns;
        parts.ContactPanel = Contacts;
        parts.UnhideButton = Unhide;
        // What the window's own handler does with a panel at the minimum: collapse it to a strip.
        parts.ContactSplitterMoved = [this] {
            // The handler holds a pointer to this object, so the parts must not be used after it
            // is gone.
            ++Moves;
            WidthAtMove = Contacts->width();
            Unhide->show();
        };
        return parts;
    }

    // Creation, then the first showing and the deferred start, as the main window runs them.
    void Start(const TWindowPlacement& saved) {
        ApplyNormalRect(&Window, saved);
        Window.show();
        ApplyLayout(Parts(), saved);
        QCoreApplication::processEvents();
    }
};

TEST(PlacementTest, FirstRunOpensAtTheTopLeftOfTheWorkArea) {
    TTestWindow w;
    w.Start(TWindowPlacement{});
    EXPECT_EQ(w.Window.size(), QSize(580, 470));
    // The platform may nudge a window whose frame would start above or left of the screen.
    EXPECT_LE((w.Window.geometry().topLeft() - WorkArea().topLeft()).manhattanLength(), 8);
    EXPECT_TRUE(WorkArea().contains(w.Window.frameGeometry().topLeft()));
    EXPECT_FALSE(w.Window.isMaximized());
    EXPECT_EQ(w.Pages->currentIndex(), 0);
    EXPECT_EQ(w.Editor->height(), 120);
    EXPECT_EQ(w.Contacts->width(), 120);
    // Nothing was saved as collapsed, so the splitter handler must not have run.
    EXPECT_EQ(w.Moves, 0);
}

TEST(PlacementTest, LayoutComesBackAsItWasSaved) {
    TWindowPlacement saved;
    // Page, editor height and list width all differ from the first-run values 0, 120 and 120, so a
    // field that is not restored shows up.
    saved.Normal = {40, 30, 700, 500};
    saved.ActivePage = 1;
    saved.EditorHeight = 150;
    saved.ContactListWidth = 170;
    TTestWindow first;
    first.Start(saved);
    const TWindowPlacement captured = CapturePlacement(first.Parts());
    EXPECT_EQ(captured, saved);

    // A second round catches drift, such as a position that shifts by the frame's size with each
    // save and restore.
    TTestWindow second;
    second.Start(captured);
    EXPECT_EQ(CapturePlacement(second.Parts()), saved);
}

// The frame, title bar included, goes where the position says; the size is that of the inside.
TEST(PlacementTest, TheStoredPositionIsThatOfTheFrame) {
    const QRect work = WorkArea();
    for (const TPlaceRect rect : {TPlaceRect{0, 0, 580, 470}, TPlaceRect{40, 30, 600, 400}}) {
        TWindowPlacement saved;
        saved.Normal = rect;
        TTestWindow w;
        w.Start(saved);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.Window));
        // Without a frame both top left corners coincide, and the next check could not tell which
        // of them was placed.
        EXPECT_NE(w.Window.frameGeometry(), w.Window.geometry()) << "the platform draws no frame";
        EXPECT_EQ(w.Window.frameGeometry().topLeft(), work.topLeft() + QPoint(rect.Left, rect.Top));
        EXPECT_EQ(w.Window.size(), QSize(rect.Width, rect.Height));
        EXPECT_EQ(CapturePlacement(w.Parts()).Normal, rect);
    }
}

TEST(PlacementTest, MaximizedWindowKeepsItsNormalRectangle) {
    TWindowPlacement saved;
    saved.Normal = {20, 10, 600, 420};
    TTestWindow first;
    first.Start(saved);
    first.Window.showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(first.Window.isMaximized());
    const TWindowPlacement closing = CapturePlacement(first.Parts());
    EXPECT_TRUE(closing.Maximized);
    // While maximized, the capture must still give the rectangle to return to and not the size
    // that fills the screen.
    EXPECT_EQ(closing.Normal, saved.Normal);

    // The next run opens at that rectangle and maximizes at the deferred start.
    TTestWindow second;
    // The steps of Start are written out here so that the geometry can be checked between showing
    // and maximizing.
    ApplyNormalRect(&second.Window, closing);
    second.Window.show();
    EXPECT_EQ(second.Window.frameGeometry().topLeft(), WorkArea().topLeft() + QPoint(20, 10));
    EXPECT_EQ(second.Window.size(), QSize(600, 420));
    ApplyLayout(second.Parts(), closing);
    QCoreApplication::processEvents();
    EXPECT_TRUE(second.Window.isMaximized());
    // Leaving the maximized state must lead back to the saved rectangle, which is why it is set
    // before maximizing.
    second.Window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(CapturePlacement(second.Parts()).Normal, saved.Normal);
}

TEST(PlacementTest, CollapsedContactListComesBackCollapsed) {
    TWindowPlacement saved;
    saved.ContactListHidden = true;
    saved.ContactListWidth = 12; // the strip's width; not used
    TTestWindow w;
    w.Start(saved);
    EXPECT_EQ(w.Moves, 1);
    // The panel is brought to 30 before the handler is called, not to the saved 12, so the handler
    // sees an open panel to collapse.
    EXPECT_EQ(w.WidthAtMove, 30);
    EXPECT_TRUE(CapturePlacement(w.Parts()).ContactListHidden);
}

TEST(PlacementTest, RectanglesOffTheScreenOrTooSmallAreMendedOnRestore) {
    const QRect work = WorkArea();
    struct TRow {
        const char* Name;
        TPlaceRect Saved;
        QRect Expected;
    };
    // A rectangle is first brought to a possible size and then moved inside. In a work area 800
    // wide, a left edge of 3800 with width 500 becomes 300. A height of 5000 is cut to the work
    // area's, which leaves no room for the top offset of 10, so the top goes to the edge.
    const TRow rows[] = {
        {"far right",
         {work.width() + 3000, 10, 500, 400},
         {work.left() + work.width() - 500, work.top() + 10, 500, 400}},
        {"far above", {10, -5000, 500, 400}, {work.left() + 10, work.top(), 500, 400}},
        {"tiny", {10, 10, 3, 3}, {work.left() + 10, work.top() + 10, 320, 240}},
        {"partly off moves in",
         {work.width() - 100, 10, 500, 400},
         {work.left() + work.width() - 500, work.top() + 10, 500, 400}},
        {"higher than the screen shrinks",
         {10, 10, 500, 5000},
         {work.left() + 10, work.top(), 500, work.height()}},
        {"fitting stays", {30, 20, 500, 400}, {work.left() + 30, work.top() + 20, 500, 400}},
    };
    for (const TRow& row : rows) {
        TWindowPlacement saved;
        saved.Normal = row.Saved;
        QMainWindow window;
        // This minimum is what the "tiny" row grows to, so it has to be set before the rectangle
        // is applied.
        window.setMinimumSize(320, 240);
        ApplyNormalRect(&window, saved);
        // The window is never shown and so has no frame yet; geometry() is compared directly.
        EXPECT_EQ(window.geometry(), row.Expected) << row.Name;
    }
}

TEST(PlacementTest, MissingPartsAreLeftAlone) {
    TWindowPlacement saved;
    saved.Maximized = true;
    saved.ContactListHidden = true;
    TPlacementParts none;
    ApplyLayout(none, saved); // nothing to act on, nothing to crash
    const TWindowPlacement captured = CapturePlacement(none);
    // Nothing of the saved state may leak through: without parts the capture equals a default
    // placement, neither maximized nor hidden.
    EXPECT_EQ(captured, TWindowPlacement{});
}

} // namespace
} // namespace murmex
