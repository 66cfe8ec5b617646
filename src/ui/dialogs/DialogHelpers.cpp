/*
 * Places dialogs and their child controls by plain pixel arithmetic, and answers small questions
 * about the screen, the login name and web addresses. The functions share no state; the layout
 * helpers read the geometry controls have at the moment of the call, so a control that others are
 * measured from must be placed and sized first. CenterOverMainForm joins two of them: WorkAreaFor
 * finds the usable screen area and CenteredOverMain computes the position inside it.
 */
#include "ui/dialogs/DialogHelpers.h"

#include "persist/ProcessValues.h"

#include "platform/AnsiCodec.h"
#include "platform/Host.h"
#include "platform/Utf8.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace murmex {

namespace {

// GetUserNameA's buffer held 253 characters with the terminating zero.
constexpr std::size_t kUserNameBytes = 252;

} // namespace

QRect WorkAreaFor(const QWidget* mainForm) {
    const QScreen* screen = mainForm ? mainForm->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QPoint CenteredOverMain(const QRect& mainFrame, const QSize& dialogFrame, const QRect& workArea) {
    const int x = mainFrame.left() + (mainFrame.width() - dialogFrame.width()) / 2;
    const int y = mainFrame.top() + (mainFrame.height() - dialogFrame.height()) / 2;
    // The far edges are left + width and top + height, because QRect::right() and bottom() lie one
    // pixel short of them. An 800x600 main frame at (100, 100) puts a 400x300 dialog at (300,
    // 250); with the frame at x = -300 the dialog would start at -100, so a work area starting at
    // 0 refuses it.
    if (x >= workArea.left() && y >= workArea.top() &&
        x + dialogFrame.width() <= workArea.left() + workArea.width() &&
        y + dialogFrame.height() <= workArea.top() + workArea.height())
        return {x, y};
    // A dialog larger than the work area gets a negative offset and sticks out equally on both
    // sides.
    return {workArea.left() + (workArea.width() - dialogFrame.width()) / 2,
            workArea.top() + (workArea.height() - dialogFrame.height()) / 2};
}

void CenterOverMainForm(QWidget* dialog, const QWidget* mainForm) {
    if (!dialog)
        return;
    const QRect workArea = WorkAreaFor(mainForm);
    // Without a main form the work area stands in for its frame, which centres the dialog on the
    // primary screen.
    const QRect mainFrame = mainForm ? mainForm->frameGeometry() : workArea;
    // move() places the frame, so the frame's size is the one to centre.
    dialog->move(CenteredOverMain(mainFrame, dialog->frameGeometry().size(), workArea));
}

int TitleBarWidth(const QString& title) {
    // The window manager draws the title in a font of its own, which no program can ask for; title bars
    // commonly use the desktop's font, bold.
    QFont font = QGuiApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // Title bar buttons are about as wide as the bar is high, a little more than a line of its text.
    const int button = metrics.height() + 2 * kGridY;
    return metrics.horizontalAdvance(title) + 4 * button + 2 * kGridX;
}

void IndentControl(QWidget* control, int n) {
    control->move(n * kGridX, control->y());
}

void PlaceBelow(const QWidget* upper, QWidget* lower, int n) {
    lower->move(lower->x(), upper->y() + upper->height() + n * kGridY);
}

void StretchToParent(QWidget* control, const QWidget* container) {
    control->resize(container->width() - control->x() - kRightMargin, control->height());
}

void PlaceBrowseButton(QWidget* edit, QWidget* button, const QWidget* container) {
    const int side = edit->height();
    button->setGeometry(container->width() - side - kRightMargin, edit->y(), side, side);
    // The edit's new width is measured from the button's left edge, so the button has to be placed
    // before this.
    edit->resize(button->x() - edit->x() - kBrowseGap, edit->height());
}

void EnableSpinEdit(QWidget* spinEdit, bool on) {
    spinEdit->setEnabled(on);
    QPalette palette = spinEdit->palette();
    // The colours come from the application's palette, since the control's own may still carry the
    // Base colour of an earlier call.
    const QPalette standard = QGuiApplication::palette();
    const QColor colour = on ? standard.color(QPalette::Active, QPalette::Base)
                             : standard.color(QPalette::Active, QPalette::Button);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    spinEdit->setPalette(palette);
}

QSize StandardButtonSize(bool normalDpi) {
    const TButtonSize size = ButtonSizeFor(normalDpi);
    return {size.Width, size.Height};
}

bool IsNormalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Rounding lets a screen that reports 95.8 dpi count as 96.
    return screen && qRound(screen->logicalDotsPerInchX()) == 96;
}

bool IsAppMinimized(const QWidget* window) {
    return window && window->isMinimized();
}

std::string GetWindowsUserName(const TAnsiCodec& codec) {
    std::string name = codec.Encode(Utf8ToUtf16(LoginUserName()));
    // The limit counts encoded bytes, so the cut follows the encoding.
    return std::string(codec.CutToBytes(name, kUserNameBytes));
}

bool IsWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool OpenInBrowserWindow(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // An address without a scheme parses as a bare path and fails here for want of a host; other
    // schemes never reach the desktop's handlers.
    if (!url.isValid() || url.host().isEmpty() || !IsWebScheme(url))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace murmex
