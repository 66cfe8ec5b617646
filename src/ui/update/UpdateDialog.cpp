/*
 * Presents a check in a modal dialog that is laid out anew for each message. The first showEvent
 * of an opening sizes and centres the dialog and calls Retry, which starts the checker; its
 * signals come back to ShowStatus, which stores and lays out the message, and to CheckFinished,
 * which enables the buttons. Closing goes through done, which abandons the check and readies the
 * dialog for its next opening.
 */
#include "ui/update/UpdateDialog.h"

#include "lang/TextIds.h"
#include "ui/dialogs/DialogHelpers.h"
#include "ui/dialogs/LoneDialogGuard.h"
#include "ui/dialogs/ScreenRoom.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>
#include <algorithm>

namespace murmex {

namespace {

constexpr int kMargin = 8;
constexpr int kLabelHeight = 90;

template <class T> T* Make(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The checker ends its lines with CR or CR LF; a label breaks lines at LF.
QString LabelLines(QString text) {
    // The pair goes first: replacing single CRs before it would turn CR LF into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int WidestWord(const QString& text, const QFontMetrics& metrics) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        for (const QString& word : line.split(QLatin1Char(' ')))
            widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// Lines broken at spaces only, so that an address stays whole: a label's own wrapping would break it
// after "http://". Only a word wider than the whole width is broken, where it must.
QString WrapAtSpaces(const QString& text, const QFontMetrics& metrics, int width) {
    // Lines are filled greedily. If ten characters fit, "aaaa bbbb cccc" becomes "aaaa bbbb" and
    // "cccc", since all three words would take fourteen.
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        // Tells a line that holds an empty word from one not begun, so leading and doubled blanks
        // survive, and an empty paragraph still gives an empty line.
        bool started = false;
        for (QString word : paragraph.split(QLatin1Char(' '))) {
            if (started && metrics.horizontalAdvance(line + u' ' + word) <= width) {
                line += u' ' + word;
                continue;
            }
            if (started)
                lines << line;
            // Cuts an overlong word into the longest pieces that fit. At ten characters a line, a
            // word of 25 gives two pieces of ten, and the last five begin a line that later words
            // may join.
            while (word.size() > 1 && metrics.horizontalAdvance(word) > width) {
                // At least one character goes each round, so the loop ends even when the width is
                // too small for a single one.
                qsizetype fits = 1;
                while (fits < word.size() && metrics.horizontalAdvance(word.left(fits + 1)) <= width)
                    ++fits;
                lines << word.left(fits);
                word.remove(0, fits);
            }
            line = word;
            started = true;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TUpdateDialog::TUpdateDialog(TTextLookup text, TVersionNumbers ownVersion, QSize buttonSize,
                             QWidget* mainForm, TUpdateCheckOptions options)
    : QDialog(mainForm, kFixedDialogFlags), FButtonSize(buttonSize), FMainForm(mainForm),
      FRoom(new TScreenRoom(this, mainForm, [this] { LayoutControls(); })),
      FChecker(new TUpdateChecker(text, ownVersion, std::move(options), this)) {
    setObjectName(QStringLiteral("FormUpdate"));
    TLoneDialogGuard::Install(this);
    L = Make<QLabel>(this, "L");
    // The messages carry the server's address and translations: never markup. They are wrapped here,
    // at spaces.
    L->setTextFormat(Qt::PlainText);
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
    // Push buttons in a dialog are auto-default and would take over the default role on getting
    // the focus; with that off, it stays with Cancel.
    btDownload->setAutoDefault(false);
    btRetry->setAutoDefault(false);
    btCancel->setDefault(true);

    connect(btDownload, &QPushButton::clicked, this, &TUpdateDialog::Download);
    connect(btRetry, &QPushButton::clicked, this, &TUpdateDialog::Retry);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FChecker, &TUpdateChecker::StatusChanged, this, &TUpdateDialog::ShowStatus);
    connect(FChecker, &TUpdateChecker::Finished, this, &TUpdateDialog::CheckFinished);

    // Comes last because it runs LayoutControls, which uses the label, the line and all three
    // buttons.
    ApplyTexts(text);
}

void TUpdateDialog::Execute() {
    exec();
}

void TUpdateDialog::ApplyTexts(const TTextLookup& text) {
    setWindowTitle(QString::fromStdU16String(text(kTextUpdateTitle)));
    btDownload->setText(QString::fromStdU16String(text(kTextUpdateDownload)));
    btRetry->setText(QString::fromStdU16String(text(kTextUpdateRetry)));
    btCancel->setText(QString::fromStdU16String(text(kTextUpdateCancel)));
    LayoutControls(); // the caption's width may have changed
}

void TUpdateDialog::LayoutControls() {
    const QSize room = FRoom->ClientRoom();
    const QFontMetrics metrics = L->fontMetrics();
    // FMessageNeed only grows during an opening, so a shorter message does not make the dialog
    // shrink and jump between steps.
    FMessageNeed.setWidth(std::max(FMessageNeed.width(), WidestWord(FMessage, metrics) + 2 * kMargin));
    // The 32 is four margins: two at the edges and two between the buttons. Buttons 75 wide thus
    // ask for 257. If the screen allows just 200, each button gets (200 - 32) / 3 = 56.
    const int width = std::min(
        {std::max({3 * FButtonSize.width() + 32, TitleBarWidth(windowTitle()), FMessageNeed.width()}),
         room.width()});
    // On the narrowest screen the buttons give way.
    const QSize button(std::max(1, std::min(FButtonSize.width(), (width - 4 * kMargin) / 3)),
                       FButtonSize.height());
    // Wrapped from the stored message, not from the label's text, which already carries the breaks
    // of an earlier width. The label must have its new text before its size hint is read below.
    L->setText(WrapAtSpaces(FMessage, metrics, width - 2 * kMargin));
    FMessageNeed.setHeight(std::max(FMessageNeed.height(), L->sizeHint().height()));
    // The label takes at least kLabelHeight, but gives way to keep the line and the button row on
    // a low screen.
    const int labelHeight = std::min(std::max(kLabelHeight, FMessageNeed.height()),
                                     room.height() - 2 - 3 * kMargin - button.height());
    L->setGeometry(0, 0, width, labelHeight);
    Bevel->setGeometry(kMargin, L->y() + L->height(), width - 2 * kMargin, 2);
    const int buttonTop = Bevel->y() + Bevel->height() + kMargin;
    btDownload->setGeometry(kMargin, buttonTop, button.width(), button.height());
    // At a width of 257 with buttons 75 wide, this one starts at 91 and ends at 166, which leaves
    // 8 to the neighbour on either side.
    btRetry->setGeometry((width - button.width()) / 2, buttonTop, button.width(), button.height());
    btCancel->setGeometry(width - kMargin - button.width(), buttonTop, button.width(), button.height());
    setFixedSize(width, buttonTop + button.height() + kMargin);
}

void TUpdateDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restoring a minimized dialog shows it again without opening it anew.
    if (event->spontaneous() || FCheckedThisOpening)
        return;
    // Stays set until done clears it, so showing the dialog again before then starts no second
    // check.
    FCheckedThisOpening = true;
    FMessageNeed = QSize(0, 0);
    // The size has to be settled before centring, which would otherwise work from the old one.
    LayoutControls();
    CenterOverMainForm(this, FMainForm);
    Retry();
}

void TUpdateDialog::done(int result) {
    // Abandoned before the dialog closes, so no late message or result reaches it. The reject of
    // Cancel arrives here too.
    FChecker->Abandon();
    FCheckedThisOpening = false;
    QDialog::done(result);
}

void TUpdateDialog::Retry() {
    btRetry->setEnabled(false);
    // FDownloadUrl keeps its old value here; the disabled button is what keeps it out of reach
    // while a check runs.
    btDownload->setEnabled(false);
    FChecker->Start();
}

void TUpdateDialog::ShowStatus(const QString& text) {
    // Kept unwrapped, so that a new caption or a change in screen room can lay it out again at
    // another width.
    FMessage = LabelLines(text);
    LayoutControls();
}

void TUpdateDialog::CheckFinished(const QString& downloadUrl) {
    btRetry->setEnabled(true);
    // A check that names no address leaves the earlier one stored and the download button off, as
    // Retry set it.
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
