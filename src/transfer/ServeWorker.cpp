#include "transfer/ServeWorker.h"

#include "transfer/FetchRequest.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace murmex {
namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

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
    // pread and send, a block at a time: on loopback this moved 1 GiB faster than sendfile, whose pages
    // are copied on the receiving side all the same (bench/file_transfer_bench).
    std::vector<std::uint8_t> block(kBlockBytes);
    std::uint64_t at = 0;
    while (at < FSize) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), FSize - at));
        const ssize_t got = ::pread(FFile, block.data(), want, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        // 0: the file became shorter than it was offered; the recipient sees too few bytes.
        if (got <= 0 || !SendAll(FSocket, block.data(), static_cast<std::size_t>(got), result.Failure))
            return result;
        at += static_cast<std::uint64_t>(got);
        AddBytes(static_cast<std::uint64_t>(got));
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
