#pragma once
// The nick registration dialog: the nick and gender the node joins under and, the first time in a run, the
// history options and whether to ask again at the next start. It only edits the settings store.
#include "persist/Settings.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <functional>
#include <string>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace murmex {

class TAnsiCodec;
class TScreenRoom;
class TScrollBody;

// What the dialog asks of the history log; each may be left unbound.
struct TNickHistoryHooks {
    std::function<QString(const QString& nick)> HistoryFileForNick;
    std::function<QString()> DefaultHistoryFile; // the default name for the stored nick
    // Puts the given name into the log's FileName, runs its chooser and returns FileName afterwards.
    std::function<QString(const QString& current)> ChooseHistoryFile;
};

class TNickDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxNickLength = 32;
    using TTextLookup = std::function<std::u16string(int)>;

    // codec: the session's, which the login name is proposed in; mainForm: the main window, parent of the
    // dialog and the window it is centred over.
    // It reads and writes the nick settings and the history's enabled flag and file name.
    TNickDialog(TNickSettings& nick, THistorySettings& history, TNickHistoryHooks historyHooks,
                const TAnsiCodec& codec, QSize buttonSize, QWidget* mainForm);

    // The chat engine's ShowNickDialog hook: shows the dialog modally, in short form when nickOnly.
    // True once the values are stored (every way of closing stores them).
    bool ShowModal(bool nickOnly);

    bool NickOnly() const { return FNickOnly; }
    void SetNickOnly(bool nickOnly) { FNickOnly = nickOnly; }
    // The session chose another code page: the login name is proposed in that one from now on.
    void SetCodec(const TAnsiCodec& codec) { FCodec = &codec; }
    const TAnsiCodec& Codec() const { return *FCodec; }

    // Puts the captions on the controls (texts 43, 4, 34..42).
    void ApplyTexts(const TTextLookup& text);
    void LayoutControls();

    // Status bar panel 4 of the main window, while a nick is typed and show_nic_at_statusbar is on.
    std::function<void(const QString& nick)> OnShowNick;
    // The sound of a refused key; the desktop's beep unless replaced.
    std::function<void()> Beep;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void done(int result) override;

private:
    void LoadFromSettings();
    void StoreToSettings();
    void NickChanged();
    void HistoryEnabledChanged();
    void SelectHistoryFile();
    QString TrimmedNick() const;

    TNickSettings& FNick;
    THistorySettings& FHistorySettings;
    TNickHistoryHooks FHistoryHooks;
    const TAnsiCodec* FCodec;
    QSize FButtonSize;
    QWidget* FMainForm;
    TScreenRoom* FRoom;
    bool FNickOnly = false;

    TScrollBody* Body; // everything but the button, which stays in sight on the smallest screen

    QLabel* lblNic;
    QLineEdit* edNic;
    QGroupBox* gbGender;
    QRadioButton* rbUndefined;
    QRadioButton* rbMale;
    QRadioButton* rbFemale;
    QLabel* imGenderUndef;
    QLabel* imMale;
    QLabel* imFemale;
    QGroupBox* gbHistory;
    QCheckBox* cbEnableHistory;
    QLabel* lblHistoryFileName;
    QLineEdit* edHistoryFileName;
    QToolButton* btHistoryFileSelect;
    QCheckBox* cbSaveSettings;
    QFrame* HLine;
    QPushButton* btRegister;
};

// Leading and trailing blanks and control characters removed, as the nick is compared and stored.
QString TrimBlanks(const QString& text);

} // namespace murmex
