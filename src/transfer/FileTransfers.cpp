/*
 * Runs file transfers in both directions from an event loop. Offer opens the files and starts a
 * hash worker for each; Accept queues an incoming file, and StartQueued turns it into a fetch
 * worker when a place is free. The workers share the eventfd FWake: OnWake collects their byte
 * counts and results, WorkerEnded decides what a result means, and End closes a transfer and tells
 * the hooks. OnTick sees to expiry, stalls and speed. Hooks may call back in, so loops that can
 * reach one walk a copy of the ids and look each up again.
 */
#include "transfer/FileTransfers.h"

#include "lang/TextIds.h"
#include "net/ChatEngine.h"
#include "platform/IoWatch.h"
#include "platform/Timer.h"
#include "platform/Utf8.h"
#include "transfer/DownloadFolder.h"
#include "transfer/DownloadTarget.h"
#include "transfer/FetchWorker.h"
#include "transfer/HashWorker.h"
#include "transfer/SafeFileName.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace murmex {
namespace {

constexpr int kTickMs = 1000;
constexpr long long kSpeedWindowMs = 5000;
// The earliest moment for another try, not an exact one: the fetch starts with the first
// StartQueued after it.
constexpr long long kBusyRetryMs = 2000;
// Counts finished transfers only; those still under way are never dropped to make room.
constexpr std::size_t kMaxFinishedKept = 1000;

// "/home/a/b.txt" gives "b.txt"; a path without a slash is the name already.
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name as the sender's own file system has it, shown and offered as UTF-8 and at most kOfferedNameBytes.
std::string OfferedName(const std::string& path) {
    std::string name = Utf16ToUtf8(Utf8ToUtf16(BaseName(path)));
    // The cut falls between characters: a two-byte character that begins at byte 254 would end
    // past the limit of 255, so it goes entirely.
    if (name.size() > kOfferedNameBytes)
        name.resize(Utf8CutBefore(name, kOfferedNameBytes));
    return name;
}

// Offer ids and tokens from the kernel's random source: a token must not be guessable from another.
void FillRandom(void* data, std::size_t size) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    std::size_t got = 0;
    while (got < size) {
        // getrandom may give fewer bytes than asked, so the next call goes on where this one
        // ended.
        const ssize_t done = ::getrandom(bytes + got, size - got, 0);
        if (done > 0)
            got += static_cast<std::size_t>(done);
    }
}

} // namespace

TFileTransfers::TFileTransfers(ITimerService& timers, IIoWatch& io, TChatEngine& engine, TTextLookup text)
    : FTimers(timers), FIo(io), FEngine(engine), FText(std::move(text)),
      FWake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // The handler holds this, so the destructor has to take it back before anything else goes.
    FEngine.OnFileOfferContent = [this](const std::string& nick, const std::string& utf8Nick,
                                        std::uint32_t source, const std::string& content) {
        OnOfferContent(nick, utf8Nick, source, content);
    };
    if (FKeys.Valid())
        FEngine.SetOwnKey(FKeys.Public());
}

void TFileTransfers::WatchWorkers() {
    // From the first worker on: a session that never moves a file watches nothing of this.
    if (!FWakeWatched && FWake >= 0) {
        FIo.Watch(FWake, [this] { OnWake(); });
        FWakeWatched = true;
    }
}

// Unlike StopAll, this sends no cancel and calls no hook. Workers go before the files, and FWake
// goes last because the workers were given it to signal on.
TFileTransfers::~TFileTransfers() {
    FEngine.OnFileOfferContent = nullptr;
    for (auto& [id, transfer] : FTransfers) {
        transfer->Worker.reset();
        if (transfer->File >= 0)
            ::close(transfer->File);
    }
    for (auto& [id, offer] : FOutgoing)
        CloseOffer(offer);
    if (FWakeWatched)
        FIo.Unwatch(FWake);
    if (FWake >= 0)
        ::close(FWake);
}

void TFileTransfers::SetDownloadFolder(const std::string& folder) {
    FFolder = folder;
}

// Resolved anew at each call, so a changed setting counts from the next use. Trailing slashes go,
// since a slash is added before the file name; "/" alone stays as it is.
std::string TFileTransfers::DownloadFolder() const {
    std::string folder = FFolder.empty() ? DefaultDownloadFolder() : FFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::u16string TFileTransfers::ReasonText(TTransferFailure reason) const {
    if (reason == TTransferFailure::None || !FText)
        return {};
    // None has no text, so the reason with value 1 takes the first id. The text ids must therefore
    // stay in the order of the enum.
    return FText(kTextTransferReasonFirst + static_cast<int>(reason) - 1);
}

// Offer relies on this check when it dereferences OursKey, so the key test must stay part of it.
bool TFileTransfers::CanReceiveFiles(const std::string& nick) const {
    const TContact* contact = FEngine.Contacts().Find(nick);
    // Without its key an offer could name no token that only the recipient can compute.
    return contact != nullptr && contact->Ours() && FEngine.HasExtensionPort() &&
           FEngine.OursKey(nick) != nullptr;
}

// All or nothing: no transfer is added until each file has been opened and checked and the token
// is made. A refusal before that leaves only the result behind, with FailedPath as the index of
// the file concerned.
TOfferResult TFileTransfers::Offer(const std::string& nick, const std::vector<std::string>& paths,
                                   bool confirmLarge) {
    TOfferResult result;
    const TContact* contact = FEngine.Contacts().Find(nick);
    // Only a known contact without our extension gets NotOurs. An unknown one, and one of ours
    // whose key is not there yet, both get UnknownContact below.
    if (contact != nullptr && !contact->Ours()) {
        result.Refusal = TTransferFailure::NotOurs;
        return result;
    }
    if (!CanReceiveFiles(nick)) {
        result.Refusal = TTransferFailure::UnknownContact;
        return result;
    }
    if (paths.empty() || paths.size() > kMaxFilesPerOffer) {
        result.Refusal = TTransferFailure::TooManyFiles;
        return result;
    }
    // Every file is opened now and served from this descriptor: what is offered is what is sent, whatever
    // the path names later.
    std::vector<int> files;
    std::vector<std::uint64_t> sizes;
    // Closes what has been collected so far, so a descriptor must be in files before refuse is
    // called, or be closed by hand as in the failed open below.
    auto refuse = [&](TTransferFailure reason, std::size_t at) {
        for (int fd : files)
            ::close(fd);
        result.Refusal = reason;
        result.FailedPath = at;
        return result;
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_NOCTTY keeps a
        // terminal from becoming ours. The check then asks the descriptor, not the path, so it
        // judges the very file that was opened. Regular files get the flag taken off again.
        const int fd = ::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        struct stat status {};
        if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            if (fd >= 0)
                ::close(fd);
            return refuse(TTransferFailure::Unreadable, i);
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        files.push_back(fd);
        sizes.push_back(static_cast<std::uint64_t>(status.st_size));
        // The file is already in files here, so refuse closes it too. The caller can ask the user
        // and call again with confirmLarge.
        if (sizes.back() > kLargeFileBytes && !confirmLarge)
            return refuse(TTransferFailure::NeedsConfirmation, i);
    }
    TOutgoingOffer offer;
    // Drawn again for 0 and for an id in use, since FOutgoing is keyed by it and a second offer
    // would not be stored.
    do
        FillRandom(&offer.WireId, sizeof offer.WireId);
    while (offer.WireId == 0 || FOutgoing.count(offer.WireId) != 0);
    offer.Recipient = nick;
    offer.RecipientUtf8 = FEngine.ExtensionNickOf(nick);
    const TChatEngine::TOursKey& recipient = *FEngine.OursKey(nick);
    offer.RecipientAddress = recipient.Address;
    {
        // A key of this offer alone: its private half goes when the token is made.
        const TOfferKeyPair own;
        TSharedSecret secret{};
        if (!own.Agree(recipient.Key, secret))
            return refuse(TTransferFailure::UnknownContact, 0);
        offer.SenderKey = own.Public();
        // The token depends on the shared secret, this offer's id and both names, so it differs
        // from offer to offer even between the same two people.
        offer.Token = OfferToken(secret, offer.WireId, FEngine.OwnExtensionNick(), offer.RecipientUtf8);
        // OPENSSL_cleanse is not optimized away, as a plain memset of a variable about to go might
        // be.
        OPENSSL_cleanse(secret.data(), secret.size());
    }
    const std::uint64_t group = FNextGroup++;
    const long long now = FTimers.NowMs();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        TTransferInfo info;
        info.OfferGroup = group;
        info.Direction = TTransferDirection::Outgoing;
        info.State = TTransferState::Preparing;
        info.Nick = nick;
        info.Name = OfferedName(paths[i]);
        info.Path = paths[i];
        info.Size = sizes[i];
        info.Large = sizes[i] > kLargeFileBytes;
        info.OfferedAtMs = now;
        // From here the transfer owns the descriptor, and End or the destructor closes it. The
        // reference stays good while more are added, because the map holds pointers to the
        // transfers.
        TTransfer& transfer = Add(info);
        transfer.WireOffer = offer.WireId;
        transfer.Index = static_cast<std::uint16_t>(i);
        transfer.File = files[i];
        transfer.Hashing = true;
        transfer.LastMoveMs = now;
        WatchWorkers();
        transfer.Worker = std::make_unique<THashWorker>(FWake, files[i], sizes[i]);
        transfer.Worker->Start();
        offer.Files.push_back(transfer.Info.Id);
        result.Ids.push_back(transfer.Info.Id);
    }
    // Stored only after the loop has filled Files. A worker that is already done does no harm: its
    // end is handled in OnWake, which the watch calls later.
    FOutgoing.emplace(offer.WireId, std::move(offer));
    EnsureTick();
    return result;
}

// A large file without confirmLarge stays Offered, so the caller can ask and try again. True means
// that the answer was taken, not that bytes are moving: the file may wait in the queue, or fail at
// once on an unusable folder.
bool TFileTransfers::Accept(TTransferId id, bool confirmLarge) {
    TTransfer* transfer = FindTransfer(id);
    if (transfer == nullptr || transfer->Info.Direction != TTransferDirection::Incoming ||
        transfer->Info.State != TTransferState::Offered || (transfer->Info.Large && !confirmLarge))
        return false;
    // Said before the fetch can begin, as the accept is what makes the sender keep the offer open.
    SendAnswerFor(*transfer, foAccept);
    SetState(*transfer, TTransferState::Queued);
    StartQueued();
    return true;
}

// Works only while the offer is unanswered; once accepted, a file is stopped with Cancel.
bool TFileTransfers::Decline(TTransferId id) {
    TTransfer* transfer = FindTransfer(id);
    if (transfer == nullptr || transfer->Info.Direction != TTransferDirection::Incoming ||
        transfer->Info.State != TTransferState::Offered)
        return false;
    SendAnswerFor(*transfer, foDecline);
    End(*transfer, TTransferState::Declined, TTransferFailure::None);
    return true;
}

bool TFileTransfers::Cancel(TTransferId id) {
    TTransfer* transfer = FindTransfer(id);
    if (transfer == nullptr || transfer->Info.Finished())
        return false;
    // While a file is being prepared the other side has not heard of the offer, so there is nobody
    // to tell. Otherwise the answer goes first, because a hook called by End may forget the
    // transfer.
    if (transfer->Info.State != TTransferState::Preparing)
        SendAnswerFor(*transfer, foCancel);
    End(*transfer, TTransferState::Cancelled, TTransferFailure::None);
    // Cancelling a running fetch frees a place for the next one in the queue.
    StartQueued();
    return true;
}

std::vector<TTransferInfo> TFileTransfers::List() const {
    std::vector<TTransferInfo> list;
    for (const auto& [id, transfer] : FTransfers)
        list.push_back(transfer->Info);
    return list;
}

// Gives a copy, so the caller's record stays valid, but does not follow later changes.
std::optional<TTransferInfo> TFileTransfers::Find(TTransferId id) const {
    const TTransfer* transfer = FindTransfer(id);
    if (transfer == nullptr)
        return std::nullopt;
    return transfer->Info;
}

// Refused while unfinished, since the transfer may still own a worker and an open file that End
// has to release.
bool TFileTransfers::Forget(TTransferId id) {
    TTransfer* transfer = FindTransfer(id);
    if (transfer == nullptr || !transfer->Info.Finished())
        return false;
    FTransfers.erase(id);
    return true;
}

// 0 stands for an unknown transfer, for one with no outgoing offer and for an offer that is not
// listening.
std::uint16_t TFileTransfers::ListeningPort(TTransferId id) const {
    const TTransfer* transfer = FindTransfer(id);
    if (transfer == nullptr)
        return 0;
    const auto offer = FOutgoing.find(transfer->WireOffer);
    return offer == FOutgoing.end() || offer->second.Listen < 0 ? 0 : offer->second.Port;
}

// Ends the session but leaves the object usable: the ended transfers stay listed, and the next
// worker sets the watch and the timer going again through WatchWorkers and EnsureTick.
void TFileTransfers::StopAll() {
    for (const TTransferId id : Ids()) {
        TTransfer* transfer = FindTransfer(id);
        if (transfer != nullptr && !transfer->Info.Finished()) {
            if (transfer->Info.State != TTransferState::Preparing)
                SendAnswerFor(*transfer, foCancel);
            End(*transfer, TTransferState::Failed, TTransferFailure::SessionEnded);
        }
    }
    for (auto& [id, offer] : FOutgoing)
        CloseOffer(offer);
    FOutgoing.clear();
    FAssembling.clear();
    if (FTick)
        FTick->SetEnabled(false);
    if (FWakeWatched) {
        FIo.Unwatch(FWake); // the session's watches all end with it
        FWakeWatched = false;
    }
}

// A snapshot for loops whose body may add or erase transfers, which could invalidate an iterator
// into FTransfers.
std::vector<TTransferId> TFileTransfers::Ids() const {
    std::vector<TTransferId> ids;
    for (const auto& [id, transfer] : FTransfers)
        ids.push_back(id);
    return ids;
}

TFileTransfers::TTransfer* TFileTransfers::FindTransfer(TTransferId id) {
    const auto found = FTransfers.find(id);
    return found == FTransfers.end() ? nullptr : found->second.get();
}

const TFileTransfers::TTransfer* TFileTransfers::FindTransfer(TTransferId id) const {
    const auto found = FTransfers.find(id);
    return found == FTransfers.end() ? nullptr : found->second.get();
}

TFileTransfers::TOutgoingOffer* TFileTransfers::FindOutgoing(std::uint32_t wireId) {
    const auto found = FOutgoing.find(wireId);
    return found == FOutgoing.end() ? nullptr : &found->second;
}

TFileTransfers::TTransfer& TFileTransfers::Add(TTransferInfo info) {
    // A front end that never forgets (a script) still holds a bounded list: the oldest finished go first.
    std::size_t finished = 0;
    for (const auto& [id, transfer] : FTransfers)
        finished += transfer->Info.Finished() ? 1 : 0;
    // Ids only grow, so the walk from the front meets the oldest first. With 1003 finished, the
    // first three finished ones go and unfinished ones between them are passed over.
    for (auto oldest = FTransfers.begin(); finished > kMaxFinishedKept && oldest != FTransfers.end();)
        if (oldest->second->Info.Finished()) {
            oldest = FTransfers.erase(oldest);
            --finished;
        } else {
            ++oldest;
        }
    info.Id = FNextId++;
    auto transfer = std::make_unique<TTransfer>();
    transfer->Info = std::move(info);
    // Taken before the pointer moves into the map; the object itself stays where it is.
    TTransfer& added = *transfer;
    FTransfers.emplace(added.Info.Id, std::move(transfer));
    return added;
}

// Setting the same state again does nothing, so it neither prolongs the expiry nor calls the hook
// twice. Finished states go through End, which also releases the worker and the file.
void TFileTransfers::SetState(TTransfer& transfer, TTransferState state) {
    if (transfer.Info.State == state)
        return;
    transfer.Info.State = state;
    const long long now = FTimers.NowMs();
    if (state == TTransferState::Running) {
        transfer.Info.StartedAtMs = now;
        transfer.LastMoveMs = now;
        // Speed is measured from this start alone; samples of an earlier attempt would distort it.
        transfer.Samples.clear();
        transfer.Samples.emplace_back(now, transfer.Info.Bytes);
    }
    if (state == TTransferState::Offered || state == TTransferState::Queued)
        transfer.Info.ExpiresAtMs = now + kOfferLifetimeMs;
    if (Hooks.StateChanged)
        Hooks.StateChanged(transfer.Info);
}

// The first call wins: a transfer that is already finished keeps its state and its hook is not
// called again. The worker is stopped before the descriptor is closed, so the thread cannot be
// left reading a number that has been given out anew.
void TFileTransfers::End(TTransfer& transfer, TTransferState state, TTransferFailure reason) {
    if (transfer.Info.Finished())
        return;
    if (transfer.Worker) {
        transfer.Worker->Stop(); // a fetch removes its partial file as it stops
        transfer.Worker.reset();
    }
    if (transfer.File >= 0) {
        ::close(transfer.File);
        transfer.File = -1;
    }
    transfer.Info.State = state;
    transfer.Info.Failure = state == TTransferState::Failed ? reason : TTransferFailure::None;
    transfer.Info.FinishedAtMs = FTimers.NowMs();
    transfer.Info.BytesPerSecond = 0;
    if (transfer.Info.Direction == TTransferDirection::Outgoing)
        if (TOutgoingOffer* offer = FindOutgoing(transfer.WireOffer))
            CloseOfferIfDone(*offer);
    const TTransferInfo info = transfer.Info; // a hook may Forget it
    if (state == TTransferState::Done) {
        if (Hooks.Done)
            Hooks.Done(info, info.Path);
    } else if (state == TTransferState::Expired) {
        if (Hooks.Expired)
            Hooks.Expired(info);
    } else if (Hooks.Failed) {
        // Declined and Cancelled come here as well as Failed, with None as the reason.
        Hooks.Failed(info, reason);
    }
}

// Counted from the states each time, so there is no separate counter to keep in step with SetState
// and End.
int TFileTransfers::RunningCount(TTransferDirection direction) const {
    int count = 0;
    for (const auto& [id, transfer] : FTransfers)
        if (transfer->Info.Direction == direction && transfer->Info.State == TTransferState::Running)
            ++count;
    return count;
}

void TFileTransfers::StartQueued() {
    const long long now = FTimers.NowMs();
    for (const TTransferId id : Ids()) {
        // Asked again for each id, because a StartFetch that succeeds takes a place and one that
        // fails leaves it free.
        if (RunningCount(TTransferDirection::Incoming) >= kMaxRunningPerDirection)
            return;
        TTransfer* transfer = FindTransfer(id);
        if (transfer != nullptr && transfer->Info.Direction == TTransferDirection::Incoming &&
            transfer->Info.State == TTransferState::Queued && transfer->RetryAtMs <= now)
            StartFetch(*transfer);
    }
}

// The caller owns the descriptor and must close it; a negative one means the folder cannot be
// used.
int TFileTransfers::FolderFd() {
    return OpenDownloadFolder(DownloadFolder());
}

// Each attempt starts from byte zero, also after a busy sender, which is why both byte counters
// are reset before the new worker is made.
void TFileTransfers::StartFetch(TTransfer& transfer) {
    const int folder = FolderFd();
    if (folder < 0) {
        End(transfer, TTransferState::Failed, TTransferFailure::FolderUnusable);
        return;
    }
    TFetchOrder order;
    order.Address = transfer.SenderAddress;
    order.Port = transfer.SenderPort;
    order.Request = {transfer.WireOffer, transfer.Index, transfer.Token};
    order.Size = transfer.Info.Size;
    order.Sha256 = transfer.Sha256;
    order.Folder = folder;
    order.SafeName = transfer.Info.SafeName;
    order.BindAddress = FFetchBind;
    transfer.Info.Bytes = 0;
    transfer.SeenBytes = 0;
    WatchWorkers();
    transfer.Worker = std::make_unique<TFetchWorker>(FWake, std::move(order));
    ::close(folder); // the worker holds its own
    // Running is set before the thread starts, so the start time and the first sample come before
    // any byte it receives.
    SetState(transfer, TTransferState::Running);
    transfer.Worker->Start();
    EnsureTick();
}

// OnTick turns the timer off when nothing is left to watch, so whatever adds a transfer has to
// call this.
void TFileTransfers::EnsureTick() {
    if (!FTick) {
        FTick = FTimers.CreateTimer();
        FTick->SetInterval(kTickMs);
        FTick->SetOnTimer([this] { OnTick(); });
    }
    if (!FTick->Enabled())
        FTick->SetEnabled(true);
}

void TFileTransfers::Sample(TTransfer& transfer, long long now) {
    transfer.Samples.emplace_back(now, transfer.Info.Bytes);
    // Drops samples older than the window but keeps two. At 6000 ms the sample from 0 goes and the
    // one from 1000 stays; if 10,000,000 bytes came in between, the speed is 2,000,000 bytes a
    // second.
    while (transfer.Samples.size() > 2 && now - transfer.Samples.front().first > kSpeedWindowMs)
        transfer.Samples.pop_front();
    const auto& [fromMs, fromBytes] = transfer.Samples.front();
    // With no time passed the division has no meaning, so the last speed stands.
    if (now > fromMs)
        transfer.Info.BytesPerSecond =
            static_cast<double>(transfer.Info.Bytes - fromBytes) * 1000.0 / static_cast<double>(now - fromMs);
}

// True only if the worker's count has changed, and only then does LastMoveMs move, which the stall
// check in OnTick reads. Hashing is left out, since its bytes are not bytes sent or received.
bool TFileTransfers::TakeBytes(TTransfer& transfer) {
    if (!transfer.Worker || transfer.Hashing)
        return false;
    const std::uint64_t bytes = transfer.Worker->Bytes();
    if (bytes == transfer.SeenBytes)
        return false;
    transfer.SeenBytes = bytes;
    transfer.Info.Bytes = bytes;
    transfer.LastMoveMs = FTimers.NowMs();
    return true;
}

void TFileTransfers::OnWake() {
    std::uint64_t count = 0;
    // Empties the counter before the workers are looked at, so a signal that arrives during the
    // loop wakes us again. Several signals merge into one and do not say whose they are, hence the
    // walk over every worker.
    [[maybe_unused]] const ssize_t got = ::read(FWake, &count, sizeof count);
    std::vector<TTransferId> ids;
    for (const auto& [id, transfer] : FTransfers)
        if (transfer->Worker)
            ids.push_back(id);
    for (const TTransferId id : ids) {
        TTransfer* transfer = FindTransfer(id);
        if (transfer == nullptr || !transfer->Worker)
            continue;
        // Progress comes before the end, so a hook sees the last bytes first. ReportedBytes keeps
        // OnTick from saying the same count again.
        if (TakeBytes(*transfer) && Hooks.Progress) {
            transfer->ReportedBytes = transfer->Info.Bytes;
            Hooks.Progress(transfer->Info);
        }
        if (transfer->Worker->Finished())
            WorkerEnded(*transfer);
    }
    StartQueued();
}

// The result and the digest are copied out first, because the reset destroys the worker that holds
// them.
void TFileTransfers::WorkerEnded(TTransfer& transfer) {
    const TWorkerResult result = transfer.Worker->Result();
    auto* hash = dynamic_cast<THashWorker*>(transfer.Worker.get());
    const TSha256 digest = hash != nullptr ? hash->Digest() : TSha256{};
    transfer.Worker.reset();
    if (result.Stopped)
        return; // whoever stopped it says how it ended
    if (transfer.Hashing) {
        transfer.Hashing = false;
        if (result.Failure != TTransferFailure::None) {
            End(transfer, TTransferState::Failed, result.Failure);
            return;
        }
        transfer.Sha256 = digest;
        transfer.Info.State = TTransferState::Offered; // said once the whole offer is out
        TOutgoingOffer* offer = FindOutgoing(transfer.WireOffer);
        if (offer == nullptr)
            return;
        for (const TTransferId id : offer->Files) {
            const TTransfer* file = FindTransfer(id);
            if (file != nullptr && file->Hashing)
                return;
        }
        SendOffer(*offer);
        return;
    }
    // Has to come before the test of Failure, which a busy reply leaves at Refused. The file goes
    // back to the queue: busy at 10,000 ms, it may be tried again from 12,000 ms.
    if (result.Busy) {
        transfer.RetryAtMs = FTimers.NowMs() + kBusyRetryMs;
        SetState(transfer, TTransferState::Queued);
        return;
    }
    if (result.Failure != TTransferFailure::None) {
        End(transfer, TTransferState::Failed, result.Failure);
        return;
    }
    // FinalName is the name the file got when it was published. An outgoing transfer keeps the
    // path it was offered from.
    if (transfer.Info.Direction == TTransferDirection::Incoming)
        transfer.Info.Path = DownloadFolder() + "/" + result.FinalName;
    transfer.Info.Bytes = transfer.Info.Size;
    End(transfer, TTransferState::Done, TTransferFailure::None);
}

void TFileTransfers::OnTick() {
    const long long now = FTimers.NowMs();
    bool busy = false;
    std::vector<TTransferId> ids;
    for (const auto& [id, transfer] : FTransfers)
        if (!transfer->Info.Finished())
            ids.push_back(id);
    for (const TTransferId id : ids) {
        TTransfer* transfer = FindTransfer(id);
        if (transfer == nullptr || transfer->Info.Finished())
            continue;
        busy = true;
        TTransferInfo& info = transfer->Info;
        // An accepted incoming file in the queue does not expire: it waits for a free place here
        // or for a busy sender, not for anyone's answer.
        const bool waiting =
            info.State == TTransferState::Offered ||
            (info.State == TTransferState::Queued && info.Direction == TTransferDirection::Outgoing);
        if (waiting && now >= info.ExpiresAtMs) {
            End(*transfer, TTransferState::Expired, TTransferFailure::None);
            continue;
        }
        if (info.State != TTransferState::Running)
            continue;
        // Bytes between the worker's steps count as moving too: a slow link is not a stalled one.
        TakeBytes(*transfer);
        // Measured from the last byte that moved, not from the start, so a long transfer is fine
        // as long as it moves. The other side is told before End, while the transfer is surely
        // still there.
        if (now - transfer->LastMoveMs >= kStallMs) {
            SendAnswerFor(*transfer, foCancel);
            End(*transfer, TTransferState::Failed, TTransferFailure::Stalled);
            continue;
        }
        // Sampled even when nothing moved, so the shown speed sinks towards zero during a pause.
        Sample(*transfer, now);
        // Said when something moved: a stalled transfer's rows do not repeat themselves every second.
        if (info.Bytes != transfer->ReportedBytes && Hooks.Progress) {
            transfer->ReportedBytes = info.Bytes;
            Hooks.Progress(info);
        }
    }
    for (auto& [wireId, offer] : FOutgoing)
        for (std::size_t i = 0; i < offer.Pending.size();) {
            // DropConnection takes the entry out of Pending, so i stays and meets the next one in
            // its place.
            if (now - offer.Pending[i].SinceMs >= kStallMs)
                DropConnection(offer, offer.Pending[i].Fd);
            else
                ++i;
        }
    // An offer of which some parts never came is given up after the same time; erase returns the
    // next entry, so the walk goes on.
    for (auto part = FAssembling.begin(); part != FAssembling.end();)
        part = now - part->second.SinceMs >= kStallMs ? FAssembling.erase(part) : std::next(part);
    // Fetches held back by RetryAtMs get their next chance here even if no worker wakes us.
    StartQueued();
    // A transfer that ended in this very pass still counts as busy, so the timer stops one tick
    // later at the earliest.
    if (!busy && FAssembling.empty() && FTick)
        FTick->SetEnabled(false);
}

} // namespace murmex
