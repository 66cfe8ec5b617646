#pragma once
// How large a dialog may be: the available area of the screen it opens on (the main window's, else the
// primary one) less the window manager's frame around it. Until the dialog has been framed, its frame is
// taken to be like the main window's, or as the style draws one; when the real frame turns out larger,
// the dialog is laid out again and centred anew, so that no dialog ever reaches past the screen.
#include <QMargins>
#include <QObject>
#include <QSize>
#include <functional>

class QWidget;

namespace murmex {

class TScreenRoom final : public QObject {
public:
    // Lives as a child of the dialog; relayout lays the dialog out for the room ClientRoom gives.
    TScreenRoom(QWidget* dialog, const QWidget* mainForm, std::function<void()> relayout);

    // The largest client area the dialog may have.
    QSize ClientRoom();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins Frame() const;

    QWidget* FDialog;
    const QWidget* FMainForm;
    std::function<void()> FRelayout;
    QMargins FAssumed; // the frame the last ClientRoom allowed for
};

} // namespace murmex
