#pragma once
// What a front end sees of the files sent between our peers: offer, accept, decline, cancel, each transfer's
// state and progress, and the events. The window and the headless peer show it and ask the user; the
// session runs it. No Qt.
//
// A transfer is one file. An offer of several files gives one transfer each (sharing OfferGroup), so each
// can be accepted, declined, cancelled and shown on its own. Every time is on the session's clock
// (ITimerService::NowMs); the bytes move on worker threads, and every hook runs on the session's thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace murmex {

// This run's own number for a transfer; never reused within the run, never 0.
using TTransferId = std::uint64_t;

enum class TTransferDirection : std::uint8_t { Outgoing, Incoming };

enum class TTransferState : std::uint8_t {
    Preparing, // outgoing: the file is read for its SHA-256; the offer goes out after
    Offered, // outgoing: the offer is out, the recipient has not fetched it yet; incoming: Accept or Decline?
    Queued,  // accepted, waiting for one of the 4 places of its direction (or for a busy sender)
    Running, // bytes are moving
    Done,    // incoming: checked and under its final name (Path); outgoing: every byte went out
    Declined,  // the recipient said no (on either side)
    Cancelled, // this side's user cancelled
    Failed,    // see Failure
    Expired,   // nobody fetched or accepted it within 10 minutes
};

// Why a transfer ended without its file, or why an offer or an Accept was refused.
enum class TTransferFailure : std::uint8_t {
    None,
    NotOurs,           // the contact is not one of ours (a Windows peer cannot take a file): nothing was sent
    UnknownContact,    // no such contact, or none whose key (and the address it came from) we know yet
    Unreadable,        // the file to offer cannot be opened and read as a regular file
    TooManyFiles,      // more files in one offer than kMaxFilesPerOffer
    NeedsConfirmation, // above kLargeFileBytes: the user must confirm (Offer's / Accept's confirmLarge)
    FolderUnusable,    // the download folder cannot be opened or written
    WriteFailed,       // writing the file failed (a full disk)
    ConnectFailed,     // the sender could not be reached over TCP
    Refused,           // the sender closed the connection without a file (a token it no longer takes)
    ConnectionLost,    // the connection ended before every byte
    SizeMismatch,      // the sender sent more or fewer bytes than it offered
    HashMismatch,      // the bytes do not have the SHA-256 of the offer
    Stalled,           // no byte for 30 s
    PeerCancelled,     // the other side cancelled
    SessionEnded,      // the chat ended (Stop) while the transfer was not done
};

// One transfer as a front end shows it: a row with a progress bar, speed and time left.
struct TTransferInfo {
    TTransferId Id = 0;
    // The transfers of one offer share it (a number of this run; the wire's offer id is another).
    std::uint64_t OfferGroup = 0;
    TTransferDirection Direction = TTransferDirection::Outgoing;
    TTransferState State = TTransferState::Preparing;
    TTransferFailure Failure = TTransferFailure::None; // set in Failed
    std::string Nick;     // the contact (ANSI, as TContact::Nick): the recipient, or the sender
    std::string Name;     // UTF-8: the file's name as offered (outgoing: the source's own name)
    std::string SafeName; // incoming: the name it gets in the download folder if that is free then
    // outgoing: the source file; incoming: the final file once Done (empty before).
    std::string Path;
    std::uint64_t Size = 0;     // bytes
    std::uint64_t Bytes = 0;    // moved so far
    bool Large = false;         // above kLargeFileBytes: Accept needs confirmLarge
    long long OfferedAtMs = 0;  // session clock
    long long ExpiresAtMs = 0;  // while Offered: when it expires
    long long StartedAtMs = 0;  // when it went Running (0 before)
    long long FinishedAtMs = 0; // when it ended (0 before)
    // Over the last few seconds of the session's clock; 0 until two samples are apart.
    double BytesPerSecond = 0;

    bool Finished() const {
        return State == TTransferState::Done || State == TTransferState::Declined ||
               State == TTransferState::Cancelled || State == TTransferState::Failed ||
               State == TTransferState::Expired;
    }
    // Seconds until done at the present speed; none while the speed is unknown.
    std::optional<long long> SecondsLeft() const {
        if (BytesPerSecond <= 0 || Bytes >= Size)
            return std::nullopt;
        return static_cast<long long>(static_cast<double>(Size - Bytes) / BytesPerSecond + 0.5);
    }
};

// What Offer did: the new transfers (one per file, in the order of the paths), or why nothing was offered.
struct TOfferResult {
    TTransferFailure Refusal = TTransferFailure::None;
    std::size_t FailedPath = 0; // the path that was Unreadable or NeedsConfirmation
    std::vector<TTransferId> Ids;
    bool Ok() const { return Refusal == TTransferFailure::None; }
};

// What a front end hears; an unbound hook does nothing. Each hands the transfer as it is now.
struct TFileTransferHooks {
    // An incoming offer: one call per file, once every datagram of the offer is in.
    std::function<void(const TTransferInfo&)> OfferArrived;
    // Any change of state that is not an arrival or an end (Preparing -> Offered, Queued, Running).
    std::function<void(const TTransferInfo&)> StateChanged;
    // Bytes moved: at the first bytes and at every few MiB, and once a second on the clock when bytes
    // moved since the last call.
    std::function<void(const TTransferInfo&)> Progress;
    // Incoming: the checked file under its final name, path in the download folder; outgoing: sent.
    std::function<void(const TTransferInfo&, const std::string& path)> Done;
    // Failed, Cancelled or Declined (on either side): reason says why (None for a plain Cancel or Decline).
    std::function<void(const TTransferInfo&, TTransferFailure reason)> Failed;
    // Nobody accepted or fetched it within 10 minutes.
    std::function<void(const TTransferInfo&)> Expired;
};

inline constexpr std::uint64_t kLargeFileBytes = std::uint64_t{1} << 30; // above: the user confirms
inline constexpr int kMaxRunningPerDirection = 4;
inline constexpr long long kOfferLifetimeMs = 10 * 60 * 1000;
inline constexpr long long kStallMs = 30 * 1000;
inline constexpr std::size_t kMaxFilesPerOffer = 64;

// The part a front end uses: TChatSession::Transfers(). TFileTransfers implements it. The download folder
// is the setting Settings().Transfers.DownloadFolder (setting 45, "download_folder"; empty: the user's
// XDG download folder, DefaultDownloadFolder in transfer/DownloadFolder.h), taken by every ApplySettings.
class IFileTransfers {
public:
    virtual ~IFileTransfers() = default;

    // Whether the contact (ANSI nick) can take a file: it is present, one of ours, and its address known.
    // A front end greys out "Send File…" for the others.
    virtual bool CanReceiveFiles(const std::string& nick) const = 0;
    // Offers the files (paths on this computer) to one contact. Refused as a whole, nothing sent, for a
    // contact not of ours (NotOurs), an unknown one, a path that is not a readable regular file, too many
    // files, or a file above kLargeFileBytes without confirmLarge.
    virtual TOfferResult Offer(const std::string& nick, const std::vector<std::string>& paths,
                               bool confirmLarge = false) = 0;
    // An incoming Offered transfer: fetch it (Queued, then Running). False for an unknown id, one not
    // waiting for an answer, or a Large one without confirmLarge.
    virtual bool Accept(TTransferId id, bool confirmLarge = false) = 0;
    // An incoming Offered transfer: no, and the sender hears of it. Nothing is written.
    virtual bool Decline(TTransferId id) = 0;
    // Either direction, any state before its end: stops it, removes a partial file, tells the other side.
    virtual bool Cancel(TTransferId id) = 0;
    // Every transfer of the run, oldest first, the finished ones until Forget (or until 1,000 more have
    // finished after them).
    virtual std::vector<TTransferInfo> List() const = 0;
    virtual std::optional<TTransferInfo> Find(TTransferId id) const = 0;
    // A finished transfer leaves the list (the window's "clear"); false for an unknown or unfinished one.
    virtual bool Forget(TTransferId id) = 0;
    // The folder incoming files go to, as in use now (absolute, without a trailing "/").
    virtual std::string DownloadFolder() const = 0;
    // A failure reason as the user reads it, from the language texts.
    virtual std::u16string ReasonText(TTransferFailure reason) const = 0;

    TFileTransferHooks Hooks;
};

} // namespace murmex
