#pragma once
// The SHA-256 of a file to offer, read on a thread of its own (a large file takes seconds).
#include "transfer/FileOfferMessage.h"
#include "transfer/TransferWorker.h"

namespace murmex {

class THashWorker final : public TTransferWorker {
public:
    // file: duplicated here.
    THashWorker(int wake, int file, std::uint64_t size);
    ~THashWorker() override;
    // Once Finished without a failure.
    const TSha256& Digest() const { return FDigest; }

private:
    TWorkerResult Run() override;

    int FFile;
    std::uint64_t FSize;
    TSha256 FDigest{};
};

} // namespace murmex
