// The file transfers on the network: the offer datagrams and their answers on the extension port, and the
// sender's listening socket with the connections that have not shown their token yet.
#include "transfer/FileTransfers.h"

#include "net/ChatEngine.h"
#include "net/ExtensionDatagram.h"
#include "platform/IoWatch.h"
#include "platform/Timer.h"
#include "platform/Utf8.h"
#include "transfer/SafeFileName.h"
#include "transfer/ServeWorker.h"
#include "transfer/Sha256.h"

#include <netinet/in.h>
#include <openssl/crypto.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace murmex {
namespace {

// Connections that have not sent their request yet, per offer; more are closed at once.
constexpr std::size_t kMaxPendingConnections = 8;
// Incoming offers being put together, and unfinished incoming transfers: a flood of invented offers stays
// within these.
constexpr std::size_t kMaxAssembling = 16;
// Counts files, not offers, and leaves out finished ones. With 250 open, an offer of 6 files still
// fits, while one of 7 is dropped whole.
constexpr std::size_t kMaxIncomingOpen = 256;
// Offers seen whole, so that a repeated one shows once.
constexpr std::size_t kMaxOffersRemembered = 4096;

} // namespace

// Opens the listening socket first, because the datagrams carry its port. If that fails nothing is
// sent and the offer's files end as ConnectFailed.
void TFileTransfers::SendOffer(TOutgoingOffer& offer) {
    if (!Listen(offer)) {
        for (const TTransferId id : offer.Files)
            if (TTransfer* transfer = FindTransfer(id))
                End(*transfer, TTransferState::Failed, TTransferFailure::ConnectFailed);
        return;
    }
    TFileOfferMessage message;
    message.Type = foOffer;
    message.OfferId = offer.WireId;
    message.Recipient = offer.RecipientUtf8;
    message.Port = offer.Port;
    message.SenderKey = offer.SenderKey; // never the token: the offer is broadcast
    // The order matters: a file's position here is the index that answers and fetch requests later
    // use to look it up in offer.Files.
    for (const TTransferId id : offer.Files) {
        const TTransfer* transfer = FindTransfer(id);
        if (transfer == nullptr)
            return;
        message.Files.push_back({transfer->Info.Size, transfer->Sha256, transfer->Info.Name});
    }
    // Each datagram stands alone, whatever the nick's length: no part of an offer waits for another part.
    for (const std::string& content : SplitFileOffer(message, kExtensionMaxBody))
        FEngine.SendExtension(ekFileOffer, content);
    // Set before the states change, since CloseOfferIfDone leaves an offer alone until it is
    // marked as sent.
    offer.Sent = true;
    for (const TTransferId id : offer.Files)
        if (TTransfer* transfer = FindTransfer(id); transfer != nullptr && !transfer->Info.Finished()) {
            transfer->Info.State = TTransferState::Preparing; // so that SetState reports the change
            SetState(*transfer, TTransferState::Offered);
        }
}

void TFileTransfers::SendAnswer(std::uint8_t type, std::uint32_t wireId, const std::string& recipientUtf8,
                                std::uint16_t index) {
    TFileOfferMessage message;
    message.Type = type;
    message.OfferId = wireId;
    message.Recipient = recipientUtf8;
    message.FileIndex = index;
    // An empty encoding means the message could not be built, and then nothing goes out.
    if (const std::string content = EncodeFileOfferMessage(message); !content.empty())
        FEngine.SendExtension(ekFileOffer, content);
}

// Recipient names the offer's recipient whichever side is speaking: our own nick when answering an
// incoming offer, the other side's nick when we made the offer. An outgoing offer that is no
// longer in FOutgoing sends nothing.
void TFileTransfers::SendAnswerFor(const TTransfer& transfer, std::uint8_t type) {
    if (transfer.Info.Direction == TTransferDirection::Incoming)
        SendAnswer(type, transfer.WireOffer, FEngine.OwnExtensionNick(), transfer.Index);
    else if (const auto offer = FOutgoing.find(transfer.WireOffer); offer != FOutgoing.end())
        SendAnswer(type, transfer.WireOffer, offer->second.RecipientUtf8, transfer.Index);
}

// Sorts a datagram by type. A cancel may come from either side of an offer and its type does not
// say which, so one addressed to us goes through both handlers. Each acts only if it finds a
// matching transfer of its own direction.
void TFileTransfers::OnOfferContent(const std::string& nick, const std::string& utf8Nick,
                                    std::uint32_t source, const std::string& content) {
    const auto message = DecodeFileOfferMessage(content);
    // The source address is what the handlers compare to tell whose message this is, so a datagram
    // without one is dropped.
    if (!message || source == 0)
        return;
    const bool toMe = message->Recipient == FEngine.OwnExtensionNick();
    if (message->Type == foOffer) {
        if (toMe)
            OfferPart(nick, utf8Nick, source, *message);
    } else if (message->Type == foCancel && toMe) {
        CancelFromSender(nick, source, *message);
    }
    // An answer names the offer's recipient, which is its sender here.
    if (message->Type != foOffer)
        AnswerFromRecipient(nick, source, *message);
}

// Gathers the datagrams of one offer under (nick, offer id) until each file index is present, then
// hands the whole to OfferComplete. Parts may arrive in any order and more than once.
void TFileTransfers::OfferPart(const std::string& nick, const std::string& utf8Nick, std::uint32_t source,
                               const TFileOfferMessage& message) {
    const auto key = std::make_pair(nick, message.OfferId);
    if (FIncomingGroups.count(key) != 0)
        return; // seen whole already
    auto parts = FAssembling.find(key);
    if (parts == FAssembling.end()) {
        if (FAssembling.size() >= kMaxAssembling)
            return;
        TIncomingParts fresh;
        fresh.Head = message;
        // Head is kept for the port, key and file count; the files themselves are gathered by
        // index in the map.
        fresh.Head.Files.clear();
        fresh.SenderUtf8 = utf8Nick;
        fresh.Source = source;
        fresh.SinceMs = FTimers.NowMs();
        parts = FAssembling.emplace(key, std::move(fresh)).first;
        EnsureTick();
    }
    TIncomingParts& gathered = parts->second;
    // Every part of one offer names the same port, key, count and sender address.
    if (gathered.Source != source || gathered.Head.Port != message.Port ||
        gathered.Head.SenderKey != message.SenderKey || gathered.Head.FileCount != message.FileCount) {
        // One part that disagrees throws away what was gathered so far, itself included. A later
        // repeat of the offer starts from nothing.
        FAssembling.erase(parts);
        return;
    }
    // First is the offer-wide index of the part's first file: a part with First 3 and two files
    // fills indexes 3 and 4. emplace keeps an existing entry, so a repeated part does not raise
    // the size, and the size counts distinct indexes.
    for (std::size_t i = 0; i < message.Files.size(); ++i)
        gathered.Files.emplace(static_cast<std::uint16_t>(message.First + i), message.Files[i]);
    if (gathered.Files.size() < gathered.Head.FileCount)
        return;
    // Moved out before the erase, because gathered refers into the map entry that the erase
    // destroys.
    const TIncomingParts whole = std::move(gathered);
    FAssembling.erase(parts);
    OfferComplete(nick, whole);
}

// Turns a gathered offer into one transfer per file, all sharing a group, a token and an expiry
// time. The early returns come before the offer is remembered, so a repeat of an offer refused
// here is looked at afresh.
void TFileTransfers::OfferComplete(const std::string& nick, const TIncomingParts& parts) {
    std::size_t open = 0;
    for (const auto& [id, transfer] : FTransfers)
        if (transfer->Info.Direction == TTransferDirection::Incoming && !transfer->Info.Finished())
            ++open;
    if (open + parts.Files.size() > kMaxIncomingOpen)
        return;
    // The token only this peer can compute from the offer: its own key's agreement with the offer's.
    TSharedSecret secret{};
    if (!FKeys.Agree(parts.Head.SenderKey, secret))
        return;
    // Both sides must feed in identical bytes to reach the same token, hence the sender's nick
    // exactly as its datagrams carried it.
    const TOfferToken token =
        OfferToken(secret, parts.Head.OfferId, parts.SenderUtf8, FEngine.OwnExtensionNick());
    // The secret has served its purpose once the token exists. OPENSSL_cleanse is used because a
    // plain memset on a dying local may be optimised away.
    OPENSSL_cleanse(secret.data(), secret.size());
    const std::uint64_t group = FNextGroup++;
    // After the clear, an offer seen earlier counts as new again if its datagrams are repeated.
    if (FIncomingGroups.size() >= kMaxOffersRemembered)
        FIncomingGroups.clear(); // a flood of invented offers: start over rather than grow
    FIncomingGroups.emplace(std::make_pair(nick, parts.Head.OfferId), group);
    const long long now = FTimers.NowMs();
    for (const auto& [index, file] : parts.Files) {
        TTransferInfo info;
        info.OfferGroup = group;
        info.Direction = TTransferDirection::Incoming;
        info.State = TTransferState::Offered;
        info.Nick = nick;
        info.Name = Utf16ToUtf8(Utf8ToUtf16(file.Name));
        info.SafeName = SafeFileName(file.Name);
        info.Size = file.Size;
        info.Large = file.Size > kLargeFileBytes;
        info.OfferedAtMs = now;
        info.ExpiresAtMs = now + kOfferLifetimeMs;
        TTransfer& transfer = Add(info);
        transfer.WireOffer = parts.Head.OfferId;
        transfer.Index = index;
        transfer.Sha256 = file.Sha256;
        transfer.SenderAddress = parts.Source;
        transfer.SenderPort = parts.Head.Port;
        transfer.Token = token;
        // A copy, because the hook may Forget this transfer and leave the reference dangling.
        const TTransferInfo shown = transfer.Info;
        if (Hooks.OfferArrived)
            Hooks.OfferArrived(shown);
    }
    EnsureTick();
}

// Applies an accept, decline or cancel to one file of our offer, or to all of them with kAllFiles.
// FileIndex 1 touches only the second file.
void TFileTransfers::AnswerFromRecipient(const std::string& nick, std::uint32_t source,
                                         const TFileOfferMessage& message) {
    TOutgoingOffer* offer = FindOutgoing(message.OfferId);
    // Only the recipient, from its own address, answers for an offer.
    if (offer == nullptr || offer->Recipient != nick || offer->RecipientAddress != source ||
        message.Recipient != offer->RecipientUtf8)
        return;
    // Copied, and each id looked up again, because state changes can run hooks that Forget
    // transfers.
    const std::vector<TTransferId> files = offer->Files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (message.FileIndex != kAllFiles && message.FileIndex != i)
            continue;
        TTransfer* transfer = FindTransfer(files[i]);
        if (transfer == nullptr || transfer->Info.Finished())
            continue;
        // Only an Offered file moves to Queued, so a repeated accept changes nothing. A decline
        // does not stop a file already running, but a cancel does.
        if (message.Type == foAccept && transfer->Info.State == TTransferState::Offered)
            SetState(*transfer, TTransferState::Queued);
        else if (message.Type == foDecline && transfer->Info.State != TTransferState::Running)
            End(*transfer, TTransferState::Declined, TTransferFailure::None);
        else if (message.Type == foCancel)
            End(*transfer, TTransferState::Failed, TTransferFailure::PeerCancelled);
    }
}

void TFileTransfers::CancelFromSender(const std::string& nick, std::uint32_t source,
                                      const TFileOfferMessage& message) {
    // Ids are collected first, since End may lead a hook to erase from FTransfers while the loop
    // is walking it.
    std::vector<TTransferId> ids;
    for (const auto& [id, transfer] : FTransfers)
        if (transfer->Info.Direction == TTransferDirection::Incoming && transfer->Info.Nick == nick &&
            transfer->WireOffer == message.OfferId && transfer->SenderAddress == source &&
            (message.FileIndex == kAllFiles || message.FileIndex == transfer->Index))
            ids.push_back(id);
    for (const TTransferId id : ids)
        if (TTransfer* transfer = FindTransfer(id))
            End(*transfer, TTransferState::Failed, TTransferFailure::PeerCancelled);
    // A cancelled fetch that was running gives up its slot, which a queued one may now take.
    StartQueued();
}

// Opens the offer's listening socket. The port is left at zero so that the kernel picks a free
// one, and getsockname reads it back for the datagrams, converted to host order.
bool TFileTransfers::Listen(TOutgoingOffer& offer) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = INADDR_ANY;
    socklen_t length = sizeof local;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        ::close(fd);
        return false;
    }
    offer.Listen = fd;
    offer.Port = ntohs(local.sin_port);
    const std::uint32_t wireId = offer.WireId;
    // The callback holds the wire id rather than a reference, and looks the offer up each time, so
    // it does nothing once the offer has left the map.
    FIo.Watch(fd, [this, wireId] { OnConnection(wireId); });
    return true;
}

void TFileTransfers::OnConnection(std::uint32_t wireId) {
    TOutgoingOffer* offer = FindOutgoing(wireId);
    if (offer == nullptr || offer->Listen < 0)
        return;
    // Takes every waiting connection in one call. The listening socket is non-blocking, so accept4
    // fails when none is left and the loop ends.
    for (;;) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(offer->Listen, reinterpret_cast<sockaddr*>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Anyone but the recipient's host, or one connection too many, learns nothing: not even a reply.
        if (peer.sin_addr.s_addr != offer->RecipientAddress ||
            offer->Pending.size() >= kMaxPendingConnections) {
            ::close(fd);
            continue;
        }
        TConnection connection;
        connection.Fd = fd;
        connection.SinceMs = FTimers.NowMs();
        offer->Pending.push_back(connection);
        // Captures the descriptor, not the entry in Pending, which moves when the vector grows or
        // an earlier entry is erased.
        FIo.Watch(fd, [this, wireId, fd] { OnRequestBytes(wireId, fd); });
    }
}

void TFileTransfers::DropConnection(TOutgoingOffer& offer, int fd) {
    const auto found = std::find_if(offer.Pending.begin(), offer.Pending.end(),
                                    [fd](const TConnection& connection) { return connection.Fd == fd; });
    if (found == offer.Pending.end())
        return;
    // Unwatched before the close, because the kernel may give the same number to the next
    // descriptor opened.
    FIo.Unwatch(fd);
    ::close(fd);
    offer.Pending.erase(found);
}

// Collects one fixed-size request, which TCP may deliver in pieces. If 10 bytes are in, the next
// read lands at offset 10 and asks only for the rest.
void TFileTransfers::OnRequestBytes(std::uint32_t wireId, int fd) {
    TOutgoingOffer* offer = FindOutgoing(wireId);
    if (offer == nullptr)
        return;
    const auto found = std::find_if(offer->Pending.begin(), offer->Pending.end(),
                                    [fd](const TConnection& connection) { return connection.Fd == fd; });
    if (found == offer->Pending.end())
        return;
    const ssize_t got = ::recv(fd, found->Bytes.data() + found->Got, found->Bytes.size() - found->Got, 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    // Zero means the peer closed early. It cannot mean a full buffer, as a complete request leaves
    // Pending below.
    if (got <= 0) {
        DropConnection(*offer, fd);
        return;
    }
    found->Got += static_cast<std::size_t>(got);
    if (found->Got < found->Bytes.size())
        return;
    const auto request = DecodeFetchRequest(found->Bytes);
    // From here the descriptor belongs to this call, not to Pending, so it must be closed here or
    // passed on. DropConnection would no longer find it.
    FIo.Unwatch(fd);
    offer->Pending.erase(found);
    // The index check is what lets Serve index offer.Files directly.
    if (!request || request->OfferId != offer->WireId ||
        !SameBytes(request->Token.data(), offer->Token.data(), offer->Token.size()) ||
        request->FileIndex >= offer->Files.size()) {
        ::close(fd);
        return;
    }
    Serve(*offer, fd, *request);
}

// Takes over the descriptor: it is closed on each refusal, and otherwise handed to the worker that
// sends the file.
void TFileTransfers::Serve(TOutgoingOffer& offer, int fd, const TFetchRequest& request) {
    TTransfer* transfer = FindTransfer(offer.Files[request.FileIndex]);
    // Each file goes out once, and only while it is on offer: a second connection for it gets nothing.
    if (transfer == nullptr || transfer->File < 0 ||
        (transfer->Info.State != TTransferState::Offered && transfer->Info.State != TTransferState::Queued)) {
        ::close(fd);
        return;
    }
    if (RunningCount(TTransferDirection::Outgoing) >= kMaxRunningPerDirection) {
        const auto busy = EncodeFetchReply({fsBusy, 0});
        // MSG_NOSIGNAL keeps a peer that has already gone from raising SIGPIPE, which would end
        // the process. The result is ignored because the connection closes either way.
        [[maybe_unused]] const ssize_t sent = ::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL);
        ::close(fd);
        // The file stays on offer with a fresh lifetime, so that it does not expire while the
        // recipient waits to ask again.
        transfer->Info.ExpiresAtMs = FTimers.NowMs() + kOfferLifetimeMs;
        return;
    }
    WatchWorkers();
    transfer->Worker = std::make_unique<TServeWorker>(FWake, fd, transfer->File, transfer->Info.Size);
    SetState(*transfer, TTransferState::Running);
    transfer->Worker->Start();
    // Must follow the change to Running: while this file still counted as Offered or Queued, the
    // socket would stay open.
    CloseOfferIfDone(offer);
    EnsureTick();
}

void TFileTransfers::CloseOfferIfDone(TOutgoingOffer& offer) {
    if (offer.Listen < 0 || !offer.Sent)
        return;
    // The socket listens only while a file of the offer may still be fetched.
    for (const TTransferId id : offer.Files) {
        const TTransfer* transfer = FindTransfer(id);
        if (transfer != nullptr && (transfer->Info.State == TTransferState::Offered ||
                                    transfer->Info.State == TTransferState::Queued ||
                                    transfer->Info.State == TTransferState::Preparing))
            return;
    }
    CloseOffer(offer);
}

// Closes the waiting connections and the listening socket. Files already being served go on, since
// their connections left Pending earlier. A second call finds nothing to close.
void TFileTransfers::CloseOffer(TOutgoingOffer& offer) {
    for (const TConnection& connection : offer.Pending) {
        FIo.Unwatch(connection.Fd);
        ::close(connection.Fd);
    }
    offer.Pending.clear();
    if (offer.Listen >= 0) {
        FIo.Unwatch(offer.Listen);
        ::close(offer.Listen);
        offer.Listen = -1;
    }
}

} // namespace murmex
