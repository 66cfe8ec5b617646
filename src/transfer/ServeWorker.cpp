#include "transfer/ServeWorker.h"

#include "transfer/FetchRequest.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace murmex {
namespace {

constexpr std::size_t kSendfileChunk = std::size_t{1} << 30;

} // namespace

TServeWorker::TServeWorker(int wake, int socket, int file, std::uint64_t size)
    : TTransferWorker(wake), FSocket(socket), FFile(::fcntl(file, F_DUPFD_CLOEXEC, 0)), FSize(size) {}

TServeWorker::~TServeWorker() {
    Stop(); // before the descriptors the thread uses go
    if (FSocket >= 0)
        ::close(FSocket);
    if (FFile >= 0)
        ::close(FFile);
}

TWorkerResult TServeWorker::Run() {
    TWorkerResult result;
    result.Failure = TTransferFailure::ConnectionLost;
    BlockOn(FSocket);
    const auto head = EncodeFetchReply({fsSending, FSize});
    if (FFile < 0 || !SendAll(FSocket, head.data(), head.size(), result.Failure))
        return result;
    off_t offset = 0;
    while (static_cast<std::uint64_t>(offset) < FSize) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kSendfileChunk, FSize - offset));
        const off_t before = offset;
        const ssize_t sent = ::sendfile(FSocket, FFile, &offset, want);
        if (sent > 0) {
            AddBytes(static_cast<std::uint64_t>(offset - before));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(FSocket, POLLOUT))
                return result;
            continue;
        }
        // 0: the file became shorter than it was offered; the recipient sees too few bytes.
        return result;
    }
    ::shutdown(FSocket, SHUT_WR);
    std::uint8_t verdict = fvDamaged;
    std::size_t got = 0;
    if (!ReceiveExact(FSocket, &verdict, 1, got, result.Failure))
        return result;
    result.Failure = verdict == fvWhole ? TTransferFailure::None : TTransferFailure::HashMismatch;
    return result;
}

} // namespace murmex
