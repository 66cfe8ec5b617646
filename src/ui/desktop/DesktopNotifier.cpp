/*
 * Shows chat messages and file offers as desktop notes through the freedesktop notification
 * service, and turns clicks on them into callbacks. Calls are asynchronous: the id in the
 * service's answer is what FPages (messages) and FOffers (files) are keyed by, and clicks and
 * closings are matched through it. A sender has at most one call on its way; a message that comes
 * meanwhile waits in the sender's record and goes out with the answer. FOnTheirWay counts the
 * unanswered calls of both kinds, and FGeneration tells an answer that CloseAll ran since its
 * call.
 */
#include "ui/desktop/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <algorithm>
#include <iterator>

namespace murmex {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The notification standard's key for a click on the note itself; kAcceptAction is a key of our
// own, sent with its label as a second action.
const QString kDefaultAction = QStringLiteral("default");
const QString kAcceptAction = QStringLiteral("accept");

// What the body's markup would read as its own; the quotes for servers that parse attributes loosely.
struct TEntity {
    char16_t Char;
    const char* Name;
};
constexpr TEntity kEntities[] = {
    {u'&', "&amp;"}, {u'<', "&lt;"}, {u'>', "&gt;"}, {u'"', "&quot;"}, {u'\'', "&#39;"}};

bool IsLineEnd(char16_t c) {
    return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029;
}

// Also the embeddings, overrides and isolates of bidirectional text: they would reorder what stands around
// the sender's text (the rest of the summary, the service's own layout).
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Control characters out (a tab stands for a blank), cut at max characters with an ellipsis; never between
// the halves of a surrogate pair.
QString CleanLine(const QString& text, int max) {
    // Counted in code points, so an emoji outside the BMP is one character though it takes two
    // QChars. Dropped characters do not count.
    QString clean;
    int count = 0;
    for (char32_t c : text.toUcs4()) {
        // Before the control check, which would drop the tab and join the words around it.
        if (c == U'\t')
            c = U' ';
        if (IsControl(c))
            continue;
        // Tested only when one more printable character is at hand: with max 3, "abc" stays whole
        // and "abcd" becomes "abc" plus the ellipsis, max + 1 characters in all.
        if (count == max) {
            clean += QChar(0x2026);
            break;
        }
        clean += QString::fromUcs4(&c, 1);
        ++count;
    }
    return clean;
}

// Must run before CleanLine, which drops line ends as control characters and would run the lines
// together. Text that starts with a line end gives an empty string.
QString FirstLine(const QString& text) {
    qsizetype end = 0;
    while (end < text.size() && !IsLineEnd(text[end].unicode()))
        ++end;
    return text.left(end);
}

// One pass over the source, so the "&" of an inserted entity is not escaped again: "a<b" becomes
// "a&lt;b".
QString Escaped(const QString& line) {
    QString escaped;
    for (QChar c : line) {
        const auto* entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                          [c](const TEntity& e) { return e.Char == c; });
        if (entity != std::end(kEntities))
            escaped += QLatin1String(entity->Name);
        else
            escaped += c;
    }
    return escaped;
}

// The label of the action: plain text for every server.
QString ActionLabel(const QString& text) {
    return CleanLine(FirstLine(text), TDesktopNotifier::kSummaryMaxChars);
}

} // namespace

// Cut first and escaped last: the limit counts the characters the reader sees, and the cut cannot
// fall inside an entity.
QString NotificationBody(const QString& text) {
    return Escaped(CleanLine(FirstLine(text), TDesktopNotifier::kBodyMaxChars));
}

QString NotificationSummary(const QString& text) {
    return Escaped(CleanLine(FirstLine(text), TDesktopNotifier::kSummaryMaxChars));
}

// An own bus address gets a private connection, named by this object's address so that two living
// notifiers do not share one. FBus is opened under FConnectionName, so that member has to be
// initialised first.
TDesktopNotifier::TDesktopNotifier(ITimerService& clock, const QString& busAddress, QObject* parent)
    : QObject(parent), FClock(clock),
      FConnectionName(busAddress.isEmpty()
                          ? QString()
                          : QStringLiteral("murmex-notify-%1").arg(reinterpret_cast<quintptr>(this))),
      FBus(busAddress.isEmpty() ? QDBusConnection::sessionBus()
                                : QDBusConnection::connectToBus(busAddress, FConnectionName)) {
    // By the service's name, so that only its owner's signals count.
    FBus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(ActionInvoked(uint, QString)));
    // The SLOT signatures are matched as text at run time: renaming a slot or changing its
    // parameters still compiles, but the signal no longer arrives.
    FBus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(NotificationClosed(uint, uint)));
}

// An empty name means the session bus, which other code in the process may share, so only the
// private connection is closed.
TDesktopNotifier::~TDesktopNotifier() {
    if (!FConnectionName.isEmpty())
        QDBusConnection::disconnectFromBus(FConnectionName);
}

void TDesktopNotifier::Show(const TDesktopNote& note) {
    const auto known = FSenders.find(note.Sender);
    // The id to replace is not known until the answer comes. Only the latest message is kept: if 2
    // and 3 arrive while 1 is on its way, 3 overwrites 2 and then replaces 1.
    if (known != FSenders.end() && known->second.Waiting) {
        known->second.Next = note;
        return;
    }
    if (FOnTheirWay >= kMaxCallsOnTheirWay)
        return;
    if (known == FSenders.end() && FSenders.size() >= kMaxSenders)
        ForgetIdleSenders();
    TSender& sender = FSenders[note.Sender];
    // The time counts from the sender's last call, so each new message extends the span in which
    // the same note is reused.
    const bool recent = sender.Id != 0 && FClock.NowMs() - sender.ShownAtMs < kReplaceWithinMs;
    Send(note, recent ? sender.Id : 0);
}

QDBusPendingCallWatcher* TDesktopNotifier::Notify(const QString& category, uint replacesId,
                                                  const QString& summary, const QString& text,
                                                  const QStringList& actions) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("category"), category},
                            {QStringLiteral("desktop-entry"), QStringLiteral("murmex-chat")}};
    // The order and the integer types form the D-Bus signature of Notify: the id must go as
    // unsigned and the timeout as a signed 32-bit value. A replacesId of 0 asks for a new note, -1
    // leaves the timeout to the service.
    call << QStringLiteral("Murmex Chat") << replacesId << QStringLiteral("murmex-chat")
         << NotificationSummary(summary) << NotificationBody(text) << actions << hints << qint32(-1);
    ++FOnTheirWay;
    return new QDBusPendingCallWatcher(FBus.asyncCall(call), this);
}

void TDesktopNotifier::Send(const TDesktopNote& note, uint replacesId) {
    TSender& sender = FSenders[note.Sender];
    sender.Waiting = true;
    sender.ShownAtMs = FClock.NowMs();
    auto* watcher = Notify(QStringLiteral("im.received"), replacesId, note.Summary, note.Text,
                           {kDefaultAction, ActionLabel(note.ActionLabel)});
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, name = note.Sender, page = note.Page,
             generation = FGeneration](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                --FOnTheirWay;
                const QDBusPendingReply<uint> reply = *done;
                // A failed call counts as id 0, "no note on the desktop", and still goes through
                // Answered; otherwise the sender would stay Waiting and show nothing more.
                uint id = reply.isError() ? 0 : reply.value();
                // CloseAll ran while this call was on its way: the note goes as soon as it is there.
                if (generation != FGeneration && id != 0) {
                    Close(id);
                    id = 0;
                }
                Answered(name, page, id);
            });
}

void TDesktopNotifier::ShowFileOffer(const TDesktopFileNote& note) {
    // Bounded as the messages' notes are: the offer itself is in the window.
    if (FOnTheirWay >= kMaxCallsOnTheirWay)
        return;
    // False while the offer is open. CloseFileOffer sets it to true if the offer ends before the
    // service has told the note's id.
    FPendingOffers[note.Transfer] = false;
    auto* watcher =
        Notify(QStringLiteral("transfer"), 0, note.Summary, note.Text,
               {kDefaultAction, ActionLabel(note.OpenLabel), kAcceptAction, ActionLabel(note.AcceptLabel)});
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, offer = TFileOffer{note.Transfer, note.Page},
             generation = FGeneration](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                --FOnTheirWay;
                const QDBusPendingReply<uint> reply = *done;
                const uint id = reply.isError() ? 0 : reply.value();
                const auto pending = FPendingOffers.find(offer.Transfer);
                // A missing entry counts as settled too, since CloseAll empties the map.
                const bool settled = pending == FPendingOffers.end() || pending->second;
                if (pending != FPendingOffers.end())
                    FPendingOffers.erase(pending);
                if (id == 0)
                    return;
                // Answered or cleared while the call was on its way: the note goes as soon as it is there.
                if (generation != FGeneration || settled) {
                    Close(id);
                    return;
                }
                FOffers[id] = offer;
                // The service's ids grow: the first is the oldest note.
                while (FOffers.size() > kMaxNotes) {
                    Close(FOffers.begin()->first);
                    FOffers.erase(FOffers.begin());
                }
            });
}

void TDesktopNotifier::CloseFileOffer(std::uint64_t transfer) {
    for (auto it = FOffers.begin(); it != FOffers.end(); ++it)
        if (it->second.Transfer == transfer) {
            Close(it->first);
            FOffers.erase(it);
            return;
        }
    if (const auto pending = FPendingOffers.find(transfer); pending != FPendingOffers.end())
        pending->second = true;
}

void TDesktopNotifier::Answered(const QString& name, int page, uint id) {
    TSender& sender = FSenders[name];
    sender.Waiting = false;
    if (sender.Id != 0 && sender.Id != id)
        FPages.erase(sender.Id);
    sender.Id = id;
    if (id != 0)
        FPages[id] = page;
    // The service numbers its notes upwards: the lowest id of ours is the oldest on the desktop.
    while (FPages.size() > kMaxNotes) {
        // Copied, as NotificationClosed erases the entry. It is called directly because the loop
        // ends only when FPages shrinks, and the service's own signal comes later.
        const uint oldest = FPages.begin()->first;
        Close(oldest);
        NotificationClosed(oldest, 0);
    }
    if (sender.Next) {
        // Taken out of the record before Send. It replaces the note just answered whatever its
        // age, or is a new note when id is 0.
        const TDesktopNote next = *sender.Next;
        sender.Next.reset();
        Send(next, id);
    }
}

void TDesktopNotifier::ForgetIdleSenders() {
    // A waiting sender must stay, as its answer still has to find the record. A forgotten one
    // loses only its id to replace: its note stays in FPages and can still be clicked.
    std::erase_if(FSenders, [](const auto& entry) { return !entry.second.Waiting && !entry.second.Next; });
}

void TDesktopNotifier::Close(uint id) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    FBus.send(call); // nobody waits for the answer
}

void TDesktopNotifier::CloseAll() {
    ++FGeneration;
    for (const auto& [id, page] : FPages)
        Close(id);
    FPages.clear();
    for (const auto& [id, offer] : FOffers)
        Close(id);
    FOffers.clear();
    FPendingOffers.clear();
    // Waiting is left set, since those calls are still to be answered. Their answers see the
    // changed generation and close their notes, while a message held after this point is still
    // sent.
    for (auto& [name, sender] : FSenders) {
        sender.Id = 0;
        sender.Next.reset();
    }
}

void TDesktopNotifier::ActionInvoked(uint id, const QString& action) {
    const auto found = FPages.find(id);
    if (found != FPages.end() && action == kDefaultAction && OnActivated)
        OnActivated(found->second);
    const auto offer = FOffers.find(id);
    if (offer == FOffers.end())
        return;
    // A copy, because the callbacks can lead back to CloseAll or CloseFileOffer, which erase the
    // entry. Accepting does not remove the note here; CloseFileOffer does once the offer is
    // settled.
    const TFileOffer what = offer->second;
    if (action == kAcceptAction && OnAcceptFile)
        OnAcceptFile(what.Transfer);
    else if (action == kDefaultAction && OnActivated)
        OnActivated(what.Page);
}

// With the id cleared, the sender's next message opens a new note instead of replacing one that is
// gone. The reason for the closing makes no difference.
void TDesktopNotifier::NotificationClosed(uint id, uint) {
    FPages.erase(id);
    FOffers.erase(id);
    for (auto& [name, sender] : FSenders)
        if (sender.Id == id)
            sender.Id = 0;
}

} // namespace murmex
