/*
 * Watches one dialog through an event filter and undoes a minimise when no visible owner window
 * stands beside it. The filter only schedules the restore, which then runs from the event loop.
 */
#include "ui/dialogs/LoneDialogGuard.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace murmex {

void TLoneDialogGuard::Install(QDialog* dialog) {
    if (dialog != nullptr)
        new TLoneDialogGuard(dialog);
}

TLoneDialogGuard::TLoneDialogGuard(QDialog* dialog) : QObject(dialog), FDialog(dialog) {
    dialog->installEventFilter(this);
}

bool TLoneDialogGuard::Alone() const {
    // The parent may be a widget inside a window, so its top-level window is the one examined.
    const QWidget* owner = FDialog->parentWidget() ? FDialog->parentWidget()->window() : nullptr;
    return owner == nullptr || !owner->isVisible();
}

bool TLoneDialogGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FDialog && event->type() == QEvent::WindowStateChange && FDialog->isMinimized() &&
        FDialog->isVisible() && Alone()) {
        // Undone once the window manager has finished minimising, not inside its state change.
        QTimer::singleShot(0, FDialog, [dialog = QPointer<QDialog>(FDialog)] {
            // Checked again, as the dialog may have been restored in the meantime.
            if (dialog && dialog->isMinimized()) {
                // Clears the minimised bit alone and keeps the other state bits.
                dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
                dialog->show();
                dialog->raise();
                dialog->activateWindow();
            }
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace murmex
