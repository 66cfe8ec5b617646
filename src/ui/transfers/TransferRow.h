#pragma once
// One transfer under the Private console: its direction, file, size and contact, a progress bar with the
// speed and the time left, and the buttons its state allows (Accept and Decline for an offer to us, Cancel
// while it runs, the final path to open its folder once done). It shows; the panel's owner acts.
#include "transfer/IFileTransfers.h"

#include <QFrame>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace murmex {

// What the rows say, in the current language: the texts by number, a contact's nick (ANSI as the wire
// carries it) as the user reads it, a failure's reason.
struct TTransferTexts {
    std::function<QString(int)> Text;
    std::function<QString(const std::string& ansiNick)> Nick;
    std::function<QString(TTransferFailure)> Reason;
};

class TTransferRow : public QFrame {
    Q_OBJECT
public:
    static constexpr int kTailWidth = 240; // the status and the buttons
    TTransferRow(const TTransferTexts& texts, QWidget* parent = nullptr);

    // The transfer as it is now; run again at every change and for a new language.
    void Show(const TTransferInfo& info);
    const TTransferInfo& Info() const { return FInfo; }
    // What the row shows, in one line: "in|out STATE name bytes/size status", for the script input and
    // the tests.
    QString Summary() const;

    QLabel* lblName = nullptr;
    QProgressBar* pbProgress = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* btAccept = nullptr;
    QPushButton* btDecline = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btPath = nullptr; // a finished file's path (whole in its tooltip); a click opens its folder

signals:
    void AcceptClicked(TTransferId id);
    void DeclineClicked(TTransferId id);
    void CancelClicked(TTransferId id);
    void FolderClicked(const QString& path);

private:
    QString StatusText() const;

    const TTransferTexts& FTexts;
    TTransferInfo FInfo;
};

// The name of a state as the summary line gives it ("Offered", "Running" ...).
QString TransferStateName(TTransferState state);

} // namespace murmex
