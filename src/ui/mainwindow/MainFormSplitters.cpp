// The main window's layout rules: the editor area and the contact panel stay within the window, the
// contact list collapses to a strip and comes back, and the editor area is never lower than one text line.
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/mainwindow/Placement.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace murmex {

int TMainForm::EditorAreaHeight() const {
    return FUi.TabCtrlMsgEdit->height();
}

void TMainForm::SetEditorAreaHeight(int height) {
    const int total = FUi.SplitterV->height() - FUi.SplitterV->handleWidth();
    height = std::clamp(height, FUi.TabCtrlMsgEdit->minimumHeight(), std::max(total, 0));
    FUi.SplitterV->setSizes({total - height, height});
}

int TMainForm::ClientsPanelWidth() const {
    return FUi.PanelClients->width();
}

void TMainForm::SetClientsPanelWidth(int width) {
    const int total = FUi.SplitterH->width() - FUi.SplitterH->handleWidth();
    width = std::clamp(width, FUi.PanelClients->minimumWidth(), std::max(total, 0));
    FUi.SplitterH->setSizes({total - width, width});
}

bool TMainForm::ContactListCollapsed() const {
    return !FUi.sbUnhideCL->isHidden();
}

void TMainForm::DoAdjustLayout() {
    const int half = FUi.PanelMessages->height() / 2;
    // The splitter itself then refuses to drag the editor area past half of the message panel.
    FUi.TabCtrlMsgEdit->setMaximumHeight(std::max(half, FUi.TabCtrlMsgEdit->minimumHeight()));
    if (FUi.TabCtrlMsgEdit->height() > half)
        SetEditorAreaHeight(half);
    const int limit = std::max(width() - 2 * kTabWidth - 10, FUi.PanelClients->minimumWidth());
    FUi.PanelClients->setMaximumWidth(limit);
    // The splitter itself hands the width a capped pane cannot take to nobody, leaving a bare band. Until
    // it is shown its panes have no widths worth keeping.
    const int columns = FUi.PanelMessages->width() + FUi.SplitterH->handleWidth() + FUi.PanelClients->width();
    if (FUi.PanelClients->width() > limit ||
        (FUi.SplitterH->isVisible() && columns != FUi.SplitterH->width()))
        SetClientsPanelWidth(std::min(FUi.PanelClients->width(), limit));
    if (!FUi.sbUnhideCL->isHidden())
        FUi.sbUnhideCL->setGeometry(FUi.PanelClients->rect());
}

void TMainForm::CollapseContactList() {
    FUi.lvClients->hide();
    FUi.PanelClients->setMinimumWidth(kCollapsedWidth);
    SetClientsPanelWidth(kCollapsedWidth);
    FUi.sbUnhideCL->setGeometry(FUi.PanelClients->rect());
    FUi.sbUnhideCL->show();
    FUi.sbUnhideCL->raise();
    FSkipNextSplitterMove = true;
}

void TMainForm::SplitterHMoved() {
    if (!FUi.sbUnhideCL->isHidden() && !FSkipNextSplitterMove) {
        sbUnhideCLClick();
        return;
    }
    FSkipNextSplitterMove = false;
    if (FUi.PanelClients->width() <= kSplitterMinSize && !FUi.lvClients->isHidden())
        CollapseContactList();
    DoAdjustLayout();
}

void TMainForm::sbUnhideCLClick() {
    FUi.sbUnhideCL->hide();
    FUi.PanelClients->setMinimumWidth(kSplitterMinSize);
    if (FUi.PanelClients->width() <= kSplitterMinSize)
        SetClientsPanelWidth(kSplitterMinSize);
    FUi.lvClients->show();
    DoAdjustLayout();
}

void TMainForm::UpdateEditorMinHeight() {
    const bool atMinimum = FUi.TabCtrlMsgEdit->height() == FUi.TabCtrlMsgEdit->minimumHeight();
    const int textHeight = QFontMetrics(FUi.edMsg->font()).boundingRect(QStringLiteral("HIg")).height();
    const int editorFrame = FUi.edMsg->height() - FUi.edMsg->viewport()->height();
    const int areaFrame = FUi.TabCtrlMsgEdit->height() - FUi.TabCtrlMsgEdit->contentsRect().height();
    const int minimum = textHeight + editorFrame + FUi.CoolBarMain->sizeHint().height() + areaFrame +
                        static_cast<int>(FUi.edMsg->document()->documentMargin() * 2) + 1;
    FUi.TabCtrlMsgEdit->setMinimumHeight(minimum);
    if (FUi.TabCtrlMsgEdit->maximumHeight() < minimum)
        FUi.TabCtrlMsgEdit->setMaximumHeight(minimum);
    if (FUi.TabCtrlMsgEdit->height() < minimum || atMinimum)
        SetEditorAreaHeight(minimum);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    DoAdjustLayout();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    DoAdjustLayout();
    // The restored rectangle was fitted without the frame, unknown until the window manager adds it.
    if (FFrameFitPending)
        FFrameFitPending = !KeepFramedWindowInside(this);
    // A window manager may keep a new window inactive (focus stealing prevention); the chat must still
    // connect, so the first showing counts as the first activation too.
    RequestStart();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool ours = widget != nullptr && (widget == this || isAncestorOf(widget));
    if (!ours)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // The window sees Ctrl+Tab before any control, so even the editor cannot swallow it as a tab.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && key->modifiers().testFlag(Qt::ControlModifier)) {
            // The page control reports the change, which runs TabChange exactly once.
            FUi.PageCtrlMessages->setCurrentIndex(1 - FUi.PageCtrlMessages->currentIndex());
            return true;
        }
        // F6 goes round the three panes, the shown page's console among them, wherever the focus is.
        if (key->key() == Qt::Key_F6 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            FocusNextPane();
            return true;
        }
    } else if (event->type() == QEvent::Move && widget == this && FFrameFitPending) {
        FFrameFitPending = !KeepFramedWindowInside(this);
    } else if (event->type() == QEvent::MouseButtonRelease && widget->parentWidget() == FUi.SplitterH &&
               qobject_cast<QSplitterHandle*>(widget) != nullptr) {
        // The end of a drag is one more report, as live resizing gives one per step.
        SplitterHMoved();
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace murmex
