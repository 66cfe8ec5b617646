#pragma once
// The sender's side of one file on its connection, after the request was checked: the reply head, the
// bytes read from the descriptor opened at the offer, then the recipient's verdict.
#include "transfer/TransferWorker.h"

namespace murmex {

class TServeWorker final : public TTransferWorker {
public:
    // socket: the accepted connection (non-blocking), closed here; file: duplicated here.
    TServeWorker(int wake, int socket, int file, std::uint64_t size);
    ~TServeWorker() override;

private:
    TWorkerResult Run() override;

    int FSocket;
    int FFile;
    std::uint64_t FSize;
};

} // namespace murmex
