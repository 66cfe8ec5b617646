#include "net/ChatEngine.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "net/ShownText.h"
#include "net/UdpTransport.h"
#include "persist/HistoryLog.h"
#include "persist/Settings.h"
#include "platform/CodePageInUse.h"
#include "platform/SuspendClock.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <utility>

namespace murmex {

namespace {

std::unique_ptr<ITimer> MakeTimer(ITimerService& timers, int interval, std::function<void()> handler) {
    auto timer = timers.CreateTimer();
    timer->SetEnabled(false);
    timer->SetInterval(interval);
    timer->SetOnTimer(std::move(handler));
    return timer;
}

} // namespace

TChatEngine::TChatEngine(IChatTransport& transport, ITimerService& timers, const TNickSettings& nick,
                         THistoryLog& history, const TCodePageInUse& codePage, TTextLookup texts)
    : FTransport(transport), FTimers(timers), FNick(nick), FHistory(history), FCodePage(codePage),
      FTexts(std::move(texts)), FContacts(codePage, [&timers] { return timers.NowMs(); }),
      FContactSnapshot(codePage), FConferenceFlood(timers), FPrivateFlood(timers) {
    FRecTimer = MakeTimer(timers, kRecTimerMs, [this] { OnReceiveTick(); });
    FQueryUniqueTimer = MakeTimer(timers, kQueryUniqueMs, [this] { OnNickQueryTimeout(); });
    FQueryUpdateTimer = MakeTimer(timers, kQueryUpdateMs, [this] { OnListQueryTimeout(); });
    FReplyTimer = MakeTimer(timers, kReplySpreadMs, [this] {
        FReplyTimer->SetEnabled(false);
        AnswerListQueries();
    });
    FRepairTimer = MakeTimer(timers, kRepairDelayMs, [this] { OnRepairDue(); });
    FSelfTestTimer = MakeTimer(timers, kSelfTestMs, [this] { OnSelfTestTimeout(); });
    FBeaconTimer = MakeTimer(timers, TBeaconSchedule::kSteadyMinMs, [this] { OnBeaconDue(); });
    FPresenceTimer = MakeTimer(timers, static_cast<int>(kSilentMs), [this] { OnPresenceDue(); });
    FCatchUpTimer = MakeTimer(timers, kCatchUpMinMs, [this] { OnCatchUpDue(); });
    FSettleTimer = MakeTimer(timers, kSettleMs, [this] { OnNetworkSettled(); });
    SetSuspendGauge(SuspendedMs);
    FRandom = [generator = std::minstd_rand(std::random_device{}())](int bound) mutable {
        return bound <= 1 ? 0 : static_cast<int>(generator() % static_cast<unsigned>(bound));
    };
    // A new run starts its message ids elsewhere, so that a receiver does not take them for repeats.
    FNextMessageId = static_cast<std::uint32_t>(std::random_device{}());
    FConferenceFlood.OnSend = [this](TFloodControl& flood, const std::u16string& text) {
        TransmitConference(flood, text);
    };
    FPrivateFlood.OnSend = [this](TFloodControl& flood, const std::u16string& text) {
        TransmitPrivate(flood, text);
    };
    FContacts.OnFull = [this] {
        if (std::exchange(FContactsFullShown, true))
            return;
        CallHook(Hooks.AddNoticeLine, TConsole::Conference, true,
                 FormatLangTextOrRaw(Text(kTextContactListFull),
                                     Utf8ToUtf16(std::to_string(TContactList::kMaxContacts))));
    };
}

// A contact the list held before the last refresh belongs here: a full list of invented nicks gives it the
// place of the newest nick it did not hold.
bool TChatEngine::AddContact(const std::string& nick, std::uint8_t gender) {
    if (FContactSnapshot.Find(nick) == nullptr)
        return FContacts.Add(nick, gender);
    return FContacts.Add(nick, gender, [this](const TContact& contact) {
        return FContactSnapshot.Find(contact.Nick) == nullptr;
    });
}

TChatEngine::~TChatEngine() = default;

std::u16string TChatEngine::Text(int number) const {
    return FTexts ? FTexts(number) : std::u16string();
}

std::u16string TChatEngine::UserName() const {
    return FNick.UserName();
}

// The others know this peer by the nick its datagrams carry: in the code page and cut to the field. A nick
// with characters the page lacks would otherwise never match a message addressed to it.
std::u16string TChatEngine::WireUserName() const {
    return FCodePage.FromAnsi(FCodePage.Codec().CutToBytes(FCodePage.ToAnsi(UserName()), NickCapacity));
}

int TChatEngine::UserGender() const {
    return FNick.UserGender();
}

void TChatEngine::SetChatState(TChatState state) {
    FChatState = state;
    CallHook(Hooks.SetChatState, state);
}

void TChatEngine::ReportSendError(int code, bool intoView) {
    const int text = code == ENETUNREACH ? kTextNetworkUnreachable : kTextSendError;
    CallHook(Hooks.AddErrorLine, TConsole::Conference, Text(text), code, intoView);
}

bool TChatEngine::SendControlDatagram(TMessageKind kind, const std::u16string& nick, int gender) {
    return SendControlDatagram(kind, nick, gender, FCodePage.Codec());
}

bool TChatEngine::SendControlDatagram(TMessageKind kind, const std::u16string& nick, int gender,
                                      const TAnsiCodec& codec) {
    TChatDatagram datagram = BuildControlDatagram(kind, nick, static_cast<std::uint8_t>(gender), codec);
    int error = 0;
    if (FTransport.SendDatagram(datagram, error))
        return true;
    ReportSendError(error, true); // a lost control message always scrolls into view
    return false;
}

void TChatEngine::StartReceiveLoop() {
    if (FReadableWakes)
        ArmReceiveTimer();
    else
        FRecTimer->SetEnabled(true);
}

std::optional<long long> TChatEngine::NextReceiveDue() const {
    std::optional<long long> due = FReceiveErrors.OverdueAt();
    auto take = [&due](long long at) { due = due ? std::min(*due, at) : at; };
    // The moments ReleaseDueHalves acts on: a half shown after its wait, a shown one forgotten after its
    // claim, an ordinary message's hash forgotten after its claim.
    for (const TWaitingHalf& half : FWaiting)
        take(half.SinceMs + (half.Shown ? kClaimMs + 1 : kPairWaitMs));
    if (!FShownOrdinary.empty())
        take(FShownOrdinary.front().AtMs + kClaimMs + 1);
    return due;
}

void TChatEngine::ArmReceiveTimer() {
    const std::optional<long long> due = NextReceiveDue();
    if (!due) {
        FRecTimer->SetEnabled(false);
        return;
    }
    const long long wait = std::clamp<long long>(*due - FTimers.NowMs(), 1, kClaimMs + 1);
    FRecTimer->SetEnabled(false);
    FRecTimer->SetInterval(static_cast<int>(wait));
    FRecTimer->SetEnabled(true);
}

void TChatEngine::StartRegistration() {
    FNickOnly = true;
    SetChatState(csRegistering);
    SendControlDatagram(mkNickQuery, UserName(), UserGender());
    FQueryUniqueTimer->SetEnabled(true);
}

void TChatEngine::AnnounceEnter() {
    // A send that failed has its own error line already; the self-test waits only for what went out.
    if (!SendControlDatagram(mkEnter, UserName(), UserGender()))
        return;
    FAwaitingOwnEnter = true;
    FSelfTestTimer->SetEnabled(false);
    FSelfTestTimer->SetEnabled(true);
    // No hello: the refresh that follows at once asks with a query, which says all a hello says.
    StartBeacons();
}

void TChatEngine::OnSelfTestTimeout() {
    FSelfTestTimer->SetEnabled(false);
    // It may wait in the queue still (a busy machine).
    OnReceiveTick();
    if (!FAwaitingOwnEnter)
        return;
    FAwaitingOwnEnter = false;
    FSelfTestFailed = true;
    CallHook(Hooks.NetworkSelfTestFailed, Text(kTextSelfTestFailed), SelfTestAdvice());
}

std::u16string TChatEngine::SelfTestAdvice() const {
    const int wirePort = WirePortNumber(FUdpPort);
    const std::u16string port =
        Utf8ToUtf16(std::to_string(wirePort) + " (udp_port " + std::to_string(FUdpPort) + ")");
    std::u16string advice = FormatLangTextOrRaw(Text(kTextSelfTestAdvice), port);
    // A firewall that lets the chat's port in must let the extension port in as well.
    if (FExtensionPortNumber != 0)
        advice += u'\n' + FormatLangTextOrRaw(Text(kTextExtensionPort),
                                              Utf8ToUtf16(std::to_string(FExtensionPortNumber)));
    return advice;
}

void TChatEngine::OwnEnterHeard() {
    FAwaitingOwnEnter = false;
    FSelfTestTimer->SetEnabled(false);
    if (FSelfTestFailed) {
        FSelfTestFailed = false;
        CallHook(Hooks.NetworkSelfTestPassed);
    }
}

void TChatEngine::AnnounceLeave() {
    // Nobody heard of it: a leave under it would be a stranger's, shown by every peer.
    if (!NickUnchosen())
        SendControlDatagram(mkLeave, UserName(), UserGender());
}

void TChatEngine::Leave() {
    AnnounceLeave();
    FLeft = true;
    // What these would still send would go to a closed socket, as error lines after the end.
    for (ITimer* timer : {FQueryUniqueTimer.get(), FQueryUpdateTimer.get(), FReplyTimer.get(),
                          FRepairTimer.get(), FSelfTestTimer.get(), FBeaconTimer.get(), FPresenceTimer.get(),
                          FCatchUpTimer.get(), FSettleTimer.get()})
        timer->SetEnabled(false);
}

bool TChatEngine::NickUnchosen() const {
    return !FNickOnly && FNick.FirstRun() && UserName() == FNick.UserName.Default();
}

void TChatEngine::AnnounceHidden() {
    if (FChatState == csReady)
        SendControlDatagram(mkHidden, UserName(), UserGender());
}

void TChatEngine::AnnounceVisible() {
    if (FChatState == csReady)
        SendControlDatagram(mkVisible, UserName(), UserGender());
}

void TChatEngine::OnNickQueryTimeout() {
    FQueryUniqueTimer->SetEnabled(false);
    if (FChatState != csRegistering)
        return;
    CallHook(Hooks.ShowNicInStatusBar);
    AnnounceEnter();
    FJoined = true;
    RefreshContacts();
}

void TChatEngine::OnListQueryTimeout() {
    FQueryUpdateTimer->SetEnabled(false);
    // Replies that arrived in time but wait in the queue (a busy machine) still count.
    OnReceiveTick();
    SetChatState(csReady);
    CatchUpEnded();
    if (std::exchange(FRegisterAfterRefresh, false) && !FLeft) {
        StartRegistration(); // its own refresh repairs what this one missed
        return;
    }
    // Replies the full queue dropped, or a sender the list lacked: ask again later. A refresh that came
    // out whole ends the repairs.
    if (FTransport.DroppedDatagrams() != FDroppedAtRefresh || FGrewByUnknown)
        ScheduleRepair();
    else
        FRepairs = 0;
}

void TChatEngine::ScheduleRepair() {
    if (FRepairTimer->Enabled() || FRepairs >= kMaxRepairs)
        return;
    long long delay = kRepairDelayMs + FRandom(kRepairJitterMs);
    delay = std::max(delay, FLastRefreshMs + kRefreshGapMs - FTimers.NowMs());
    FRepairTimer->SetInterval(static_cast<int>(delay));
    FRepairTimer->SetEnabled(true);
}

void TChatEngine::OnRepairDue() {
    FRepairTimer->SetEnabled(false);
    if (FChatState != csReady) {
        // Registering, or asked for already: the refresh under way decides; otherwise later again.
        if (FChatState != csInterrogating)
            ScheduleRepair();
        return;
    }
    ++FRepairs;
    RefreshContacts();
}

void TChatEngine::ChangeUser() {
    if (FLeft || FNickDialogOpen || (FChatState != csReady && FChatState != csConnecting))
        return;
    if (!FNickOnly) {
        FNickDialogOpen = true;
        CallHook(Hooks.ShowNickDialog, false);
        FNickDialogOpen = false;
        if (!FLeft) // the session ended while the dialog was open
            StartRegistration();
        return;
    }
    const std::u16string oldNick = UserName();
    const int oldGender = UserGender();
    FNickDialogOpen = true;
    CallHook(Hooks.ShowNickDialog, true);
    FNickDialogOpen = false;
    if (FLeft)
        return;
    if (UserName() == oldNick && UserGender() == oldGender && FJoined)
        return;
    if (FJoined) {
        SendControlDatagram(mkLeave, oldNick, oldGender);
        FJoined = false;
    }
    StartRegistration();
}

std::string TChatEngine::WireNick(const TAnsiCodec& codec) const {
    return std::string(codec.CutToBytes(codec.Encode(UserName()), NickCapacity));
}

void TChatEngine::CodePageChanged(const TAnsiCodec& before) {
    if (FLeft || WireNick(before) == WireNick(FCodePage.Codec()))
        return;
    if (FChatState == csRegistering) {
        // The query asked about the old spelling; the new one is asked about from the start.
        FQueryUniqueTimer->SetEnabled(false);
        StartRegistration();
        return;
    }
    if (!FJoined)
        return;
    SendControlDatagram(mkLeave, UserName(), UserGender(), before);
    FJoined = false;
    // A refresh under way ends first: it would take the registration's state for its own.
    if (FChatState == csInterrogating)
        FRegisterAfterRefresh = true;
    else
        StartRegistration();
}

void TChatEngine::RefreshContacts() {
    if (FChatState == csInterrogating)
        return;
    TChatDatagram query;
    query.SetKind(mkListQuery);
    FContacts.CopyTo(FContactSnapshot);
    SetChatState(csInterrogating);
    FContacts.ClearAll();
    CarryOverOurs();
    CallHook(Hooks.FocusEditor);
    FLastRefreshMs = FTimers.NowMs();
    FDroppedAtRefresh = FTransport.DroppedDatagrams();
    FGrewByUnknown = false;
    int error = 0;
    if (!FTransport.SendDatagram(query, error))
        ReportSendError(error);
    // The list starts afresh; those of ours already known keep their mark, the others say hello again.
    SendHello(ekQuery);
    FQueryUpdateTimer->SetEnabled(true);
}

void TChatEngine::ShowReceiveError(int code, int heldBack) {
    std::u16string message = Text(kTextReceiveError);
    if (heldBack > 0)
        message +=
            u" " + FormatLangTextOrRaw(Text(kTextHeldBackCount), Utf8ToUtf16(std::to_string(heldBack)));
    CallHook(Hooks.AddErrorLine, TConsole::Conference, message, code, false);
}

void TChatEngine::ReportReceiveError(int code) {
    FLastReceiveError = code;
    if (const std::optional<int> heldBack = FReceiveErrors.Occur(FTimers.NowMs()))
        ShowReceiveError(code, *heldBack);
}

void TChatEngine::OnReceiveTick() {
    if (const std::optional<int> heldBack = FReceiveErrors.Overdue(FTimers.NowMs()))
        ShowReceiveError(FLastReceiveError, *heldBack);
    // The extension port first: its text is sent before the ordinary datagram it stands beside.
    ReadExtensionPort();
    // Every waiting datagram, one at a time in arrival order, up to a bound that leaves the window its turn.
    // Reading one per tick would lose list replies on a segment of more than about sixteen peers.
    const long long started = FTimers.NowMs();
    for (int read = 0; read < kMaxDatagramsPerTick; ++read) {
        if (read > 0 && FTimers.NowMs() - started >= kTickBudgetMs)
            break;
        int error = 0;
        if (!FTransport.DataWaiting(error))
            break;
        TChatDatagram datagram;
        if (!FTransport.ReceiveDatagram(datagram, error)) {
            // The datagram is lost, not the ones behind it: a sender of oversized datagrams must not be
            // able to hold up everybody else's.
            ReportReceiveError(error);
            continue;
        }
        HandleDatagram(datagram);
    }
    ReleaseDueHalves(false);
    if (FReadableWakes)
        ArmReceiveTimer();
}

bool TChatEngine::IsOwnNickIgnoringCase(const std::string& ansiNick) const {
    return UpperCase(FCodePage.FromAnsi(ansiNick)) == UpperCase(WireUserName());
}

void TChatEngine::HandleDatagram(const TChatDatagram& datagram) {
    const std::uint8_t kind = datagram.Kind();
    // What nobody here needs is dropped before anything is decoded: the replies to other peers'
    // refreshes, and the kinds that are not ours.
    if (kind > kLastMessageKind || (kind == mkListReply && FChatState != csInterrogating &&
                                    FTimers.NowMs() - FLastRefreshMs > kLateReplyMs))
        return;
    // The contact list keeps nicks cut to the field's capacity; a length byte above it must not make a
    // known sender look unknown.
    const std::string nick(FCodePage.Codec().CutToBytes(datagram.Nick(), NickCapacity));
    // What a peer says of itself keeps its place in a full list.
    if (kind == mkConference || kind == mkPrivate || kind == mkEnter || kind == mkListReply ||
        kind == mkHidden || kind == mkVisible)
        FContacts.Heard(nick);
    if (!FKnownOurs.empty())
        HeardFrom(nick);

    if (FChatState == csReady && (kind == mkConference || kind == mkPrivate)) {
        const TContact* sender = FContacts.Find(nick);
        if (sender == nullptr) {
            // Laid out exactly as a peer sends it, or not taken for one: random bytes add nobody.
            const bool wellFormed = datagram.Received == datagram.WireSize() &&
                                    datagram.TextLength() <= MaxTextBytes && datagram.Bytes[1] > 0 &&
                                    datagram.Bytes[1] <= NickCapacity;
            if (!wellFormed) {
                ScheduleRepair();
                return;
            }
            // A list full of talking contacts takes nobody new; the message still shows.
            AddUnknownSender(datagram, nick);
            sender = FContacts.Find(nick);
        }
        if (sender != nullptr && sender->Ignored)
            return;
    }

    switch (kind) {
    case mkConference:
    case mkPrivate:
        ReceiveMessage(datagram, nick);
        break;
    case mkNickQuery:
        if (FChatState != csRegistering && !NickUnchosen() && IsOwnNickIgnoringCase(nick))
            SendControlDatagram(mkNickUsed, UserName(), UserGender());
        break;
    case mkNickUsed:
        if (FChatState == csRegistering && IsOwnNickIgnoringCase(nick))
            HandleNickUsed();
        break;
    case mkEnter:
        if (FCodePage.FromAnsi(nick) == WireUserName())
            OwnEnterHeard();
        if (AddContact(nick, datagram.Gender())) {
            ApplyKnownLevel(nick);
            CallHook(Hooks.AddNoticeLine, TConsole::Conference, true,
                     FormatLangTextOrRaw(Text(kTextEntering), ShownField(FCodePage.FromAnsi(nick))));
        }
        break;
    case mkLeave:
        FContacts.Remove(nick);
        ForgetOurs(nick); // a Windows peer may take the nick next
        FLastHeard.erase(nick);
        CallHook(Hooks.AddNoticeLine, TConsole::Conference, true,
                 FormatLangTextOrRaw(Text(kTextLeaving), ShownField(FCodePage.FromAnsi(nick))));
        break;
    case mkHidden:
        FContacts.SetHidden(nick, true);
        break;
    case mkVisible:
        FContacts.SetHidden(nick, false);
        break;
    case mkListQuery:
        if (FChatState != csRegistering && !NickUnchosen())
            ReplyToListQuery(FTransport.LastSource());
        break;
    case mkListReply:
        HandleListReply(datagram, nick);
        break;
    default: // not a kind of ours
        break;
    }
}

// A message line as it came off the wire, for the console it belongs to.
TChatLine TChatEngine::ReceivedLine(const TChatDatagram& datagram, const std::string& nick,
                                    const std::string& text, TConsole console) const {
    TChatLine line;
    line.Console = console;
    line.Color = datagram.Color();
    line.Nick = FCodePage.FromAnsi(nick);
    line.Recipient = FCodePage.FromAnsi(datagram.Recipient());
    line.Text = FCodePage.FromAnsi(text);
    line.IsPrivate = console == TConsole::Private;
    return line;
}

void TChatEngine::HandleConference(const TChatDatagram& datagram, const std::string& nick,
                                   const std::u16string* unicode) {
    const std::string text = unicode ? FCodePage.ToAnsi(*unicode) : GetText(datagram);
    TChatLine line = ReceivedLine(datagram, nick, text, TConsole::Conference);
    if (unicode)
        line.Text = *unicode;
    CallHook(Hooks.AddChatLine, line);
    CallHook(Hooks.NotifyConferenceMessage, line);
    FHistory.LogMessage(nick, text);
    CallHook(Hooks.FlashTaskbarButton);
}

void TChatEngine::HandlePrivate(const TChatDatagram& datagram, const std::string& nick,
                                const std::u16string* unicode) {
    const std::string recipient = datagram.Recipient();
    if (FCodePage.FromAnsi(recipient) != WireUserName())
        return;
    const std::string text = unicode ? FCodePage.ToAnsi(*unicode) : GetText(datagram);
    TChatLine line = ReceivedLine(datagram, nick, text, TConsole::Private);
    if (unicode)
        line.Text = *unicode;
    CallHook(Hooks.AddChatLine, line);
    FHistory.LogMessage(nick, FCodePage.ToAnsi(Text(kTextPrivateMark)) + " " + text);
    CallHook(Hooks.NotifyPrivateMessage, line);
    CallHook(Hooks.FlashTaskbarButton);
}

void TChatEngine::HandleNickUsed() {
    // A second objection (two peers already share the nick) arrives while the first warning is still open:
    // one warning and one nick dialog are enough.
    if (FClashShown)
        return;
    FQueryUniqueTimer->SetEnabled(false);
    FClashShown = true;
    CallHook(Hooks.ShowWarning, Text(kTextNickUsed));
    FClashShown = false;
    SetChatState(csConnecting);
    ChangeUser();
}

// A sender the list lacks is on the segment all the same: its datagram carries nick and gender, so it is
// added and its message shown, and a later refresh (bounded, jittered) repairs whatever else the list
// missed. The ignore flag it had before the last refresh comes back with it.
void TChatEngine::AddUnknownSender(const TChatDatagram& datagram, const std::string& nick) {
    if (!AddContact(nick, datagram.Gender()))
        return;
    ApplyKnownLevel(nick);
    if (const TContact* before = FContactSnapshot.Find(nick))
        FContacts.SetIgnored(nick, before->Ignored);
    FGrewByUnknown = true;
    ScheduleRepair();
}

void TChatEngine::ReplyToListQuery(std::uint32_t source) {
    FQueryPairing.ChatQuery(source, FTimers.NowMs());
    // One reply pending answers this query too: it goes out after the query arrived.
    if (FReplyTimer->Enabled())
        return;
    // A query that may have a twin waits for it there (AnswerListQueries), even when this reply is due now.
    const int delay = FRandom(kReplySpreadMs);
    if (delay <= 0) {
        AnswerListQueries();
        return;
    }
    FReplyTimer->SetInterval(delay);
    FReplyTimer->SetEnabled(true);
}

// A peer of ours that asked is answered by the beacon, which adds this peer to its list as the reply
// would; each reply costs every peer on the segment a delivery, so a whole segment of ours refreshing at
// once would otherwise cost n² of them. The own query pairs with the own extension query as well: this
// peer stands in its own list from its enter, or kept through the refresh as one of ours; where it does
// not, the reply still goes out and puts it there.
void TChatEngine::AnswerListQueries() {
    // A busy peer reads its ports in turns, and the twins of the queries it read may still wait unread on
    // the extension port: they are read before a reply is decided on.
    if (FQueryPairing.ReplyDue())
        ReadExtensionPort();
    // A twin may still be on its way: the decision waits until the oldest query has waited for it long
    // enough (well inside a Windows asker's second).
    if (const auto oldest = FQueryPairing.OldestUnanswered();
        oldest && FTimers.NowMs() - *oldest < TQueryPairing::kTwinWaitMs) {
        FReplyTimer->SetInterval(static_cast<int>(*oldest + TQueryPairing::kTwinWaitMs - FTimers.NowMs()));
        FReplyTimer->SetEnabled(true);
        return;
    }
    const bool due = FQueryPairing.TakeReplyDue(FTimers.NowMs());
    if (FChatState == csRegistering)
        return;
    // Missing from its own list, this peer puts itself there with a reply, unless its own enter, which
    // does the same, is still on its way back (a busy peer reads it seconds late).
    if (due || (FContacts.Find(FCodePage.ToAnsi(WireUserName())) == nullptr && !FAwaitingOwnEnter))
        SendListReply();
}

void TChatEngine::SendListReply() {
    TChatDatagram reply = BuildControlDatagram(mkListReply, UserName(),
                                               static_cast<std::uint8_t>(UserGender()), FCodePage.Codec());
    if (FHiddenByAntiboss)
        reply.SetRecipient(HiddenMarker, FCodePage.Codec());
    int error = 0;
    if (!FTransport.SendDatagram(reply, error))
        ReportSendError(error);
}

void TChatEngine::HandleListReply(const TChatDatagram& datagram, const std::string& nick) {
    // A reply that comes late (its sender was busy, or spread it to the end) is still a peer that is
    // present: it is added, though the refresh is over.
    if (FContacts.Find(nick) != nullptr || !AddContact(nick, datagram.Gender()))
        return;
    ApplyKnownLevel(nick);
    FContacts.SetHidden(nick, datagram.IsHiddenMarker());
    if (const TContact* before = FContactSnapshot.Find(nick))
        FContacts.SetIgnored(nick, before->Ignored);
}

} // namespace murmex
