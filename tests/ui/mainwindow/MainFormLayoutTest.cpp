// The main window's layout rules on a shown window: splitters, the collapsible contact list, limits.
#include "ui/mainwindow/MainFormFixture.h"
#include "ui/mainwindow/Placement.h"

#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

namespace murmex {
namespace {

// Drives a shown main window through splitter drags, resizes, font steps and key presses, then
// measures what the layout made of them. The tests start with ShowForm, except the one that
// restores a placement, which builds a form of its own. Widgets are reached by object name through
// NamedChild, so a renamed widget breaks these tests even when the layout is right. After a resize
// or a drag the event queue is run before anything is measured, because layout work may still be
// waiting there.
class MainFormLayoutTest : public MainFormFixture {};

// Drags the contact splitter's handle by dx with the real mouse helpers.
void DragSplitterH(TMainForm& form, int dx) {
    // Qt keeps handle 0 hidden, so handle 1 is the one between the message column and the contact
    // list. The list is on the right: a positive dx narrows it, a negative one widens it.
    QSplitterHandle* handle = NamedChild<QSplitter>(form, "SplitterH")->handle(1);
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    const int steps = 4;
    // Multiplying before dividing makes the last move land on dx itself: -5 gives -1, -2, -3, -5,
    // where steps of dx / 4 would stop at -4.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(handle, start + QPoint(dx * i / steps, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, start + QPoint(dx, 0));
    QApplication::processEvents();
}

TEST_F(MainFormLayoutTest, ControlsCarryTheirNamesAndTexts) {
    ShowForm();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Murmex Chat"));
    EXPECT_EQ(Form->Pages()->tabText(0), QStringLiteral("Conference"));
    EXPECT_EQ(Form->Pages()->tabText(1), QStringLiteral("Private"));
    EXPECT_EQ(Form->Action(u"miClearCurrentPage")->text(), QStringLiteral("Clear C&urrent Page"));
    EXPECT_EQ(NamedChild<QToolButton>(*Form, "btFontSizePlus")->toolTip(),
              QStringLiteral("Increase font size"));
    for (const char* name : {"edMsg", "edGeneral", "edPrivate", "lvClients", "sbUnhideCL", "SplitterH",
                             "SplitterV", "TabCtrlMsgEdit", "PanelClients", "mipIgnore", "miSortByNic"})
        EXPECT_NE(Form->findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    EXPECT_TRUE(Form->Action(u"miSortByGender")->isChecked());
    EXPECT_FALSE(NamedChild<QToolButton>(*Form, "sbUnhideCL")->isVisible());
    // The starting width; the narrow-window rows below use the same 92.
    EXPECT_EQ(Form->ClientsPanelWidth(), 92);
}

TEST_F(MainFormLayoutTest, DraggingTheContactListToItsMinimumCollapsesItAndTheNextDragRestoresIt) {
    ShowForm();
    DragSplitterH(*Form, 200); // far past the minimum
    EXPECT_TRUE(Form->ContactListCollapsed());
    EXPECT_TRUE(NamedChild<QToolButton>(*Form, "sbUnhideCL")->isVisible());
    EXPECT_FALSE(Form->ContactView()->isVisible());
    // Collapsing leaves the panel a strip of kCollapsedWidth instead of hiding it, and the button
    // covers that whole strip, so a click anywhere on it can restore the list.
    EXPECT_EQ(Form->ClientsPanelWidth(), TMainForm::kCollapsedWidth);
    EXPECT_EQ(NamedChild<QToolButton>(*Form, "sbUnhideCL")->geometry(),
              NamedChild<QWidget>(*Form, "PanelClients")->rect());

    DragSplitterH(*Form, -5); // any later drag brings it back
    EXPECT_FALSE(Form->ContactListCollapsed());
    EXPECT_TRUE(Form->ContactView()->isVisible());
    EXPECT_GE(Form->ClientsPanelWidth(), TMainForm::kSplitterMinSize);
}

TEST_F(MainFormLayoutTest, ClickOnTheStripRestoresTheContactList) {
    ShowForm();
    DragSplitterH(*Form, 200);
    // The button is only there to be clicked while the list is collapsed, so the test stops here
    // if the drag failed.
    ASSERT_TRUE(Form->ContactListCollapsed());
    QTest::mouseClick(NamedChild<QToolButton>(*Form, "sbUnhideCL"), Qt::LeftButton);
    EXPECT_FALSE(Form->ContactListCollapsed());
    EXPECT_TRUE(Form->ContactView()->isVisible());
    // A click restores the minimum width, not the 92 the list had before it was collapsed.
    EXPECT_EQ(Form->ClientsPanelWidth(), TMainForm::kSplitterMinSize);
}

TEST_F(MainFormLayoutTest, ShrinkingTheWindowKeepsEditorAndContactsWithinLimits) {
    ShowForm();
    // Both sizes are set while the window is still large, so it is the resize that has to bring
    // them back within the limits.
    Form->SetClientsPanelWidth(260);
    Form->SetEditorAreaHeight(180);
    Form->resize(400, 260);
    QApplication::processEvents();
    EXPECT_LE(Form->EditorAreaHeight(), NamedChild<QWidget>(*Form, "PanelMessages")->height() / 2);
    // The list must leave the pages room for two tabs and 10 pixels: in a window 400 wide it may
    // take 390 less two tab widths.
    EXPECT_LE(Form->ClientsPanelWidth(), Form->width() - 2 * TMainForm::kTabWidth - 10);
    EXPECT_GE(Form->ClientsPanelWidth(), TMainForm::kSplitterMinSize);
}

// Down to the smallest window the two columns fill the splitter: no band beside the contact list, which
// keeps as much of its width as the pages leave it.
TEST_F(MainFormLayoutTest, NarrowWindowsLeaveNoBandBesideTheContactList) {
    ShowForm();
    struct TRow {
        int ListWidth;
        QSize Window;
    };
    for (const TRow& row : {TRow{92, {320, 240}}, TRow{200, {320, 240}}, TRow{92, {360, 300}},
                            TRow{150, {420, 300}}, TRow{92, {700, 500}}}) {
        // Each row starts again from the large window; otherwise a list narrowed by the previous
        // row would carry over into this one.
        Form->resize(700, 500);
        QApplication::processEvents();
        Form->SetClientsPanelWidth(row.ListWidth);
        Form->resize(row.Window);
        QApplication::processEvents();
        // In a very narrow window the room left beside the tabs can fall below kSplitterMinSize;
        // the minimum wins then.
        const int limit =
            std::max(Form->width() - 2 * TMainForm::kTabWidth - 10, TMainForm::kSplitterMinSize);
        // Messages, handle and list must add up to the splitter's full width; a smaller sum would
        // be the empty band.
        EXPECT_EQ(NamedChild<QWidget>(*Form, "PanelMessages")->width() +
                      NamedChild<QSplitter>(*Form, "SplitterH")->handleWidth() + Form->ClientsPanelWidth(),
                  NamedChild<QSplitter>(*Form, "SplitterH")->width())
            << row.ListWidth << " in " << row.Window.width();
        // A list that fits keeps the width it was given, and one that doesn't is cut to the limit,
        // no further.
        EXPECT_EQ(Form->ClientsPanelWidth(), std::min(row.ListWidth, limit)) << row.Window.width();
        EXPECT_EQ(Form->ContactView()->width(), Form->ClientsPanelWidth());
    }
}

// The saved rectangle was fitted before the window had a frame; framed, all of it stays on the screen.
TEST_F(MainFormLayoutTest, ARestoredWindowFitsFrameAndAll) {
    const QRect work = Form->screen()->availableGeometry();
    // Both rectangles reach the right and bottom edges of the work area, as 500 + (width - 500)
    // shows for the second, so a frame added around them would stick out unless the window gives
    // way.
    for (const TPlaceRect saved : {TPlaceRect{0, 0, work.width(), work.height()},
                                   TPlaceRect{work.width() - 500, work.height() - 400, 500, 400}}) {
        TWindowPlacement placement;
        placement.Normal = saved;
        TMainForm form(TMainFormParts{});
        // The placement goes in before the first show, when the frame's size isn't known yet;
        // hence a form of its own instead of the fixture's.
        ApplyNormalRect(&form, placement);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();
        // Without a frame the containment check below would pass without testing anything.
        ASSERT_NE(form.frameGeometry(), form.geometry()) << "the platform draws no frame";
        EXPECT_TRUE(work.contains(form.frameGeometry())) << saved.Left << "," << saved.Top;
    }
}

// Panels keep their widths side by side; in a narrow window the last ones are cut off, never overlapped.
TEST_F(MainFormLayoutTest, StatusPanelsNeverOverlap) {
    ShowForm();
    // At 320 the first three panels alone need 100 + 150 + 100 = 350, so this width forces the
    // cut-off.
    for (const int width : {700, 320}) {
        Form->resize(width, 300);
        QApplication::processEvents();
        int right = 0;
        for (int panel = 0; panel < TMainForm::spCount; ++panel) {
            QLabel* label = NamedChild<QLabel>(*Form, QStringLiteral("StatusPanel%1").arg(panel));
            // Mapped to the window, so that the boxes can be compared whatever parent the labels
            // have.
            const QRect box(label->mapTo(Form.get(), QPoint(0, 0)), label->size());
            EXPECT_GE(box.left(), right) << "panel " << panel << " at width " << width;
            if (panel < TMainForm::spNick)
                EXPECT_EQ(box.width(), (std::array{100, 150, 100, 100}[static_cast<size_t>(panel)])) << panel;
            else
                EXPECT_GE(box.width(), 50);
            // One past the panel's last pixel, which QRect::right() is not: a panel at 0 that is
            // 100 wide lets the next begin at 100.
            right = box.left() + box.width();
        }
    }
}

TEST_F(MainFormLayoutTest, EditorAreaAtItsMinimumFollowsTheFont) {
    ShowForm();
    Form->UpdateEditorMinHeight();
    Form->SetEditorAreaHeight(0); // down to the minimum
    const int low = Form->EditorAreaHeight();
    EXPECT_EQ(low, NamedChild<QWidget>(*Form, "TabCtrlMsgEdit")->minimumHeight());
    // An area resting on its minimum has to grow with the font, and the same number of steps down
    // must bring back the very same height.
    for (int i = 0; i < 6; ++i)
        Form->Action(u"miFontSizePlus")->trigger();
    const int high = Form->EditorAreaHeight();
    EXPECT_GT(high, low);
    for (int i = 0; i < 6; ++i)
        Form->Action(u"miFontSizeMinus")->trigger();
    EXPECT_EQ(Form->EditorAreaHeight(), low);

    // Above the minimum the area keeps its height.
    Form->SetEditorAreaHeight(low + 40);
    // One step only: the new minimum has to stay under low + 40, or the area would have to grow.
    Form->Action(u"miFontSizePlus")->trigger();
    EXPECT_EQ(Form->EditorAreaHeight(), low + 40);
}

TEST_F(MainFormLayoutTest, CtrlTabSwitchesPagesFromTheEditor) {
    ShowForm();
    Form->Editor()->setFocus();
    QTest::keyClicks(Form->Editor(), QStringLiteral("abc"));
    QTest::keyClick(Form->Editor(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Form->Pages()->currentIndex(), 1);
    // Unsent text belongs to its page: the second page starts with an empty editor, and "abc" is
    // back on returning.
    EXPECT_EQ(Form->Editor()->EditText(), QString());
    // Qt reports Shift+Tab as Key_Backtab, so the way back needs that key and not Key_Tab with
    // Shift.
    QTest::keyClick(Form->Editor(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Form->Pages()->currentIndex(), 0);
    EXPECT_EQ(Form->Editor()->EditText(), QStringLiteral("abc"));
}

} // namespace
} // namespace murmex
