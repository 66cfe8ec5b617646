#pragma once
// The protocol logic of one peer: registration of the nick, presence, the contact list refresh, the receive
// loop, and the two send paths with their flood controls. It touches no window: it reports through
// TChatHooks and reads the message editor through IMessageEditor. Single-threaded, driven by its timers;
// the transport, timer service, settings, history log, code page and editor must outlive it. The user's nick
// and gender are read from the settings (user_name, user_gender) each time they are needed.
//
// Life of a peer, as a chat session (session/ChatSession.h) drives it:
//   SetChatState(csConnecting) once the transport is open (or failed to open);
//   StartReceiveLoop(), then ChangeUser() or StartRegistration();
//   SendConference()/SendPrivate() to send the editor's text; RefreshContacts(); ChangeUser();
//   SetHiddenByAntiboss + AnnounceHidden/AnnounceVisible around the antiboss action;
//   Leave() when the session ends, before the transport is closed.
//
// On a first start the stored nick is still the built-in one, which the user never chose and which every
// newcomer has: until the first nick dialog of the run has closed, nothing goes out under it (no answer to
// a query, no leave).
#include "net/BeaconSchedule.h"
#include "net/ChatDatagram.h"
#include "net/ChatHooks.h"
#include "net/ChatTransport.h"
#include "net/ContactList.h"
#include "net/ExtensionDatagram.h"
#include "net/ExtensionJoiner.h"
#include "net/ExtensionTransport.h"
#include "net/FloodControl.h"
#include "net/IMessageEditor.h"
#include "net/QueryPairing.h"
#include "net/ReportLimiter.h"
#include "platform/Timer.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace murmex {

class TAnsiCodec;
class TCodePageInUse;
class THistoryLog;
struct TNickSettings;

class TChatEngine {
public:
    using TTextLookup = std::function<std::u16string(int number)>; // language texts by number

    static constexpr int kRecTimerMs = 60;
    static constexpr int kQueryUniqueMs = 500;
    static constexpr int kQueryUpdateMs = 1000;
    static constexpr int kChunkDelayMs = 120;
    // One tick reads every waiting datagram up to these bounds, so a busy segment is worked off at once
    // and the window still gets its turn.
    static constexpr int kMaxDatagramsPerTick = 500;
    static constexpr long long kTickBudgetMs = 10;
    // A flood of unreadable datagrams shows one error line per this interval, with a count.
    static constexpr long long kReceiveErrorIntervalMs = 5000;
    // A list query is answered after a random delay below this, well inside the asker's 1 s window: when a
    // whole segment refreshes at once, the replies come as a stream, and one reply answers every query
    // that arrived before it went out.
    static constexpr int kReplySpreadMs = 600;
    // A refresh that lost datagrams (the receive queue overflowed), or a list that grew by a sender it
    // lacked, is repaired by another refresh this much later (plus up to kRepairJitterMs), at most
    // kMaxRepairs times in a row, and never sooner than kRefreshGapMs after the last one.
    static constexpr int kRepairDelayMs = 2000;
    static constexpr int kRepairJitterMs = 3000;
    static constexpr int kMaxRepairs = 6;
    static constexpr long long kRefreshGapMs = 5000;
    // Replies read this long after a refresh began still add their sender (a busy peer answers late);
    // later ones are dropped unread.
    static constexpr long long kLateReplyMs = 6000;
    // A peer hears its own broadcasts: an own mkEnter not back this long after it went out means that
    // nobody hears this peer either (no network, a firewall, a wrong broadcast address).
    static constexpr int kSelfTestMs = 2000;
    // A message from one of ours waits this long for its other half (the UTF-8 text on the extension port,
    // or the ordinary datagram), then shows with what came; a half shown alone still drops its late twin
    // for kClaimMs.
    static constexpr int kPairWaitMs = 400;
    static constexpr long long kClaimMs = 10000;
    static constexpr std::size_t kMaxWaitingHalves = 256;
    static constexpr std::size_t kMaxKnownOurs = 4096;
    // What our hello names.
    static constexpr std::string_view kProgramName = "Murmex Chat for Linux";
    // Presence among our peers (ChatEnginePresence.cpp): a contact known as ours from which nothing at all
    // came for this long has gone, and leaves as with mkLeave. Windows peers never age.
    static constexpr long long kSilentMs = 90000;
    // While this peer's own beacons do not come back, the silence is its own network's: nobody ages.
    static constexpr long long kOwnDeafMs =
        TBeaconSchedule::kSteadyMinMs + TBeaconSchedule::kSteadySpreadMs + 5000;
    // A contact a beacon adds this soon after the own enter stands for a lost list reply: no entering line.
    static constexpr long long kQuietAddMs = 60000;
    // A peer refreshes only once its socket has been open for the registration's 500 ms, or far longer: a
    // beacon that went out less than this before a query came reached the asker and listed this peer there
    // already, so the query needs no answer of its own. (The own enter with its query would do as much,
    // but under loss the first answer is the quick second chance for an asker that lost them.)
    static constexpr long long kHeardBeforeQueryMs = 450;
    // A beacon from a peer whose list is larger says this peer misses someone (a Windows peer, whom only a
    // refresh can find): one refresh after kCatchUpMinMs + [0, kCatchUpSpreadMs), if a larger list was
    // still heard within kCatchUpFreshMs by then; at most one per kCatchUpGapMs after any refresh, the gap
    // doubling (to kCatchUpMaxGapMs) while catch-ups find nobody.
    static constexpr int kCatchUpMinMs = 20000;
    static constexpr int kCatchUpSpreadMs = 20000;
    static constexpr long long kCatchUpFreshMs = 15000;
    static constexpr long long kCatchUpGapMs = 60000;
    static constexpr long long kCatchUpMaxGapMs = 16 * 60000;
    // The network under the peer changed: one refresh once the changes have been quiet for kSettleMs, at
    // most kSettleMaxMs after the first of a burst. A suspend of kSuspendNoticeMs or more counts as one.
    static constexpr int kSettleMs = 2000;
    static constexpr int kSettleMaxMs = 10000;
    static constexpr long long kSuspendNoticeMs = 5000;
    // A number in [0, bound); the default is seeded per process.
    using TRandom = std::function<int(int bound)>;

    // codePage: what the wire's and the history's 8-bit text is in.
    TChatEngine(IChatTransport& transport, ITimerService& timers, const TNickSettings& nick,
                THistoryLog& history, const TCodePageInUse& codePage, TTextLookup texts);
    ~TChatEngine();
    TChatEngine(const TChatEngine&) = delete;
    TChatEngine& operator=(const TChatEngine&) = delete;

    TChatHooks Hooks;
    // Tests make the delays of replies and repairs predictable.
    void SetRandom(TRandom random) { FRandom = std::move(random); }
    // The extension port (it must outlive the engine or be unset first); nullptr, the default, leaves the
    // peer speaking as a Windows peer does.
    void SetExtensionTransport(IExtensionTransport* transport) { FExtension = transport; }
    // The udp_port value the socket was bound with, named in the self-test's advice.
    void SetUdpPort(std::uint32_t udpPort) { FUdpPort = udpPort; }
    // How long the machine has slept, growing by each suspend (platform/SuspendClock by default).
    void SetSuspendGauge(std::function<long long()> gauge);
    // The extension port's number on the wire, named in the self-test's advice too (0: none).
    void SetExtensionPortNumber(int port) { FExtensionPortNumber = port; }
    // The file offers' datagrams (ekFileOffer), whole, with the sender's nick (ANSI, as the contact list has
    // it, and UTF-8, as the datagram carried it) and the address they came from (network byte order; 0 when
    // the port does not tell).
    std::function<void(const std::string& ansiNick, const std::string& utf8Nick, std::uint32_t source,
                       const std::string& content)>
        OnFileOfferContent;
    // The public key this peer's hellos and beacons announce (the file transfers' key of this run); without
    // one they announce none, as a peer before keys did.
    void SetOwnKey(const TExtensionKey& key) { FOwnKey = key; }
    // A peer of ours' key and the address of the hello or beacon that brought it (network byte order): the
    // two change together, and only with a hello or beacon.
    struct TOursKey {
        std::uint32_t Address = 0;
        TExtensionKey Key{};
    };
    // nullptr: no key heard from that nick (not heard yet, or a peer without keys).
    const TOursKey* OursKey(const std::string& ansiNick) const;
    // Extension content of a kind of a later part of the program (file offers) to every peer of ours; false
    // when there is no extension port or the content does not fit.
    bool SendExtension(std::uint8_t kind, const std::string& content);
    // The nick this peer's extension datagrams carry (UTF-8), which an offer names as its recipient.
    std::string OwnExtensionNick() const { return ExtensionNick(); }
    // A contact's nick (ANSI) as its own extension datagrams spell it (UTF-8).
    std::string ExtensionNickOf(const std::string& ansiNick) const;
    // Where a peer of ours was last heard from on the extension port (network byte order); 0: not heard, or
    // a port without addresses.
    std::uint32_t OursAddress(const std::string& ansiNick) const;
    bool HasExtensionPort() const { return FExtension != nullptr; }
    // The last own mkEnter did not come back in time (and has not come back since).
    bool SelfTestFailed() const { return FSelfTestFailed; }
    // The likely causes and what to check, with the port, in the language in force now.
    std::u16string SelfTestAdvice() const;

    // --- State ---
    TChatState ChatState() const { return FChatState; }
    // Stores the state and reports it through Hooks.SetChatState.
    void SetChatState(TChatState state);
    // The nick was announced with mkEnter and not withdrawn since.
    bool Joined() const { return FJoined; }
    // A registration was started in this run: the nick dialog is shown in its short form from now on.
    bool NickOnly() const { return FNickOnly; }
    // The nick dialog is open (ShowNickDialog has not returned yet).
    bool NickDialogOpen() const { return FNickDialogOpen; }
    bool HiddenByAntiboss() const { return FHiddenByAntiboss; }
    void SetHiddenByAntiboss(bool hidden) { FHiddenByAntiboss = hidden; }

    TContactList& Contacts() { return FContacts; }
    const TContactList& Contacts() const { return FContacts; }
    // The contacts as they were just before the last refresh (their ignore flags survive it).
    const TContactList& ContactSnapshot() const { return FContactSnapshot; }
    // The extension state the engine holds for what peers send: nicks heard as ours, halves waiting for
    // their twins, ordinary messages shown that may still claim a late text datagram.
    std::size_t KnownOursCount() const { return FKnownOurs.size(); }
    // Nicks of ours whose last sign of life is remembered for their ageing.
    std::size_t HeardOursCount() const { return FLastHeard.size(); }
    std::size_t WaitingHalves() const { return FWaiting.size(); }
    std::size_t ShownOrdinaryClaims() const { return FShownOrdinary.size(); }

    // --- Presence and registration ---
    // Starts the 60 ms receive timer (once, in the deferred start-up); it runs until the engine is destroyed.
    // With readable wakes the timer runs only when something is due instead (a message half that waited
    // long enough, a held-back error report), and the engine sleeps while nothing is.
    void StartReceiveLoop();
    // The front end runs OnReceiveTick whenever a socket of the chat is readable, so nothing needs to look
    // for datagrams on a tick; set before StartReceiveLoop.
    void SetReadableWakes(bool wakes) { FReadableWakes = wakes; }
    // When the receive timer next has work, with readable wakes (none: it sleeps).
    std::optional<long long> NextReceiveDue() const;
    void StartRegistration();
    // Sent whatever the state (the leave not under a nick nobody chose yet).
    void AnnounceEnter();
    void AnnounceLeave();
    // The session ends: the leave, and nothing more after it; a nick dialog open now registers nothing
    // when it closes.
    void Leave();
    // Sent only in csReady.
    void AnnounceHidden();
    void AnnounceVisible();
    // Change of user: the nick dialog, then a new registration when nick or gender changed (or not joined).
    // Only in csReady and csConnecting, and never while the dialog is already open.
    void ChangeUser();
    // Refresh of the contact list; nothing while one is running. Contacts of ours heard within kSilentMs
    // stay through it.
    void RefreshContacts();
    // The network under the peer changed (a link came up, an address or the default route changed): after
    // the settling delay the transport reads its address again, the window is told, the list is refreshed
    // once and a burst of beacons goes out.
    void NoteNetworkChange();
    // A header-only datagram of this kind with the given nick; a failure becomes error line 109 (false).
    bool SendControlDatagram(TMessageKind kind, const std::u16string& nick, int gender);
    // The session now converts with another code page (before: the one it converted with until now). When
    // the new page spells the nick in other bytes, the others know this peer by a new nick: the old one
    // leaves and the new one registers, at once or, during a refresh, as it ends.
    void CodePageChanged(const TAnsiCodec& before);

    // --- Timer handlers (public so a test may run them by hand; normally the timers do) ---
    void OnNickQueryTimeout();
    void OnListQueryTimeout();
    void OnReceiveTick();
    void OnSelfTestTimeout();
    void OnBeaconDue();
    void OnPresenceDue();

    // --- Sending ---
    // The editor the send paths read and write; nullptr (the default) makes them do nothing.
    void SetEditor(IMessageEditor* editor) { FEditor = editor; }
    void SendConference();
    void SendPrivate();
    // The flood controls' OnSend handlers.
    void TransmitConference(TFloodControl& flood, const std::u16string& text);
    void TransmitPrivate(TFloodControl& flood, const std::u16string& text);
    TFloodControl& ConferenceFlood() { return FConferenceFlood; }
    TFloodControl& PrivateFlood() { return FPrivateFlood; }

private:
    void HandleDatagram(const TChatDatagram& datagram);
    TChatLine ReceivedLine(const TChatDatagram& datagram, const std::string& nick, const std::string& text,
                           TConsole console) const;
    // unicode: the text as the extension port brought it, in place of the datagram's.
    void HandleConference(const TChatDatagram& datagram, const std::string& nick,
                          const std::u16string* unicode);
    void HandlePrivate(const TChatDatagram& datagram, const std::string& nick, const std::u16string* unicode);
    // --- The extension port (ChatEngineExtension.cpp) ---
    void ReadExtensionPort();
    void HandleExtension(const std::vector<std::uint8_t>& bytes, std::uint32_t source);
    void SendExtensionContent(std::uint8_t kind, const std::string& content);
    void SendHello(TExtensionKind kind);
    void NoteOursKey(const std::string& ansiNick, std::uint32_t source, const TExtensionKey& key);
    void ForgetOurs(const std::string& ansiNick);
    void SendExtensionText(const TChatDatagram& ordinary, const std::u16string& text);
    void MarkOurs(const std::string& ansiNick, std::uint8_t level);
    // --- Presence (ChatEnginePresence.cpp) ---
    void StartBeacons();
    void ArmBeacon(long long delayMs);
    void SendBeacon();
    void AnswerQuery();
    void HeardFrom(const std::string& ansiNick);
    void ArmPresence();
    void HandleBeacon(const std::string& ansiNick, bool own, const TExtensionBeacon& beacon);
    void AddFromBeacon(const std::string& ansiNick, const TExtensionBeacon& beacon);
    void CarryOverOurs();
    // A contact as the refresh's snapshot had it, back in the list.
    void Restore(const TContact& contact);
    // A hello or query from one the refresh emptied out before it was known as ours.
    void RestoreIfRefreshedAway(const std::string& ansiNick);
    void NoteLargerList(std::size_t count);
    void OnCatchUpDue();
    void CatchUpEnded();
    void OnNetworkSettled();
    void CheckSuspend();
    // The contact just added gets the level its sender was heard with.
    void ApplyKnownLevel(const std::string& ansiNick);
    void ReceiveMessage(const TChatDatagram& datagram, const std::string& nick);
    void PairExtensionText(const std::string& nick, const TExtensionText& text);
    void ShowMessage(const TChatDatagram& datagram, const std::string& nick, const std::u16string* unicode);
    void ReleaseDueHalves(bool oldest);
    // With readable wakes: the receive timer set to the next moment something is due, or stopped.
    void ArmReceiveTimer();
    void RememberShownOrdinary(std::uint64_t hash, const std::string& nick);
    std::string ExtensionNick() const;
    void HandleNickUsed();
    void OwnEnterHeard();
    // source: where the query came from (0: unknown).
    void ReplyToListQuery(std::uint32_t source);
    // The reply timer's moment: the reply goes out unless every query since the last one has its twin.
    void AnswerListQueries();
    void SendListReply();
    void AddUnknownSender(const TChatDatagram& datagram, const std::string& nick);
    bool AddContact(const std::string& nick, std::uint8_t gender);
    void ScheduleRepair();
    void OnRepairDue();
    void HandleListReply(const TChatDatagram& datagram, const std::string& nick);
    bool IsOwnNickIgnoringCase(const std::string& ansiNick) const;
    // The built-in nick of a first start, before the user chose a nick in this run.
    bool NickUnchosen() const;
    bool CanSendMessages() const;
    bool SendControlDatagram(TMessageKind kind, const std::u16string& nick, int gender,
                             const TAnsiCodec& codec);
    // The nick as the datagrams carry it in this page.
    std::string WireNick(const TAnsiCodec& codec) const;
    TChatDatagram MessageHeader(TMessageKind kind) const;
    // unicode: the piece as the user wrote it, for the extension port.
    void SendPiece(TChatDatagram& datagram, const std::string& piece, bool pauseAfter,
                   const std::u16string* unicode);
    // intoView: the line scrolls into view even while the user holds the console where it is.
    void ReportSendError(int code, bool intoView = false);
    void ReportReceiveError(int code);
    void ShowReceiveError(int code, int heldBack);
    std::u16string Text(int number) const;
    std::u16string UserName() const;
    std::u16string WireUserName() const;
    int UserGender() const;

    IChatTransport& FTransport;
    ITimerService& FTimers;
    const TNickSettings& FNick;
    THistoryLog& FHistory;
    const TCodePageInUse& FCodePage;
    TTextLookup FTexts;
    IMessageEditor* FEditor = nullptr;
    IExtensionTransport* FExtension = nullptr;

    TChatState FChatState = csStarting;
    bool FJoined = false;
    bool FHiddenByAntiboss = false;
    bool FNickOnly = false;
    bool FNickDialogOpen = false;
    bool FClashShown = false;
    bool FContactsFullShown = false; // the full contact list is said once a run
    bool FLeft = false;
    bool FRegisterAfterRefresh = false; // the code page spelled the nick anew during a refresh

    TContactList FContacts;
    TContactList FContactSnapshot;
    std::unique_ptr<ITimer> FRecTimer;
    bool FReadableWakes = false;
    std::unique_ptr<ITimer> FQueryUniqueTimer;
    std::unique_ptr<ITimer> FQueryUpdateTimer;
    std::unique_ptr<ITimer> FReplyTimer;
    TQueryPairing FQueryPairing; // list queries of ours, answered by the beacon alone
    std::unique_ptr<ITimer> FRepairTimer;
    std::unique_ptr<ITimer> FSelfTestTimer;
    std::unique_ptr<ITimer> FBeaconTimer;
    std::unique_ptr<ITimer> FPresenceTimer;
    std::unique_ptr<ITimer> FCatchUpTimer;
    std::unique_ptr<ITimer> FSettleTimer;
    std::uint32_t FUdpPort = 9567;
    int FExtensionPortNumber = 0;
    bool FAwaitingOwnEnter = false;
    bool FSelfTestFailed = false;
    TRandom FRandom;
    int FRepairs = 0; // repair refreshes since a refresh last came out whole
    long long FLastRefreshMs = -kRefreshGapMs;
    std::uint64_t FDroppedAtRefresh = 0;
    bool FGrewByUnknown = false; // since the last refresh started
    TFloodControl FConferenceFlood;
    TFloodControl FPrivateFlood;
    TReportLimiter FReceiveErrors{kReceiveErrorIntervalMs};
    // One half of a message of ours, waiting for the other.
    struct TWaitingHalf {
        std::uint64_t Hash = 0;
        std::string Nick; // ANSI
        long long SinceMs = 0;
        std::optional<TChatDatagram> Ordinary;
        std::optional<TExtensionText> Extension;
        bool Shown = false; // an extension text shown alone, kept to drop its ordinary twin
    };
    struct TShownOrdinary {
        std::uint64_t Hash;
        std::string Nick;
        long long AtMs;
    };
    TExtensionJoiner FJoiner;
    std::uint32_t FNextMessageId = 0;
    std::map<std::string, std::uint8_t> FKnownOurs;    // ANSI nick -> extension level
    std::map<std::string, std::uint32_t> FOursAddress; // ANSI nick -> where its last datagram came from
    std::map<std::string, TOursKey> FOursKeys;         // ANSI nick -> its key, from its last hello or beacon
    std::optional<TExtensionKey> FOwnKey;
    std::deque<TWaitingHalf> FWaiting;
    std::deque<TShownOrdinary> FShownOrdinary;
    int FLastReceiveError = 0;
    // Presence.
    TBeaconSchedule FBeacons{[this](int bound) { return FRandom(bound); }};
    std::map<std::string, long long> FLastHeard; // ANSI nick of ours -> when anything last came from it
    long long FBeaconDueMs = 0;
    std::optional<long long> FLastBeaconMs; // the last beacon went out
    long long FJoinedAtMs = 0;
    long long FOwnHeardMs = 0;
    bool FOwnDeaf = false;
    long long FLargerListAtMs = 0;
    std::size_t FLargerList = 0;
    long long FCatchUpGap = kCatchUpGapMs;
    bool FCatchingUp = false;
    std::size_t FCountBeforeCatchUp = 0;
    long long FSettleFirstMs = 0;
    std::function<long long()> FSuspendGauge;
    long long FSuspendedMs = 0;
};

} // namespace murmex
