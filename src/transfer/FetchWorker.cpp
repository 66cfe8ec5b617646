/*
 * Fetches one offered file over TCP on a worker thread. Run makes the socket and connects, then
 * Receive sends the request, checks the reply head and moves the bytes block by block from the
 * socket to the partial file and on to the hasher. The file gets its name only after the size, the
 * sender's end and the SHA-256 all agree. FSocket and the duplicated folder descriptor last as
 * long as the worker, so the destructor stops the thread before closing them.
 */
#include "transfer/FetchWorker.h"

#include "transfer/DownloadTarget.h"
#include "transfer/PipelinedHasher.h"
#include "transfer/Sha256.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace murmex {
TFetchWorker::TFetchWorker(int wake, TFetchOrder order) : TTransferWorker(wake), FOrder(std::move(order)) {
    FOrder.Folder = ::fcntl(FOrder.Folder, F_DUPFD_CLOEXEC, 0); // the caller keeps its own
}

TFetchWorker::~TFetchWorker() {
    Stop(); // before the socket and the folder the thread uses go
    if (FSocket >= 0)
        ::close(FSocket);
    if (FOrder.Folder >= 0)
        ::close(FOrder.Folder);
}

// ConnectFailed is set up front, so each early return here reports it; once connected, Receive's
// own result counts.
TWorkerResult TFetchWorker::Run() {
    TWorkerResult result;
    result.Failure = TTransferFailure::ConnectFailed;
    // Kept until the worker goes, so that Stop never shuts down a number the process has given out again.
    FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (FSocket < 0)
        return result;
    if (FOrder.BindAddress != 0) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = FOrder.BindAddress;
        if (::bind(FSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            return result;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = FOrder.Address;
    peer.sin_port = htons(FOrder.Port);
    if (::connect(FSocket, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
        if (errno != EINPROGRESS || !WaitFor(FSocket, POLLOUT))
            return result;
        // POLLOUT also comes up when the attempt has failed, so SO_ERROR has to say which it was.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(FSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return result;
    }
    BlockOn(FSocket);
    return Receive(FSocket);
}

// Refused stands until a later step sets something more exact. The local failure holds what the
// socket helpers report, and it reaches the result only once the file's bytes are under way.
TWorkerResult TFetchWorker::Receive(int socket) {
    TWorkerResult result;
    result.Failure = TTransferFailure::Refused;
    const auto request = EncodeFetchRequest(FOrder.Request);
    TTransferFailure failure = TTransferFailure::ConnectionLost;
    if (!SendAll(socket, request.data(), request.size(), failure))
        return result;
    std::array<std::uint8_t, kFetchReplyBytes> head{};
    std::size_t got = 0;
    // A sender that will not serve this closes without a word.
    if (!ReceiveExact(socket, head.data(), head.size(), got, failure))
        return result;
    const auto reply = DecodeFetchReply(head);
    if (!reply)
        return result;
    // Failure still says Refused here, so whoever reads the result must look at Busy first.
    if (reply->Status == fsBusy) {
        result.Busy = true;
        return result;
    }
    if (reply->Size != FOrder.Size) {
        result.Failure = TTransferFailure::SizeMismatch;
        return result;
    }
    // Only now, with the sender answering for this very file, does anything touch the folder.
    TDownloadTarget target(FOrder.Folder, FOrder.SafeName);
    const int file = target.Create();
    if (file < 0) {
        result.Failure = TTransferFailure::FolderUnusable;
        return result;
    }
    TPipelinedHasher hasher;
    std::uint64_t left = FOrder.Size;
    while (left > 0) {
        std::uint8_t* block = hasher.Acquire();
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(TPipelinedHasher::kBlockBytes, left));
        std::size_t filled = 0;
        // A connection that ends early can still leave filled above zero; those bytes are written
        // and hashed before the loss is reported.
        const bool whole = ReceiveExact(socket, block, want, filled, failure, true);
        for (std::size_t written = 0; written < filled;) {
            // write may take less than asked: of 1000 bytes it may take 600, and the next round
            // writes 400 from block + 600.
            const ssize_t done = ::write(file, block + written, filled - written);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0) {
                hasher.Submit(block, 0);
                result.Failure = TTransferFailure::WriteFailed;
                return result;
            }
            written += static_cast<std::size_t>(done);
        }
        hasher.Submit(block, filled);
        left -= filled;
        if (!whole) {
            result.Failure = failure; // the end before every byte: fewer than offered
            return result;
        }
    }
    // The sender must end right here: one byte more is a sender that lied about the size.
    std::uint8_t extra = 0;
    std::size_t more = 0;
    // A read that fails with nothing received passes, whatever ended it; the hash decides next.
    if (ReceiveExact(socket, &extra, 1, more, failure) || more != 0) {
        result.Failure = TTransferFailure::SizeMismatch;
        return result;
    }
    if (StopSaid())
        return result;
    const TSha256 digest = hasher.Finish();
    if (!SameBytes(digest.data(), FOrder.Sha256.data(), digest.size())) {
        const std::uint8_t verdict = fvDamaged;
        SendAll(socket, &verdict, 1, failure);
        result.Failure = TTransferFailure::HashMismatch;
        return result;
    }
    // Named before the sender hears fvWhole, so that a failed Publish is never answered as a
    // success.
    if (!target.Publish(result.FinalName)) {
        result.Failure = TTransferFailure::WriteFailed;
        return result;
    }
    const std::uint8_t verdict = fvWhole;
    SendAll(socket, &verdict, 1, failure);
    result.Failure = TTransferFailure::None;
    return result;
}

} // namespace murmex
