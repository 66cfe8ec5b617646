#pragma once
// Keeps a fixed-size dialog from being minimised while no window of ours is on the screen beside it.
// Such a dialog asks for a close button only, yet some window managers (openbox) keep their minimise
// button whatever a window asks; a dialog that is transient for no shown window has no taskbar entry to
// come back from, and a modal one would leave the program unreachable. A dialog over a shown main window is
// left alone: the window manager minimises and restores the two together.
#include <QObject>

class QDialog;

namespace murmex {

class TLoneDialogGuard final : public QObject {
public:
    // The guard lives as a child of the dialog.
    static void Install(QDialog* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TLoneDialogGuard(QDialog* dialog);
    bool Alone() const;

    QDialog* FDialog;
};

} // namespace murmex
