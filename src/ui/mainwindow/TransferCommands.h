#pragma once
// TTransferCommands: the window's part of sending files to our peers. Send File for a contact (the contact
// popup's, and the File menu's for the contact the editor addresses, as the Private page's messages go),
// files dropped on a contact or on the Private page, the transfers panel under the Private console with its
// Accept, Decline, Cancel and open-folder buttons, the question before a file above 1 GiB, and the lines in
// the Private console. The session's transfers run it all; this only shows and asks.
#include "transfer/IFileTransfers.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QUrl;

namespace murmex {

class TChatSession;
class TConsoleWriter;
class TMainForm;
class TTransfersPanel;

class TTransferCommands : public QObject {
    Q_OBJECT
public:
    // The panel goes under the form's Private console at once; it stays empty without a session.
    // privateNews: an offer to us arrived, as a private message would (the Private tab blinks).
    TTransferCommands(TMainForm& form, std::function<QString(int)> text, std::function<void()> privateNews);
    ~TTransferCommands() override;

    // The session's transfers report to the window from now on; Unbind before either goes.
    void Bind(TChatSession& session, TConsoleWriter& writer);
    void Unbind();
    bool Bound() const { return FSession != nullptr; }

    // Whether a contact (as the list shows it) can take files.
    bool CanSendTo(const QString& nick) const;
    // The file dialog for the contact, then the offer of what was chosen.
    void SendFilesTo(const QString& nick);
    // The File menu's command: to the contact the editor's text addresses ("nick: ..."), else a hint.
    void SendFileToAddressed();
    // Offers local files to a contact; a refusal is said in the Private console and over the editor. Returns
    // whether they were offered.
    bool OfferFiles(const QString& nick, const QStringList& paths);
    // Dropped files: on a contact's row, or on the Private page (to the contact the editor addresses).
    void DropOnContact(const QString& nick, const QList<QUrl>& urls);
    void DropOnPrivatePage(const QList<QUrl>& urls);

    // An incoming offer: a file above 1 GiB asks first. Returns whether it was accepted.
    bool Accept(TTransferId id);
    void Decline(TTransferId id);
    void Cancel(TTransferId id);
    // The finished transfers leave the list and the panel.
    void ClearFinished();
    // The folder of a finished file, through the desktop.
    void OpenFolderOf(const QString& path);

    TTransfersPanel& Panel() const { return *FPanel; }
    // The texts of the current language on the panel.
    void ApplyTexts();

    // Replaceable for tests: the file dialog (the title; returns the chosen paths), the question before a
    // large file (the question; returns yes), the desktop's opening of a folder.
    std::function<QStringList(const QString& title)> ChooseFiles;
    std::function<bool(const QString& question)> ConfirmLarge;
    std::function<void(const QUrl& folder)> OpenFolder;

signals:
    // An offer to us arrived: what a desktop notification says of it.
    void OfferArrived(TTransferId id, const QString& summary, const QString& text);
    // The offer is answered or over: its notification goes.
    void OfferSettled(TTransferId id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Text(int number) const;
    std::string ToAnsi(const QString& nick) const;
    QString FromAnsi(const std::string& nick) const;
    // "report.pdf (1.2 MiB)"
    static QString FileLine(const TTransferInfo& info);
    void PrivateNotice(const QString& text);
    void Refused(const QString& nick, const TOfferResult& result, const QStringList& paths);
    void Update(const TTransferInfo& info);
    void ArrivedOffer(const TTransferInfo& info);
    static QStringList LocalFiles(const QList<QUrl>& urls);
    // The contact the editor's text addresses; empty when none.
    QString AddressedContact() const;

    TMainForm& FForm;
    std::function<QString(int)> FText;
    std::function<void()> FPrivateNews;
    TTransfersPanel* FPanel = nullptr; // a child of the Private page
    TChatSession* FSession = nullptr;
    TConsoleWriter* FWriter = nullptr;
};

} // namespace murmex
