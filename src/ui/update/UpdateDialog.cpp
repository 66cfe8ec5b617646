/*
 * Runs the version check behind a modal dialog of fixed size. Showing the dialog leads through
 * showEvent to Retry, which starts the checker; the checker's StatusChanged signal then fills the
 * label, and its Finished signal enables the buttons again. Closing goes through done, which
 * abandons the check and clears FCheckedThisOpening so that the next opening checks afresh.
 * Download hands the address kept in FDownloadUrl to the browser.
 */
#include "ui/update/UpdateDialog.h"

#include "lang/TextIds.h"
#include "ui/dialogs/DialogHelpers.h"
#include "ui/dialogs/LoneDialogGuard.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace murmex {

namespace {

constexpr int kMargin = 8;
constexpr int kLabelHeight = 90;

// The Qt parent owns the widget and deletes it, so the dialog keeps plain pointers without freeing
// them.
template <class T> T* Make(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The checker ends its lines with CR or CR LF; a label breaks lines at LF.
QString LabelLines(QString text) {
    // CR LF must go first: "a\r\nb" becomes "a\nb", while replacing the lone CR first would leave
    // two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

TUpdateDialog::TUpdateDialog(TTextLookup text, TVersionNumbers ownVersion, QSize buttonSize,
                             QWidget* mainForm, TUpdateCheckOptions options)
    : QDialog(mainForm, kFixedDialogFlags), FButtonSize(buttonSize), FMainForm(mainForm),
      FChecker(new TUpdateChecker(text, ownVersion, std::move(options), this)) {
    setObjectName(QStringLiteral("FormUpdate"));
    TLoneDialogGuard::Install(this);
    L = Make<QLabel>(this, "L");
    // The messages carry the server's address and translations: never markup.
    L->setTextFormat(Qt::PlainText);
    L->setWordWrap(true);
    L->setAlignment(Qt::AlignCenter);
    L->setContentsMargins(kMargin, 0, kMargin, 0); // keeps wrapped lines off the dialog's edges
    Bevel = Make<QFrame>(this, "Bevel");
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);
    btDownload = Make<QPushButton>(this, "btDownload");
    btRetry = Make<QPushButton>(this, "btRetry");
    btCancel = Make<QPushButton>(this, "btCancel");
    btDownload->setEnabled(false);
    btRetry->setEnabled(false);
    // Push buttons in a dialog are auto-default, so a focused one would take Enter; with that off,
    // Enter stays with Cancel.
    btDownload->setAutoDefault(false);
    btRetry->setAutoDefault(false);
    btCancel->setDefault(true);

    connect(btDownload, &QPushButton::clicked, this, &TUpdateDialog::Download);
    connect(btRetry, &QPushButton::clicked, this, &TUpdateDialog::Retry);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FChecker, &TUpdateChecker::StatusChanged, this, &TUpdateDialog::ShowStatus);
    connect(FChecker, &TUpdateChecker::Finished, this, &TUpdateDialog::CheckFinished);

    ApplyTexts(text);
    LayoutControls();
}

void TUpdateDialog::Execute() {
    exec();
}

void TUpdateDialog::ApplyTexts(const TTextLookup& text) {
    setWindowTitle(QString::fromStdU16String(text(kTextUpdateTitle)));
    btDownload->setText(QString::fromStdU16String(text(kTextUpdateDownload)));
    btRetry->setText(QString::fromStdU16String(text(kTextUpdateRetry)));
    btCancel->setText(QString::fromStdU16String(text(kTextUpdateCancel)));
}

void TUpdateDialog::LayoutControls() {
    // Three buttons and four gaps of kMargin. For buttons 75 wide this gives 257, with the buttons
    // at 8, 91 and 174. A change of kMargin must be carried into the 32.
    const int width = 3 * FButtonSize.width() + 32;
    L->setGeometry(0, 0, width, kLabelHeight);
    Bevel->setGeometry(kMargin, L->y() + L->height(), width - 2 * kMargin, 2);
    const int buttonTop = Bevel->y() + Bevel->height() + kMargin;
    btDownload->setGeometry(kMargin, buttonTop, FButtonSize.width(), FButtonSize.height());
    btRetry->setGeometry((width - FButtonSize.width()) / 2, buttonTop, FButtonSize.width(),
                         FButtonSize.height());
    btCancel->setGeometry(width - kMargin - FButtonSize.width(), buttonTop, FButtonSize.width(),
                          FButtonSize.height());
    setFixedSize(width, buttonTop + FButtonSize.height() + kMargin);
}

void TUpdateDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restoring a minimized dialog shows it again without opening it anew.
    if (event->spontaneous() || FCheckedThisOpening)
        return;
    FCheckedThisOpening = true;
    CenterOverMainForm(this, FMainForm);
    LayoutControls();
    Retry();
}

// Cancel, Escape and the window's close button all arrive here through reject, so the check is
// abandoned whichever way the dialog closes.
void TUpdateDialog::done(int result) {
    FChecker->Abandon();
    FCheckedThisOpening = false;
    QDialog::done(result);
}

// Serves both the button and each new opening. Both buttons go off before Start, so no second
// check can be requested by a click while one is running.
void TUpdateDialog::Retry() {
    btRetry->setEnabled(false);
    btDownload->setEnabled(false);
    FChecker->Start();
}

void TUpdateDialog::ShowStatus(const QString& text) {
    L->setText(LabelLines(text));
}

// An empty address leaves FDownloadUrl as it was; btDownload then stays disabled from Retry, so an
// address from an earlier check cannot be opened with it.
void TUpdateDialog::CheckFinished(const QString& downloadUrl) {
    btRetry->setEnabled(true);
    if (!downloadUrl.isEmpty()) {
        FDownloadUrl = downloadUrl;
        btDownload->setEnabled(true);
    }
}

void TUpdateDialog::Download() {
    // The address comes from the network: OpenInBrowserWindow refuses anything but http and https, and a
    // refused address is not reported.
    if (!FDownloadUrl.isEmpty())
        OpenInBrowserWindow(FDownloadUrl);
}

} // namespace murmex
