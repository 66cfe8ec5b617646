#pragma once
// The part of a transfer that runs on a thread of its own, so that no byte of a file ever waits in the
// session's event loop: the session's thread starts it, reads its count of bytes, stops it, and learns
// through the owner's wake-up descriptor (an eventfd) that it passed a step or ended. The worker keeps no
// time: stalls and expiry are the session's, on its clock.
#include "transfer/IFileTransfers.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace murmex {

struct TWorkerResult {
    TTransferFailure Failure = TTransferFailure::None;
    bool Busy = false;     // the sender had no place: ask again later
    bool Stopped = false;  // Stop came first
    std::string FinalName; // a fetched file's name in the download folder
};

class TTransferWorker {
public:
    // wake: the owner's eventfd, written at the first bytes, at every step of kProgressStep bytes after,
    // and at the end.
    explicit TTransferWorker(int wake);
    // Stops and joins.
    virtual ~TTransferWorker();
    TTransferWorker(const TTransferWorker&) = delete;
    TTransferWorker& operator=(const TTransferWorker&) = delete;

    static constexpr std::uint64_t kProgressStep = std::uint64_t{4} << 20;

    void Start();
    // Asks the thread to end at once (it leaves nothing half-written behind) and waits for it.
    void Stop();
    std::uint64_t Bytes() const { return FBytes.load(); }
    bool Finished() const { return FFinished.load(); }
    // Once Finished; joins the thread.
    const TWorkerResult& Result();

protected:
    virtual TWorkerResult Run() = 0;
    // Waits until fd has the events or Stop was said: false for Stop.
    bool WaitFor(int fd, short events);
    // The whole buffer out, or false (Stop, an error: failure says which).
    bool SendAll(int fd, const void* data, std::size_t size, TTransferFailure& failure);
    // Exactly size bytes in; false at Stop, an error, or the end before them (got says how many came).
    // count: each piece counts into Bytes as it comes.
    bool ReceiveExact(int fd, void* data, std::size_t size, std::size_t& got, TTransferFailure& failure,
                      bool count = false);
    void AddBytes(std::uint64_t count);
    bool StopSaid() const { return FStopSaid.load(); }
    // The bytes move on a blocking socket, a whole block a call, fewer system calls than waiting for
    // readiness: Stop shuts this socket down, which ends any call blocked on it at once.
    void BlockOn(int socket);
    const std::atomic<bool>& StopFlag() const { return FStopSaid; }

private:
    void Wake();
    // After a send or recv failed with errno: true to try again (interrupted, or fd is ready again); false at
    // Stop or for an error, which failure then names.
    bool MayGoOn(int fd, short events, TTransferFailure& failure);

    const int FWake;
    int FStop = -1; // eventfd: readable once Stop was said
    std::atomic<bool> FStopSaid{false};
    std::atomic<int> FBlockingSocket{-1};
    std::atomic<std::uint64_t> FBytes{0};
    std::uint64_t FNextStep = 1; // the first bytes, then every step
    std::atomic<bool> FFinished{false};
    TWorkerResult FResult;
    std::thread FThread;
};

} // namespace murmex
