#pragma once
// The recipient's side of one file: connect to the sender, ask with the offer's token, take exactly the
// offered number of bytes into NAME.part, check its SHA-256, give it its name, and tell the sender.
#include "transfer/FetchRequest.h"
#include "transfer/TransferWorker.h"

#include <string>

namespace murmex {

struct TFetchOrder {
    std::uint32_t Address = 0; // the sender's, network byte order
    std::uint16_t Port = 0;    // host order
    TFetchRequest Request;
    std::uint64_t Size = 0;
    TSha256 Sha256{};
    int Folder = -1; // the download folder's descriptor, duplicated as the worker is made
    std::string SafeName;
    // Tests: the local address to connect from (network byte order; 0: any).
    std::uint32_t BindAddress = 0;
};

class TFetchWorker final : public TTransferWorker {
public:
    TFetchWorker(int wake, TFetchOrder order);
    ~TFetchWorker() override;

private:
    TWorkerResult Run() override;
    TWorkerResult Receive(int socket);

    TFetchOrder FOrder;
    int FSocket = -1;
};

} // namespace murmex
