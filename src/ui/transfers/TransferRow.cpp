/*
 * Draws one file transfer as a row of name, progress bar and a tail that holds a status, a path
 * link or buttons. The constructor builds the widgets once; Show then stores the latest state and
 * sets texts, visibility and progress from it, so the row can go from any state to any other.
 * Clicks change nothing here: they are sent on as signals with the id or path of the state last
 * shown. Summary reads the same stored state and widgets back as one line.
 */
#include "ui/transfers/TransferRow.h"

#include "lang/TextIds.h"
#include "ui/transfers/TransferFormat.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace murmex {

namespace {

// The bar counts in thousandths: a file's size does not fit the bar's int.
constexpr int kBarSteps = 1000;

// An auto-default button inside a dialog would be clicked by Enter; these must be pressed on
// purpose.
QPushButton* MakeButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Fixed English words, independent of the interface language, so that summary lines compare the
// same everywhere. A value outside the enumeration gives an empty string.
QString TransferStateName(TTransferState state) {
    switch (state) {
    case TTransferState::Preparing:
        return QStringLiteral("Preparing");
    case TTransferState::Offered:
        return QStringLiteral("Offered");
    case TTransferState::Queued:
        return QStringLiteral("Queued");
    case TTransferState::Running:
        return QStringLiteral("Running");
    case TTransferState::Done:
        return QStringLiteral("Done");
    case TTransferState::Declined:
        return QStringLiteral("Declined");
    case TTransferState::Cancelled:
        return QStringLiteral("Cancelled");
    case TTransferState::Failed:
        return QStringLiteral("Failed");
    case TTransferState::Expired:
        return QStringLiteral("Expired");
    }
    return {};
}

// FTexts is a reference, not a copy: the texts must outlive the row, and a row needs them at each
// Show.
TTransferRow::TTransferRow(const TTransferTexts& texts, QWidget* parent) : QFrame(parent), FTexts(texts) {
    setFrameShape(QFrame::NoFrame);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(6);
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    // The name and the nick come from the other side: never read as markup.
    lblName->setTextFormat(Qt::PlainText);
    lblName->setMinimumWidth(60);
    // Ignored lets the label shrink below its text, so a long file name is cut instead of widening
    // the row; the stretch of 1 gives it the space the bar and the tail leave.
    lblName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(lblName, 1);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, kBarSteps);
    pbProgress->setFixedWidth(120);
    pbProgress->setMaximumHeight(16);
    pbProgress->setTextVisible(true);
    layout->addWidget(pbProgress);
    // The status and the buttons in a column of one width on every row, so that the bars line up.
    auto* tail = new QWidget(this);
    tail->setFixedWidth(kTailWidth);
    auto* tailLayout = new QHBoxLayout(tail);
    tailLayout->setContentsMargins(0, 0, 0, 0);
    tailLayout->setSpacing(6);
    layout->addWidget(tail);
    lblStatus = new QLabel(tail);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText);
    tailLayout->addWidget(lblStatus, 1);
    btPath = MakeButton(tail, "btPath");
    btPath->setFlat(true);
    btPath->setCursor(Qt::PointingHandCursor);
    btPath->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: palette(link); "
                                         "text-decoration: underline; border: 0px; padding: 0px; }"));
    // The path, too, must not push the fixed tail wider.
    btPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    tailLayout->addWidget(btPath, 1);
    btAccept = MakeButton(tail, "btAccept");
    btDecline = MakeButton(tail, "btDecline");
    btCancel = MakeButton(tail, "btCancel");
    // The buttons keep their own width at the right; what the status leaves stays empty.
    tailLayout->addStretch(0);
    for (QPushButton* button : {btAccept, btDecline, btCancel}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        tailLayout->addWidget(button);
    }
    // The handlers read FInfo at the moment of the click, so they need no reconnecting when Show
    // brings a new state.
    connect(btAccept, &QPushButton::clicked, this, [this] { emit AcceptClicked(FInfo.Id); });
    connect(btDecline, &QPushButton::clicked, this, [this] { emit DeclineClicked(FInfo.Id); });
    connect(btCancel, &QPushButton::clicked, this, [this] { emit CancelClicked(FInfo.Id); });
    connect(btPath, &QPushButton::clicked, this,
            [this] { emit FolderClicked(QFile::decodeName(QByteArray::fromStdString(FInfo.Path))); });
}

// Sets every state-dependent part anew, because the row may come from any earlier state. FInfo is
// stored first: StatusText and the click handlers read it, not the parameter.
void TTransferRow::Show(const TTransferInfo& info) {
    FInfo = info;
    const bool incoming = info.Direction == TTransferDirection::Incoming;
    const QString nick = FTexts.Nick(info.Nick);
    // Down from the contact, up to the contact.
    lblName->setText((incoming ? QStringLiteral("\u2193 ") : QStringLiteral("\u2191 ")) +
                     QString::fromStdString(info.Name) + QStringLiteral(" \u2014 ") +
                     ByteSizeText(info.Size) + QStringLiteral(" \u2014 ") + nick);
    lblName->setToolTip(lblName->text()); // whole where the row cuts it
    const TTransferState state = info.State;
    // An incoming offer is the one state that waits for our answer. It swaps Cancel for Accept and
    // Decline and hides the bar; our own outgoing offer keeps Cancel and an empty bar.
    const bool answering = incoming && state == TTransferState::Offered;
    btAccept->setText(FTexts.Text(kTextTransferAccept));
    btDecline->setText(FTexts.Text(kTextTransferDecline));
    btCancel->setText(FTexts.Text(kTextTransferCancel));
    btAccept->setVisible(answering);
    btDecline->setVisible(answering);
    btCancel->setVisible(!answering && !info.Finished());

    const bool done = state == TTransferState::Done;
    // A finished transfer keeps its bar only when it is Done, where it stands full.
    pbProgress->setVisible((!info.Finished() && !answering) || done);
    if (state == TTransferState::Preparing) {
        pbProgress->setRange(0, 0); // busy: the file is read for its SHA-256
    } else {
        // Ends the busy display that Preparing may have left: with a range of 0 to 0 the bar would
        // stay busy whatever its value.
        pbProgress->setRange(0, kBarSteps);
        const std::uint64_t bytes = done ? info.Size : info.Bytes;
        // An empty file would divide by zero, so it shows 0 until done and then the full 1000.
        // Otherwise 1,500,000 of 6,000,000 bytes give 250 steps, a quarter of the bar. The
        // floating-point product cannot overflow as an integer one could.
        pbProgress->setValue(info.Size == 0 ? (done ? kBarSteps : 0)
                                            : static_cast<int>(static_cast<long double>(bytes) * kBarSteps /
                                                               static_cast<long double>(info.Size)));
    }
    btPath->setVisible(done && !info.Path.empty());
    // In other states the link keeps its old text and tooltip, which does no harm while it is
    // hidden; Summary checks for that before it reads the tooltip.
    if (done) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(info.Path));
        const QString text = Filled(FTexts.Text(kTextTransferDone), path);
        // A long path loses its middle; the tooltip and the summary keep it whole.
        btPath->setText(btPath->fontMetrics().elidedText(text, Qt::ElideMiddle, kTailWidth));
        btPath->setToolTip(text);
    }
    lblStatus->setText(StatusText());
    // Hidden when empty, so that it takes no share of the tail from the path link.
    lblStatus->setVisible(!lblStatus->text().isEmpty());
}

// Empty where another part of the row already tells the state: the busy bar, the Accept and
// Decline buttons, or the path link.
QString TTransferRow::StatusText() const {
    switch (FInfo.State) {
    case TTransferState::Preparing:
        return {};
    case TTransferState::Offered:
        return FInfo.Direction == TTransferDirection::Outgoing ? FTexts.Text(kTextTransferWaitingForAnswer)
                                                               : QString();
    case TTransferState::Queued:
        return FTexts.Text(kTextTransferQueued);
    case TTransferState::Running: {
        // Without a measured speed the bytes moved so far stand in for it, and no time left is
        // given.
        if (FInfo.BytesPerSecond <= 0)
            return ByteSizeText(FInfo.Bytes);
        QString text = SpeedText(FInfo.BytesPerSecond);
        // The time is appended only when an estimate exists, as in "820 KiB/s, " followed by the
        // language's text with "0:42" in it.
        if (const std::optional<long long> left = FInfo.SecondsLeft())
            text += QStringLiteral(", ") + Filled(FTexts.Text(kTextTransferTimeLeft), DurationText(*left));
        return text;
    }
    case TTransferState::Done:
        return {};
    case TTransferState::Declined:
        return FTexts.Text(kTextTransferDeclined);
    case TTransferState::Cancelled:
        return FTexts.Text(kTextTransferCancelled);
    case TTransferState::Expired:
        return FTexts.Text(kTextTransferExpired);
    case TTransferState::Failed:
        return Filled(FTexts.Text(kTextTransferFailed), FTexts.Reason(FInfo.Failure));
    }
    return {};
}

// Bytes and size are given unscaled, so the line stays exact where the label rounds.
QString TTransferRow::Summary() const {
    QString line =
        (FInfo.Direction == TTransferDirection::Incoming ? QStringLiteral("in ") : QStringLiteral("out ")) +
        TransferStateName(FInfo.State) + u' ' + QString::fromStdString(FInfo.Name) + u' ' +
        QString::number(FInfo.Bytes) + u'/' + QString::number(FInfo.Size);
    // isHidden asks about the link's own setting. isVisible would also be false while a parent is
    // hidden, and a finished path would then be missing from the line.
    const QString status = btPath->isHidden() ? lblStatus->text() : btPath->toolTip();
    if (!status.isEmpty())
        line += u' ' + status;
    return line;
}

} // namespace murmex
