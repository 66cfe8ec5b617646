/*
 * Hashes a file through a duplicate of the caller's descriptor, so each side closes its own. A
 * failed duplication leaves a negative descriptor, which Run reports as Unreadable, just like a
 * failed hash.
 */
#include "transfer/HashWorker.h"

#include "transfer/Sha256.h"

#include <fcntl.h>
#include <unistd.h>

namespace murmex {

THashWorker::THashWorker(int wake, int file, std::uint64_t size)
    : TTransferWorker(wake), FFile(::fcntl(file, F_DUPFD_CLOEXEC, 0)), FSize(size) {}

THashWorker::~THashWorker() {
    Stop(); // before the descriptor the thread reads goes
    if (FFile >= 0)
        ::close(FFile);
}

TWorkerResult THashWorker::Run() {
    TWorkerResult result;
    std::atomic<std::uint64_t> done{0};
    if (FFile < 0 || !Sha256OfFile(FFile, FSize, FDigest, &done, &StopFlag()))
        result.Failure = TTransferFailure::Unreadable;
    AddBytes(done.load());
    return result;
}

} // namespace murmex
