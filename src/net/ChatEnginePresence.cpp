// The chat engine's presence among our peers: beacons on the extension port, the ageing of contacts of ours
// that went silent, the catch-up of a list that a beacon shows to be short, and the refresh after a change of
// the network under the peer. Every timer here is set to the next moment something is due.
#include "net/ChatEngine.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "net/ShownText.h"
#include "platform/CodePageInUse.h"

#include <algorithm>
#include <limits>

namespace murmex {
namespace {

void Arm(ITimer& timer, long long delayMs) {
    timer.SetEnabled(false);
    timer.SetInterval(static_cast<int>(std::clamp<long long>(delayMs, 1, std::numeric_limits<int>::max())));
    timer.SetEnabled(true);
}

} // namespace

void TChatEngine::SetSuspendGauge(std::function<long long()> gauge) {
    FSuspendGauge = std::move(gauge);
    FSuspendedMs = FSuspendGauge ? FSuspendGauge() : 0;
}

void TChatEngine::StartBeacons() {
    FJoinedAtMs = FTimers.NowMs();
    FOwnHeardMs = FJoinedAtMs;
    ArmBeacon(FBeacons.StartBurst());
}

void TChatEngine::ArmBeacon(long long delayMs) {
    Arm(*FBeaconTimer, delayMs);
    FBeaconDueMs = FTimers.NowMs() + delayMs;
}

// A refreshing peer of ours asks who is ours: the beacon answers (it adds this peer where the list reply
// is lost), brought forward to a random moment within the list replies' spread, so that one beacon answers
// every query before it. A whole segment refreshing at once costs each peer one beacon, not one per query.
void TChatEngine::AnswerQuery() {
    if (!FJoined || FLeft) {
        SendHello(ekHello); // not entered (the nick dialog is open): no beacons yet
        return;
    }
    const long long now = FTimers.NowMs();
    // In a segment started at once, queries come for seconds: answering each one would make every peer
    // read n beacons per round of them.
    if (FLastBeaconMs && now - *FLastBeaconMs < kHeardBeforeQueryMs)
        return;
    const long long due = now + FRandom(kReplySpreadMs);
    if (!FBeaconTimer->Enabled() || FBeaconDueMs > due)
        ArmBeacon(due - FTimers.NowMs());
}

void TChatEngine::OnBeaconDue() {
    CheckSuspend();
    if (!FJoined || FLeft) {
        FBeaconTimer->SetEnabled(false);
        return;
    }
    SendBeacon();
    ArmBeacon(FBeacons.Next());
}

void TChatEngine::SendBeacon() {
    TExtensionBeacon beacon;
    beacon.Gender = static_cast<std::uint8_t>(UserGender());
    beacon.Hidden = FHiddenByAntiboss;
    beacon.Contacts = static_cast<std::uint16_t>(std::min<std::size_t>(FContacts.Count(), 0xFFFF));
    beacon.Key = FOwnKey;
    SendExtensionContent(ekBeacon, EncodeExtensionBeacon(beacon));
    FLastBeaconMs = FTimers.NowMs();
}

void TChatEngine::HeardFrom(const std::string& ansiNick) {
    if (FKnownOurs.count(ansiNick) == 0)
        return;
    if (FLastHeard.size() >= kMaxKnownOurs && FLastHeard.count(ansiNick) == 0)
        FLastHeard.clear(); // a flood of invented nicks: nobody ages until heard again
    FLastHeard[ansiNick] = FTimers.NowMs();
    // The earliest deadline is armed already: a contact heard now is due last.
    if (!FPresenceTimer->Enabled() && !FOwnDeaf)
        ArmPresence();
}

void TChatEngine::ArmPresence() {
    if (FLastHeard.empty()) {
        FPresenceTimer->SetEnabled(false);
        return;
    }
    long long oldest = std::numeric_limits<long long>::max();
    for (const auto& [nick, at] : FLastHeard)
        oldest = std::min(oldest, at);
    Arm(*FPresenceTimer, oldest + kSilentMs - FTimers.NowMs());
}

void TChatEngine::OnPresenceDue() {
    FPresenceTimer->SetEnabled(false);
    const long long now = FTimers.NowMs();
    // Deaf: nothing can be told about the others until this peer hears itself again.
    if (FJoined && now - FOwnHeardMs > kOwnDeafMs) {
        FOwnDeaf = true;
        return;
    }
    const std::string own = FCodePage.ToAnsi(WireUserName());
    for (auto entry = FLastHeard.begin(); entry != FLastHeard.end();) {
        if (now - entry->second < kSilentMs) {
            ++entry;
            continue;
        }
        const std::string nick = entry->first;
        entry = FLastHeard.erase(entry);
        const TContact* contact = FContacts.Find(nick);
        if (nick == own || contact == nullptr || !contact->Ours())
            continue;
        FContacts.Remove(nick);
        ForgetOurs(nick);
        CallHook(Hooks.AddNoticeLine, TConsole::Conference, true,
                 FormatLangTextOrRaw(Text(kTextLeaving), ShownField(FCodePage.FromAnsi(nick))));
    }
    ArmPresence();
}

void TChatEngine::HandleBeacon(const std::string& ansiNick, bool own, const TExtensionBeacon& beacon) {
    if (FLeft)
        return;
    if (own) {
        FOwnHeardMs = FTimers.NowMs();
        if (std::exchange(FOwnDeaf, false)) {
            // Back from a silence of its own: every peer of ours gets its full time to be heard again.
            for (auto& [nick, at] : FLastHeard)
                at = FOwnHeardMs;
            ArmPresence();
        }
        return;
    }
    const TContact* contact = FContacts.Find(ansiNick);
    if (contact == nullptr) {
        AddFromBeacon(ansiNick, beacon);
    } else {
        // What a lost mkHidden or mkVisible, or an enter lost with its gender, left wrong.
        if (contact->Gender != beacon.Gender)
            FContacts.SetGender(ansiNick, beacon.Gender);
        if (contact->Hidden != beacon.Hidden)
            FContacts.SetHidden(ansiNick, beacon.Hidden);
    }
    // A list in the making (registering, refreshing) is short by nature.
    if (FChatState == csReady && beacon.Contacts > FContacts.Count())
        NoteLargerList(beacon.Contacts);
}

// As an enter adds a contact; within the first minute after the own enter it stands for a list reply that
// was lost, and a reply adds without a line.
void TChatEngine::AddFromBeacon(const std::string& ansiNick, const TExtensionBeacon& beacon) {
    if (!FContacts.Add(ansiNick, beacon.Gender))
        return;
    ApplyKnownLevel(ansiNick);
    if (beacon.Hidden)
        FContacts.SetHidden(ansiNick, true);
    if (const TContact* before = FContactSnapshot.Find(ansiNick))
        FContacts.SetIgnored(ansiNick, before->Ignored);
    if (FJoined && FTimers.NowMs() - FJoinedAtMs >= kQuietAddMs)
        CallHook(Hooks.AddNoticeLine, TConsole::Conference, true,
                 FormatLangTextOrRaw(Text(kTextEntering), ShownField(FCodePage.FromAnsi(ansiNick))));
}

// A peer of ours that was heard lately is present, whether or not its reply to this refresh gets through:
// under loss a refresh would otherwise empty the list of the very peers the beacons keep in it.
void TChatEngine::CarryOverOurs() {
    const long long now = FTimers.NowMs();
    for (std::size_t i = 0; i < FContactSnapshot.Count(); ++i) {
        const TContact& contact = FContactSnapshot.Item(i);
        const auto heard = FLastHeard.find(contact.Nick);
        if (!contact.Ours() || heard == FLastHeard.end() || now - heard->second >= kSilentMs)
            continue;
        Restore(contact);
    }
}

void TChatEngine::Restore(const TContact& contact) {
    if (!FContacts.Add(contact.Nick, contact.Gender))
        return;
    ApplyKnownLevel(contact.Nick);
    if (contact.Ours())
        FContacts.SetExtensionLevel(contact.Nick, contact.ExtensionLevel);
    if (contact.Hidden)
        FContacts.SetHidden(contact.Nick, true);
    if (contact.Ignored)
        FContacts.SetIgnored(contact.Nick, true);
}

// A segment switched on at once: a peer's enter and its query go out together, and the refresh of a peer
// that read the enter a moment before its own registration ended, but the query only after, emptied out a
// contact it did not know as ours yet. The query says the peer is there; the snapshot knows its gender.
// Without this it waited for the other's first beacon: its query's twin draws no list reply.
void TChatEngine::RestoreIfRefreshedAway(const std::string& ansiNick) {
    if (FChatState != csInterrogating || FContacts.Find(ansiNick) != nullptr)
        return;
    if (const TContact* before = FContactSnapshot.Find(ansiNick))
        Restore(*before);
}

void TChatEngine::NoteLargerList(std::size_t count) {
    const long long now = FTimers.NowMs();
    FLargerListAtMs = now;
    FLargerList = count;
    if (FCatchUpTimer->Enabled() || FLeft)
        return;
    long long delay = kCatchUpMinMs + FRandom(kCatchUpSpreadMs);
    delay = std::max(delay, FLastRefreshMs + FCatchUpGap - now);
    Arm(*FCatchUpTimer, delay);
}

void TChatEngine::OnCatchUpDue() {
    FCatchUpTimer->SetEnabled(false);
    // Lists that differed while a vanished peer aged out at one receiver before another agree again.
    if (FTimers.NowMs() - FLargerListAtMs > kCatchUpFreshMs || FContacts.Count() >= FLargerList)
        return;
    if (FChatState != csReady) {
        if (FChatState != csInterrogating)
            Arm(*FCatchUpTimer, kCatchUpMinMs + FRandom(kCatchUpSpreadMs));
        return;
    }
    FCatchingUp = true;
    FCountBeforeCatchUp = FContacts.Count();
    RefreshContacts();
}

void TChatEngine::CatchUpEnded() {
    if (!std::exchange(FCatchingUp, false))
        return;
    if (FContacts.Count() > FCountBeforeCatchUp)
        FCatchUpGap = kCatchUpGapMs;
    else
        FCatchUpGap =
            std::min(2 * FCatchUpGap, kCatchUpMaxGapMs); // the larger list is one this peer cannot hear
}

void TChatEngine::NoteNetworkChange() {
    if (FLeft)
        return;
    const long long now = FTimers.NowMs();
    if (!FSettleTimer->Enabled())
        FSettleFirstMs = now;
    Arm(*FSettleTimer, std::min(now + kSettleMs, FSettleFirstMs + kSettleMaxMs) - now);
}

void TChatEngine::OnNetworkSettled() {
    FSettleTimer->SetEnabled(false);
    if (FLeft)
        return;
    FTransport.NetworkChanged();
    CallHook(Hooks.NetworkChanged);
    if (!FJoined)
        return; // the registration under way refreshes when it ends
    // Peers that aged this peer out while it was away take it back from the burst.
    ArmBeacon(FBeacons.StartBurst());
    if (FChatState == csReady)
        RefreshContacts();
    else
        ScheduleRepair(); // the refresh under way may have asked through the old network
}

void TChatEngine::CheckSuspend() {
    if (!FSuspendGauge)
        return;
    const long long suspended = FSuspendGauge();
    if (suspended - std::exchange(FSuspendedMs, suspended) >= kSuspendNoticeMs)
        NoteNetworkChange();
}

} // namespace murmex
