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
#include <netinet/in.h>
#include <sys/socket.h>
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
    // delivered is missed. justSent: a datagram of this host went out since the last look, and is given a
    // moment to come through the kernel. Called by the one thread that takes.
    bool Waiting(bool justSent = false);
    // An event loop that wakes on WakeHandle needs no waiting in Waiting: what the socket holds comes with
    // the next wake-up. Without one (a loop that looks on a tick), Waiting waits for it.
    void SetWakesOnArrival(bool wakes) { FWakesOnArrival = wakes; }
    // The oldest datagram, zero-filled past its length. False with an errno value for a receive that failed
    // (an oversized datagram), or with EAGAIN when nothing waits. Called by the one thread that takes.
    bool Take(TChatDatagram& datagram, int& error);
    // Where the datagram Take handed out last came from: an IPv4 address in network byte order, 0 for a
    // receive that failed outright, for nothing taken and before the first. Called by the one thread that
    // takes.
    std::uint32_t LastSource() const { return FLastSource; }
    // Datagrams lost so far, because the kernel's buffer or this queue was full.
    std::uint64_t Dropped() const { return FKernelDropped.load() + FQueueDropped.load(); }
    std::size_t Capacity() const { return FCapacity; }
    // Bytes of the ring that hold memory now (touched since the ring last gave its free part back).
    std::size_t ResidentBytes() const;

private:
    // Datagrams one receive call takes at most: a burst takes several calls, and a stream's call sets up
    // no more headers than it is likely to fill.
    static constexpr std::size_t kBatch = 16;
    // A stream of datagrams (each closer to the last than kLongestPeriodNs) is fetched once a period, sized
    // to bring about kStreamBatch datagrams at the rate they come: the thread and the event loop then wake
    // once for a few datagrams instead of once for each. The period is bounded both ways, so that what
    // waits in the kernel meanwhile stays a few dozen of the some 300 full datagrams an ordinary user's
    // buffer holds, also when a burst begins in the middle of one; a period that brings kBurstBatch or
    // more is a burst, fetched as it comes. A datagram alone is handed on at once.
    static constexpr long long kShortestPeriodNs = 250'000;
    static constexpr long long kLongestPeriodNs = 4'000'000;
    static constexpr std::size_t kStreamBatch = 8;
    static constexpr std::size_t kBurstBatch = 64;
    // The ring fills from its first slot again whenever it has run empty, so a stream that is taken as it
    // comes keeps to these few slots. Deeper than that (a burst the event loop was slow to take), the slots
    // past them go back to the system once the queue is empty again: a flood leaves no lasting trace.
    static constexpr std::size_t kKeptSlots = 256;
    struct TSlot {
        std::array<std::uint8_t, MaxDatagramSize> Bytes;
        std::uint16_t Length;
        int Error;
        std::uint32_t Source;
    };
    struct TUnmap {
        std::size_t Bytes;
        void operator()(TSlot* slots) const;
    };

    void Run();
    // The slot of the ever-growing count index.
    TSlot& SlotOf(std::size_t index) const { return FSlots[(index - FBase.load()) % FCapacity]; }
    // Gives back the pages past the kept slots once the queue is empty, or asks the taker to say when it
    // is. Only the filling side calls it.
    void ReleaseIfDeep();
    // One batch from the socket into the queue: how many datagrams it took (kept or dropped), and whether
    // the batch was full (more may wait). Only the filling side calls it: the thread, or the taker while
    // there is none.
    std::size_t DrainBatch(bool& full);
    // Batches until the socket is empty; how many datagrams they took.
    std::size_t DrainAll();
    void Publish(std::size_t count);
    bool SocketReadable(long graceNs) const;

    const int FSocket;
    const std::size_t FCapacity;
    // The ring, then kBatch slots that datagrams past the bound are read into and forgotten; pages of their
    // own, so that the free part can be given back.
    std::unique_ptr<TSlot[], TUnmap> FSlots;
    // The filling side's message headers, set up once: a batch fills in only what changes.
    std::array<mmsghdr, kBatch> FHeaders{};
    std::array<iovec, kBatch> FVectors{};
    std::array<sockaddr_in, kBatch> FNames{};
    alignas(cmsghdr) std::array<std::array<char, CMSG_SPACE(sizeof(std::uint32_t))>, kBatch> FControls{};
    std::size_t FMapped = 0; // bytes of the ring's pages
    // The count index that sits in the first slot: moved on by the filling side while the queue is empty.
    std::atomic<std::size_t> FBase{0};
    std::size_t FDeepest = 0;                // slots from the first one touched since the last release
    std::atomic<bool> FReleaseWanted{false}; // the taker signals FRelease when it has emptied the queue
    // Ever-growing counts of slots taken and filled; their difference is what waits.
    std::atomic<std::size_t> FHead{0};
    std::atomic<std::size_t> FTail{0};
    std::atomic<bool> FSignalled{false}; // FWake holds a count
    std::atomic<bool> FFetching{false};  // the thread holds datagrams it has not queued yet
    std::atomic<std::uint64_t> FKernelDropped{0};
    std::atomic<std::uint64_t> FQueueDropped{0};
    bool FWakesOnArrival = false;
    std::uint32_t FLastSource = 0; // the taker's
    int FWake = -1;
    int FStop = -1;
    int FRelease = -1;
    std::thread FThread;
};

} // namespace murmex
