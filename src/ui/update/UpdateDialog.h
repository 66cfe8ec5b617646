#pragma once
// The update dialog: shows the progress and the result of a check for a newer version, and offers Retry
// and the download address of a newer version. Created once and reused; every opening runs one check.
#include "ui/update/UpdateChecker.h"

#include <QDialog>
#include <QSize>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace murmex {

class TScreenRoom;

class TUpdateDialog : public QDialog {
    Q_OBJECT
public:
    using TTextLookup = TUpdateChecker::TTextLookup;

    // mainForm: the main window, parent of the dialog and the window it is centred over.
    TUpdateDialog(TTextLookup text, TVersionNumbers ownVersion, QSize buttonSize, QWidget* mainForm,
                  TUpdateCheckOptions options = {});

    // The Check For Updates command: shows the dialog modally; it checks at once.
    void Execute();

    // Puts the captions on the controls (texts 122..125).
    void ApplyTexts(const TTextLookup& text);
    // Wide enough for the three buttons and for the title bar to show the whole caption, and for the
    // longest word of the messages shown since the dialog opened; the message wraps at its spaces. All of
    // it within what the screen has room for.
    void LayoutControls();

    // The address the last check that named one delivered; it stays across openings.
    const QString& DownloadUrl() const { return FDownloadUrl; }
    TUpdateChecker& Checker() { return *FChecker; }

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    void done(int result) override;

private:
    void Retry();
    void ShowStatus(const QString& text);
    void CheckFinished(const QString& downloadUrl);
    void Download();

    QSize FButtonSize;
    QWidget* FMainForm;
    TScreenRoom* FRoom;
    TUpdateChecker* FChecker;
    QString FDownloadUrl;
    bool FCheckedThisOpening = false;
    QString FMessage;         // the message shown, its lines ended by LF
    QSize FMessageNeed{0, 0}; // the widest word and the height the messages of this opening took

    QLabel* L;
    QFrame* Bevel;
    QPushButton* btDownload;
    QPushButton* btRetry;
    QPushButton* btCancel;
};

} // namespace murmex
