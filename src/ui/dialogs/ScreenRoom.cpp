/*
 * Works out how large a dialog's client area may be on the main window's screen, even before the
 * dialog has its real frame. ClientRoom takes an assumed frame off the work area and remembers it.
 * Once the dialog is visible, the event filter compares the real frame with that assumption and
 * has the dialog laid out again if any side is larger.
 */
#include "ui/dialogs/ScreenRoom.h"

#include "ui/dialogs/DialogHelpers.h"

#include <QEvent>
#include <QStyle>
#include <QWidget>

namespace murmex {

namespace {

// The frame the window manager drew around a window; none before it has framed it.
QMargins FrameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

bool Covers(const QMargins& outer, const QMargins& inner) {
    return outer.left() >= inner.left() && outer.top() >= inner.top() && outer.right() >= inner.right() &&
           outer.bottom() >= inner.bottom();
}

} // namespace

TScreenRoom::TScreenRoom(QWidget* dialog, const QWidget* mainForm, std::function<void()> relayout)
    : QObject(dialog), FDialog(dialog), FMainForm(mainForm), FRelayout(std::move(relayout)) {
    dialog->installEventFilter(this);
}

QMargins TScreenRoom::Frame() const {
    const QMargins own = FrameOf(FDialog);
    if (!own.isNull())
        return own;
    if (FMainForm && FMainForm->isVisible() && !FrameOf(FMainForm).isNull())
        return FrameOf(FMainForm);
    const QStyle* style = FDialog->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, FDialog);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, FDialog);
    // The title bar lies inside the border: a border of 4 and a title of 24 give 28 at the top.
    return {border, title + border, border, border};
}

QSize TScreenRoom::ClientRoom() {
    FAssumed = Frame();
    const QSize area = WorkAreaFor(FMainForm).size();
    // A frame larger than the work area gives 0, not a negative size.
    return area.shrunkBy(FAssumed).expandedTo(QSize(0, 0));
}

bool TScreenRoom::eventFilter(QObject* watched, QEvent* event) {
    // Framing moves the window into its frame; the frame is known from then on.
    if (watched == FDialog && (event->type() == QEvent::Move || event->type() == QEvent::Show) &&
        FDialog->isVisible()) {
        const QMargins frame = FrameOf(FDialog);
        if (!frame.isNull() && !Covers(FAssumed, frame)) {
            // Set before the layout, since resizing and centring can send further Move events
            // here; the frame is covered by then and they change nothing.
            FAssumed = frame;
            const QSize before = FDialog->size();
            FRelayout();
            if (FDialog->size() != before)
                CenterOverMainForm(FDialog, FMainForm);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace murmex
