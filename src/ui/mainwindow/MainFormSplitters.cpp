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
    return TabCtrlMsgEdit->height();
}

void TMainForm::SetEditorAreaHeight(int height) {
    const int total = SplitterV->height() - SplitterV->handleWidth();
    height = std::clamp(height, TabCtrlMsgEdit->minimumHeight(), std::max(total, 0));
    SplitterV->setSizes({total - height, height});
}

int TMainForm::ClientsPanelWidth() const {
    return PanelClients->width();
}

void TMainForm::SetClientsPanelWidth(int width) {
    const int total = SplitterH->width() - SplitterH->handleWidth();
    width = std::clamp(width, PanelClients->minimumWidth(), std::max(total, 0));
    SplitterH->setSizes({total - width, width});
}

bool TMainForm::ContactListCollapsed() const {
    return !sbUnhideCL->isHidden();
}

void TMainForm::DoAdjustLayout() {
    const int half = PanelMessages->height() / 2;
    // The splitter itself then refuses to drag the editor area past half of the message panel.
    TabCtrlMsgEdit->setMaximumHeight(std::max(half, TabCtrlMsgEdit->minimumHeight()));
    if (TabCtrlMsgEdit->height() > half)
        SetEditorAreaHeight(half);
    const int limit = std::max(width() - 2 * kTabWidth - 10, PanelClients->minimumWidth());
    PanelClients->setMaximumWidth(limit);
    // The splitter itself hands the width a capped pane cannot take to nobody, leaving a bare band. Until
    // it is shown its panes have no widths worth keeping.
    const int columns = PanelMessages->width() + SplitterH->handleWidth() + PanelClients->width();
    if (PanelClients->width() > limit || (SplitterH->isVisible() && columns != SplitterH->width()))
        SetClientsPanelWidth(std::min(PanelClients->width(), limit));
    if (!sbUnhideCL->isHidden())
        sbUnhideCL->setGeometry(PanelClients->rect());
}

void TMainForm::CollapseContactList() {
    lvClients->hide();
    PanelClients->setMinimumWidth(kCollapsedWidth);
    SetClientsPanelWidth(kCollapsedWidth);
    sbUnhideCL->setGeometry(PanelClients->rect());
    sbUnhideCL->show();
    sbUnhideCL->raise();
    FSkipNextSplitterMove = true;
}

void TMainForm::SplitterHMoved() {
    if (!sbUnhideCL->isHidden() && !FSkipNextSplitterMove) {
        sbUnhideCLClick();
        return;
    }
    FSkipNextSplitterMove = false;
    if (PanelClients->width() <= kSplitterMinSize && !lvClients->isHidden())
        CollapseContactList();
    DoAdjustLayout();
}

void TMainForm::sbUnhideCLClick() {
    sbUnhideCL->hide();
    PanelClients->setMinimumWidth(kSplitterMinSize);
    if (PanelClients->width() <= kSplitterMinSize)
        SetClientsPanelWidth(kSplitterMinSize);
    lvClients->show();
    DoAdjustLayout();
}

void TMainForm::UpdateEditorMinHeight() {
    const bool atMinimum = TabCtrlMsgEdit->height() == TabCtrlMsgEdit->minimumHeight();
    const int textHeight = QFontMetrics(edMsg->font()).boundingRect(QStringLiteral("HIg")).height();
    const int editorFrame = edMsg->height() - edMsg->viewport()->height();
    const int areaFrame = TabCtrlMsgEdit->height() - TabCtrlMsgEdit->contentsRect().height();
    const int minimum = textHeight + editorFrame + CoolBarMain->sizeHint().height() + areaFrame +
                        static_cast<int>(edMsg->document()->documentMargin() * 2) + 1;
    TabCtrlMsgEdit->setMinimumHeight(minimum);
    if (TabCtrlMsgEdit->maximumHeight() < minimum)
        TabCtrlMsgEdit->setMaximumHeight(minimum);
    if (TabCtrlMsgEdit->height() < minimum || atMinimum)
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
            PageCtrlMessages->setCurrentIndex(1 - PageCtrlMessages->currentIndex());
            return true;
        }
        // F6 is the way out of the editor, where Tab is a character.
        if (key->key() == Qt::Key_F6 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            FocusNextPane();
            return true;
        }
    } else if (event->type() == QEvent::Move && widget == this && FFrameFitPending) {
        FFrameFitPending = !KeepFramedWindowInside(this);
    } else if (event->type() == QEvent::MouseButtonRelease && widget->parentWidget() == SplitterH &&
               qobject_cast<QSplitterHandle*>(widget) != nullptr) {
        // The end of a drag is one more report, as live resizing gives one per step.
        SplitterHMoved();
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace murmex
