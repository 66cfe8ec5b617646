#pragma once
// Small stateless helpers the main window and the dialogs share: placing a dialog over the main window,
// the dialogs' 16/4-pixel layout grid, facts about the screen and the user, the version text, and opening
// an address in the desktop's browser.
#include "persist/Version.h" // FormatVersion lives beside the version numbers

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>
#include <string>

class QUrl;
class QWidget;

namespace murmex {

class TAnsiCodec;

// Where a dialog of the given frame size goes: centred over the main window's frame when it then lies
// wholly inside the work area, else centred in the work area.
QPoint CenteredOverMain(const QRect& mainFrame, const QSize& dialogFrame, const QRect& workArea);
// The available geometry of the main window's screen (the primary screen's when there is no main window).
QRect WorkAreaFor(const QWidget* mainForm);
// Moves the dialog there, with WorkAreaFor(mainForm) as the work area.
void CenterOverMainForm(QWidget* dialog, const QWidget* mainForm);

// A dialog of a fixed size: a title and a close button, nothing to minimise or maximise. Without the
// customize flag the platform would put its default buttons back.
inline constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                                     Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                     Qt::MSWindowsFixedSizeDialogHint;

// The client width a window needs for its title bar to show the title whole: the title in the desktop's
// font, made bold as window managers draw it, and room for the window's icon and three buttons.
int TitleBarWidth(const QString& title);

// The layout grid: horizontal positions step by 16, vertical gaps by 4, a right margin of 16.
inline constexpr int kGridX = 16;
inline constexpr int kGridY = 4;
inline constexpr int kRightMargin = 16;
inline constexpr int kBrowseGap = 4;

// control's left := n * 16.
void IndentControl(QWidget* control, int n);
// lower's top := upper's bottom + n * 4.
void PlaceBelow(const QWidget* upper, QWidget* lower, int n);
// control's width reaches to 16 pixels from the container's right edge.
void StretchToParent(QWidget* control, const QWidget* container);
// A square button as high as the edit, at the container's right margin, the edit ending 4 before it.
void PlaceBrowseButton(QWidget* edit, QWidget* button, const QWidget* container);
// Enables or disables an entry field, its background the window colour when on, the button face when off.
void EnableSpinEdit(QWidget* spinEdit, bool on);

// Standard dialog button sizes: 92 x 24 at 96 pixels per inch, else 116 x 30.
QSize StandardButtonSize(bool normalDpi);
// True when the primary screen reports 96 logical pixels per inch horizontally.
bool IsNormalDpi();
// True when the window is minimized.
bool IsAppMinimized(const QWidget* window);

// The login name of the user running the program, in the code page, at most 252 bytes.
std::string GetWindowsUserName(const TAnsiCodec& codec);

// Whether the address is an http or https one, the only kinds that come from the network and may be opened.
bool IsWebScheme(const QUrl& url);

// Opens an http or https address in the desktop's browser. Any other scheme (a file, a program) is refused,
// because addresses come from the update server; false when refused or when no browser took it.
bool OpenInBrowserWindow(const QString& address);

} // namespace murmex
