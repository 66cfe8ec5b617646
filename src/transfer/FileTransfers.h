#pragma once
// The transfers of one chat session: offers on the extension port, the bytes over TCP on worker threads,
// the limits and timers on the session's clock. The session owns one; front ends see it as IFileTransfers.
#include "transfer/FetchRequest.h"
#include "transfer/FileOfferMessage.h"
#include "transfer/IFileTransfers.h"
#include "transfer/OfferKeyPair.h"
#include "transfer/TransferWorker.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace murmex {

class IIoWatch;
class ITimer;
class ITimerService;
class TChatEngine;

class TFileTransfers final : public IFileTransfers {
public:
    using TTextLookup = std::function<std::u16string(int number)>;

    // The engine brings the offers' datagrams and sends ours; text gives the language texts.
    TFileTransfers(ITimerService& timers, IIoWatch& io, TChatEngine& engine, TTextLookup text);
    ~TFileTransfers() override;
    TFileTransfers(const TFileTransfers&) = delete;
    TFileTransfers& operator=(const TFileTransfers&) = delete;

    // The folder files go to; empty: DefaultDownloadFolder().
    void SetDownloadFolder(const std::string& folder);
    // Every transfer that is not done ends (SessionEnded), the other sides hear of it, and the watches go.
    void StopAll();
    // Tests: the local address fetches connect from (network byte order; 0, the default: any).
    void SetFetchBindAddress(std::uint32_t address) { FFetchBind = address; }
    // Tests: the TCP port of an outgoing offer while it listens (0 when it does not).
    std::uint16_t ListeningPort(TTransferId id) const;

    bool CanReceiveFiles(const std::string& nick) const override;
    TOfferResult Offer(const std::string& nick, const std::vector<std::string>& paths,
                       bool confirmLarge = false) override;
    bool Accept(TTransferId id, bool confirmLarge = false) override;
    bool Decline(TTransferId id) override;
    bool Cancel(TTransferId id) override;
    std::vector<TTransferInfo> List() const override;
    std::optional<TTransferInfo> Find(TTransferId id) const override;
    bool Forget(TTransferId id) override;
    std::string DownloadFolder() const override;
    std::u16string ReasonText(TTransferFailure reason) const override;

    // Once a second on the clock: expiry, stalls, speed, retries. Public for a test to run by hand.
    void OnTick();

private:
    struct TTransfer {
        TTransferInfo Info;
        std::uint32_t WireOffer = 0; // the offer id on the wire (the sender's)
        std::uint16_t Index = 0;     // in its offer
        int File = -1;               // outgoing: the source, open from the offer on
        TSha256 Sha256{};
        // incoming: where to fetch
        std::uint32_t SenderAddress = 0;
        std::uint16_t SenderPort = 0;
        TOfferToken Token{};
        std::unique_ptr<TTransferWorker> Worker;
        bool Hashing = false; // Worker is the hash of a file to offer
        std::uint64_t SeenBytes = 0;
        std::uint64_t ReportedBytes = 0; // in the last Progress
        long long LastMoveMs = 0;
        long long RetryAtMs = 0; // a busy sender: ask again then
        std::deque<std::pair<long long, std::uint64_t>> Samples;
    };
    // An outgoing offer: its listening socket and the connections that have not shown a token yet.
    struct TConnection {
        int Fd = -1;
        long long SinceMs = 0;
        std::array<std::uint8_t, kFetchRequestBytes> Bytes{};
        std::size_t Got = 0;
    };
    struct TOutgoingOffer {
        std::uint32_t WireId = 0;
        std::string Recipient;              // ANSI
        std::string RecipientUtf8;          // as its datagrams name it
        std::uint32_t RecipientAddress = 0; // where the recipient's key came from
        TExtensionKey SenderKey{};          // the offer's own public key, which the datagrams carry
        TOfferToken Token{};                // agreed with the recipient's key: never on the wire
        int Listen = -1;
        std::uint16_t Port = 0;
        std::vector<TTransferId> Files;
        std::vector<TConnection> Pending;
        bool Sent = false;
    };
    // An incoming offer whose datagrams are not all in yet.
    struct TIncomingParts {
        TFileOfferMessage Head;
        std::string SenderUtf8; // as its datagrams carry it: the token binds it
        std::uint32_t Source = 0;
        std::map<std::uint16_t, TOfferedFile> Files;
        long long SinceMs = 0;
    };

    // A snapshot of the ids: a hook may Forget a transfer while a loop walks them.
    std::vector<TTransferId> Ids() const;
    TTransfer* FindTransfer(TTransferId id);
    const TTransfer* FindTransfer(TTransferId id) const;
    TOutgoingOffer* FindOutgoing(std::uint32_t wireId);
    TTransfer& Add(TTransferInfo info);
    void SetState(TTransfer& transfer, TTransferState state);
    void End(TTransfer& transfer, TTransferState state, TTransferFailure reason);
    int RunningCount(TTransferDirection direction) const;
    void StartQueued();
    void EnsureTick();
    void WatchWorkers();
    void OnWake();
    void WorkerEnded(TTransfer& transfer);
    // The worker's count of bytes into the transfer; whether it moved since the last look.
    bool TakeBytes(TTransfer& transfer);
    void Sample(TTransfer& transfer, long long now);
    void CloseOfferIfDone(TOutgoingOffer& offer);
    void CloseOffer(TOutgoingOffer& offer);
    int FolderFd();

    // FileTransfersWire.cpp: the datagrams and the sender's connections.
    void SendOffer(TOutgoingOffer& offer);
    void SendAnswer(std::uint8_t type, std::uint32_t wireId, const std::string& recipientUtf8,
                    std::uint16_t index);
    void SendAnswerFor(const TTransfer& transfer, std::uint8_t type);
    void OnOfferContent(const std::string& nick, const std::string& utf8Nick, std::uint32_t source,
                        const std::string& content);
    void OfferPart(const std::string& nick, const std::string& utf8Nick, std::uint32_t source,
                   const TFileOfferMessage& message);
    void OfferComplete(const std::string& nick, const TIncomingParts& parts);
    void AnswerFromRecipient(const std::string& nick, std::uint32_t source, const TFileOfferMessage& message);
    void CancelFromSender(const std::string& nick, std::uint32_t source, const TFileOfferMessage& message);
    bool Listen(TOutgoingOffer& offer);
    void OnConnection(std::uint32_t wireId);
    void OnRequestBytes(std::uint32_t wireId, int fd);
    void DropConnection(TOutgoingOffer& offer, int fd);
    void Serve(TOutgoingOffer& offer, int fd, const TFetchRequest& request);
    void StartFetch(TTransfer& transfer);

    ITimerService& FTimers;
    IIoWatch& FIo;
    TChatEngine& FEngine;
    TTextLookup FText;
    TOfferKeyPair FKeys; // this run's, whose public half the engine announces; offers to it agree on it
    std::string FFolder;
    int FWake = -1; // eventfd the workers write
    bool FWakeWatched = false;
    std::unique_ptr<ITimer> FTick;
    std::uint32_t FFetchBind = 0;
    TTransferId FNextId = 1;
    std::uint64_t FNextGroup = 1;
    std::map<TTransferId, std::unique_ptr<TTransfer>> FTransfers;
    std::map<std::uint32_t, TOutgoingOffer> FOutgoing;                              // by wire id
    std::map<std::pair<std::string, std::uint32_t>, TIncomingParts> FAssembling;    // (sender, wire id)
    std::map<std::pair<std::string, std::uint32_t>, std::uint64_t> FIncomingGroups; // offers seen whole
};

} // namespace murmex
