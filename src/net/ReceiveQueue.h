#pragma once
// A receive thread between a datagram socket and the event loop. The kernel buffer an ordinary user may ask
// for holds only a few hundred full datagrams, and a busy segment delivers that many in a few milliseconds
// while the window lays out text or the engine works: the thread moves each datagram into memory of our own
// as it arrives, and the event loop takes them from here at its pace. The queue is bounded; datagrams
// past the bound are dropped and counted with the kernel's own drops. One thread fills it and one empties
// it, without a lock: a loop preempted while holding one would stall the receive thread behind it, which
// is exactly the moment the kernel's buffer overflows.
#include "net/ChatDatagram.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

namespace murmex {

class TReceiveQueue {
public:
    // Room for 10,000 full datagrams and more; memory is only touched as far as a burst fills it.
    static constexpr std::size_t kDefaultCapacityBytes = std::size_t{8} << 20;

    // The socket stays the caller's, and must outlive the queue's thread (Stop before closing it).
    explicit TReceiveQueue(int socket, std::size_t capacityBytes = kDefaultCapacityBytes);
    ~TReceiveQueue();
    TReceiveQueue(const TReceiveQueue&) = delete;
    TReceiveQueue& operator=(const TReceiveQueue&) = delete;

    // Starts the thread; false with an errno value if it or its wake-up could not be made.
    bool Start(int& error);
    // Ends the thread; what it queued can still be taken.
    void Stop();
    // Readable exactly while something waits: for an event loop to wait on.
    int WakeHandle() const { return FWake; }
    // Whether a datagram (or a failed receive) waits. With the queue empty, what the socket already holds
    // is waited for (the thread's next batch) or, without a thread, read here: nothing the kernel has
    // delivered is missed. Called by the one thread that takes.
    bool Waiting();
    // The oldest datagram, zero-filled past its length. False with an errno value for a receive that failed
    // (an oversized datagram), or with EAGAIN when nothing waits. Called by the one thread that takes.
    bool Take(TChatDatagram& datagram, int& error);
    // Datagrams lost so far, because the kernel's buffer or this queue was full.
    std::uint64_t Dropped() const { return FKernelDropped.load() + FQueueDropped.load(); }
    std::size_t Capacity() const { return FCapacity; }

private:
    static constexpr std::size_t kBatch = 64;
    // How often a modest stream of datagrams is fetched, and what makes it modest: fewer than kStreamBatch
    // a period (16,000 a second). Waiting a period, or a few for a core, then costs a few dozen of the some
    // 300 full datagrams an ordinary user's kernel buffer holds.
    static constexpr long kStreamPeriodNs = 500'000;
    static constexpr std::size_t kStreamBatch = 8;
    struct TSlot {
        std::array<std::uint8_t, MaxDatagramSize> Bytes;
        std::uint16_t Length;
        int Error;
    };

    void Run();
    // One batch from the socket into the queue: how many datagrams it took (kept or dropped), and whether
    // the batch was full (more may wait). Only the filling side calls it: the thread, or the taker while
    // there is none.
    std::size_t DrainBatch(bool& full);
    // Batches until the socket is empty; how many datagrams they took.
    std::size_t DrainAll();
    void Publish(std::size_t count);
    bool SocketReadable() const;

    const int FSocket;
    const std::size_t FCapacity;
    // The ring, then kBatch slots that datagrams past the bound are read into and forgotten.
    std::unique_ptr<TSlot[]> FSlots;
    // Ever-growing counts of slots taken and filled; their difference is what waits.
    std::atomic<std::size_t> FHead{0};
    std::atomic<std::size_t> FTail{0};
    std::atomic<bool> FSignalled{false}; // FWake holds a count
    std::atomic<bool> FFetching{false};  // the thread holds datagrams it has not queued yet
    std::atomic<std::uint64_t> FKernelDropped{0};
    std::atomic<std::uint64_t> FQueueDropped{0};
    int FWake = -1;
    int FStop = -1;
    std::thread FThread;
};

} // namespace murmex
