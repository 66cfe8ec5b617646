/*
 * Runs a derived class's Run on its own thread and gives it socket calls that a Stop can
 * interrupt. Start launches the thread, which stores its result, marks itself finished and wakes
 * the owner through FWake. Stop reaches the thread in three ways: the FStopSaid flag, the FStop
 * eventfd that ends a poll, and a shutdown of the socket registered by BlockOn. Result and Stop
 * both join, so after either the thread is gone.
 */
#include "transfer/TransferWorker.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace murmex {

TTransferWorker::TTransferWorker(int wake) : FWake(wake), FStop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TTransferWorker::~TTransferWorker() {
    // Run uses the derived class's members, so a derived destructor has to call Stop itself before
    // they go; this second call then finds nothing left to join.
    Stop();
    if (FStop >= 0)
        ::close(FStop);
}

void TTransferWorker::Start() {
    FThread = std::thread([this] {
        TWorkerResult result = Run();
        if (StopSaid())
            result.Stopped = true;
        // The result is written before FFinished is set, and the wake-up comes last, so an owner
        // that wakes and sees Finished finds the result complete.
        FResult = std::move(result);
        FFinished.store(true);
        Wake();
    });
}

void TTransferWorker::Stop() {
    // The exchange lets only the first call send the signals. The flag is set before the socket is
    // loaded, while BlockOn stores the socket before it reads the flag, so at least one side sees
    // the other.
    if (!FStopSaid.exchange(true) && FStop >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(FStop, &one, sizeof one);
        if (const int socket = FBlockingSocket.load(); socket >= 0)
            ::shutdown(socket, SHUT_RDWR);
    }
    if (FThread.joinable())
        FThread.join();
}

const TWorkerResult& TTransferWorker::Result() {
    if (FThread.joinable())
        FThread.join();
    return FResult;
}

void TTransferWorker::BlockOn(int socket) {
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) & ~O_NONBLOCK);
    FBlockingSocket.store(socket);
    // A Stop just before the store saw no socket to shut down.
    if (StopSaid())
        ::shutdown(socket, SHUT_RDWR);
}

void TTransferWorker::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(FWake, &one, sizeof one);
}

void TTransferWorker::AddBytes(std::uint64_t count) {
    // A separate load and store loses no count as long as only the worker's own thread adds; the
    // atomic is for the owner's reads.
    const std::uint64_t now = FBytes.load() + count;
    FBytes.store(now);
    if (now >= FNextStep) {
        // FNextStep starts at 1, so a first piece of 1,000 bytes wakes the owner at once and the
        // next wake-up comes at 4,195,304. Counting from now means a large piece causes one
        // wake-up, not several.
        FNextStep = now + kProgressStep;
        Wake();
    }
}

bool TTransferWorker::WaitFor(int fd, short events) {
    pollfd watched[2] = {{fd, events, 0}, {FStop, POLLIN, 0}};
    for (;;) {
        if (StopSaid())
            return false;
        const int ready = ::poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (watched[1].revents & POLLIN) != 0)
            return false;
        // Errors and hang-ups count as ready too, so that the caller's next send or recv reports
        // them.
        if (watched[0].revents != 0)
            return true;
    }
}

// Reads errno, so it must directly follow the failed call. At a Stop it returns false with failure
// unchanged.
bool TTransferWorker::MayGoOn(int fd, short events, TTransferFailure& failure) {
    if (errno == EINTR)
        return true;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return WaitFor(fd, events);
    failure = TTransferFailure::ConnectionLost;
    return false;
}

bool TTransferWorker::SendAll(int fd, const void* data, std::size_t size, TTransferFailure& failure) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t sent = 0;
    while (sent < size) {
        // MSG_NOSIGNAL makes a closed connection an error here instead of a SIGPIPE that could end
        // the process. send may take only part, hence the loop.
        const ssize_t done = ::send(fd, bytes + sent, size - sent, MSG_NOSIGNAL);
        if (done > 0) {
            sent += static_cast<std::size_t>(done);
            continue;
        }
        if (done < 0 && MayGoOn(fd, POLLOUT, failure))
            continue;
        if (done == 0)
            failure = TTransferFailure::ConnectionLost;
        return false;
    }
    return true;
}

bool TTransferWorker::ReceiveExact(int fd, void* data, std::size_t size, std::size_t& got,
                                   TTransferFailure& failure, bool count) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    got = 0;
    while (got < size) {
        // Whatever has come, not the whole block: the bytes count as they arrive, so a slow link shows
        // progress (and is not taken for a stalled one).
        const ssize_t done = ::recv(fd, bytes + got, size - got, 0);
        if (done > 0) {
            got += static_cast<std::size_t>(done);
            if (count)
                AddBytes(static_cast<std::uint64_t>(done));
            continue;
        }
        if (done < 0 && MayGoOn(fd, POLLIN, failure))
            continue;
        // 0 is the end of the stream, from the peer or from Stop's own shutdown; in the latter
        // case Start's Stopped flag tells the owner the real cause.
        if (done == 0)
            failure = TTransferFailure::ConnectionLost;
        return false;
    }
    return true;
}

} // namespace murmex
