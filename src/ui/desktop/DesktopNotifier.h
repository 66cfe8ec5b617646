#pragma once
// Messages that arrive while the user looks elsewhere, as desktop notifications of the freedesktop
// notification service. Every call is asynchronous: a missing service, or no session bus at all, costs the
// receive path nothing.
#include "platform/Timer.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class QDBusPendingCallWatcher;

namespace murmex {

// One message for the desktop.
struct TDesktopNote {
    QString Sender;  // notes of one sender in quick succession replace each other
    QString Summary; // plain text; escaped on its way
    QString Text;    // the message as it came; only its first line is shown
    QString ActionLabel;
    int Page = 0; // handed back when the user clicks the note
};

// The body of a note: the text's first line, control characters taken out, at most kBodyMaxChars, with
// everything the body's markup would interpret escaped.
QString NotificationBody(const QString& text);
// The summary likewise, at most kSummaryMaxChars: the freedesktop protocol calls it plain text, yet some
// servers read markup in it as in the body.
QString NotificationSummary(const QString& text);

// An offer of a file for the desktop: a note of its own, with an Accept action beside the click.
struct TDesktopFileNote {
    std::uint64_t Transfer = 0; // handed back when the user accepts
    QString Summary;            // plain text; escaped on its way
    QString Text;
    QString OpenLabel;
    QString AcceptLabel;
    int Page = 0; // handed back when the user clicks the note
};

class TDesktopNotifier final : public QObject {
    Q_OBJECT
public:
    static constexpr int kReplaceWithinMs = 5000;
    // A flood of senders must not flood the desktop nor the bus: at most this many calls are on their way
    // (a note beyond them is dropped; the message is in the console), at most this many notes of ours stay
    // on the desktop (the oldest is closed), and senders without a call on its way are forgotten past
    // kMaxSenders (a later note of theirs is a new one rather than a replacement).
    static constexpr std::size_t kMaxCallsOnTheirWay = 8;
    static constexpr std::size_t kMaxNotes = 32;
    static constexpr std::size_t kMaxSenders = 64;
    static constexpr int kBodyMaxChars = 200;
    static constexpr int kSummaryMaxChars = 80;

    // busAddress: the bus of the notification service; the session bus when empty.
    TDesktopNotifier(ITimerService& clock, const QString& busAddress, QObject* parent = nullptr);
    ~TDesktopNotifier() override;
    TDesktopNotifier(const TDesktopNotifier&) = delete;
    TDesktopNotifier& operator=(const TDesktopNotifier&) = delete;

    void Show(const TDesktopNote& note);
    // Takes every note of ours off the desktop.
    void CloseAll();
    // The user clicked a note: its page.
    std::function<void(int page)> OnActivated;

    std::size_t CallsOnTheirWay() const { return FOnTheirWay; }
    std::size_t NotesOnDesktop() const { return FPages.size(); }
    std::size_t SendersKept() const { return FSenders.size(); }
    // An offer's note, never replacing another; a service that shows no actions shows it without the
    // button, as the protocol has it.
    void ShowFileOffer(const TDesktopFileNote& note);
    // The offer was answered or ended: its note goes.
    void CloseFileOffer(std::uint64_t transfer);
    // The user chose Accept on an offer's note.
    std::function<void(std::uint64_t transfer)> OnAcceptFile;

private Q_SLOTS:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    struct TSender {
        uint Id = 0; // the service's id of this sender's last note; 0: none to replace
        long long ShownAtMs = 0;
        bool Waiting = false;             // a call is on its way, its id not known yet
        std::optional<TDesktopNote> Next; // arrived meanwhile; replaces that one once its id is known
    };
    void Send(const TDesktopNote& note, uint replacesId);
    // The one Notify call of both kinds of note; counted as on its way until its watcher reports.
    QDBusPendingCallWatcher* Notify(const QString& category, uint replacesId, const QString& summary,
                                    const QString& text, const QStringList& actions);
    void Answered(const QString& sender, int page, uint id);
    void Close(uint id);
    void ForgetIdleSenders();

    ITimerService& FClock;
    QString FConnectionName; // of our own connection; empty on the shared session bus
    QDBusConnection FBus;
    std::map<QString, TSender> FSenders;
    std::map<uint, int> FPages; // our notes on the desktop, by id
    struct TFileOffer {
        std::uint64_t Transfer = 0;
        int Page = 0;
    };
    std::map<uint, TFileOffer> FOffers; // the offers' notes on the desktop, by id
    // Offers whose Notify call is on its way, and whether they were settled meanwhile (their note then goes
    // once its id is known).
    std::map<std::uint64_t, bool> FPendingOffers;
    int FGeneration = 0; // counts CloseAll: answers to calls made before it are not ours to keep
    std::size_t FOnTheirWay = 0;
};

} // namespace murmex
