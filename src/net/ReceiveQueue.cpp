#include "net/ReceiveQueue.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <system_error>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace murmex {
namespace {

void Signal(int handle) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(handle, &one, sizeof one);
}

// Clears the fetching mark once the batch is queued (or dropped), on every way out.
struct TFetchEnd {
    std::atomic<bool>& Fetching;
    ~TFetchEnd() { Fetching.store(false); }
};

void Unsignal(int handle) {
    std::uint64_t value = 0;
    [[maybe_unused]] ssize_t taken = ::read(handle, &value, sizeof value);
}

// The thread wakes for a few microseconds' work and must get a core soon after, also when every core is
// busy: a short slice lets the scheduler (EEVDF, Linux 6.12 on) run it ahead of the busy tasks, at the same
// nice value. A kernel that does not know it refuses it, and the thread runs as before.
void AskForShortSlices() {
    // The kernel's struct sched_attr in its first form; glibc before 2.41 does not declare it.
    struct {
        std::uint32_t Size, Policy;
        std::uint64_t Flags;
        std::int32_t Nice;
        std::uint32_t Priority;
        std::uint64_t Runtime, Deadline, Period;
    } attributes{};
    attributes.Size = sizeof attributes;
    attributes.Policy = SCHED_OTHER;
    attributes.Nice = ::getpriority(PRIO_PROCESS, 0);
    attributes.Runtime = 100'000; // ns: the shortest slice the kernel takes
    ::syscall(SYS_sched_setattr, 0, &attributes, 0);
}

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::size_t PageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

void TReceiveQueue::TUnmap::operator()(TSlot* slots) const {
    ::munmap(slots, Bytes);
}

TReceiveQueue::TReceiveQueue(int socket, std::size_t capacityBytes)
    : FSocket(socket), FCapacity(std::max<std::size_t>(1, capacityBytes / sizeof(TSlot))),
      FWake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), FStop(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      FRelease(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    // Pages of their own, left untouched: the kernel gives the queue memory only where a burst fills it,
    // and takes back what MADV_DONTNEED gives back.
    const std::size_t page = PageSize();
    FMapped = ((FCapacity + kBatch) * sizeof(TSlot) + page - 1) / page * page;
    void* memory = ::mmap(nullptr, FMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    FSlots = std::unique_ptr<TSlot[], TUnmap>(static_cast<TSlot*>(memory), TUnmap{FMapped});
    for (std::size_t i = 0; i < kBatch; ++i) {
        FHeaders[i].msg_hdr.msg_iov = &FVectors[i];
        FHeaders[i].msg_hdr.msg_iovlen = 1;
        FHeaders[i].msg_hdr.msg_control = FControls[i].data();
        FHeaders[i].msg_hdr.msg_name = &FNames[i];
    }
    // Each receive then carries the kernel's count of this socket's drops.
    const int one = 1;
    setsockopt(FSocket, SOL_SOCKET, SO_RXQ_OVFL, &one, sizeof one);
}

TReceiveQueue::~TReceiveQueue() {
    Stop();
    for (int handle : {FWake, FStop, FRelease})
        if (handle >= 0)
            ::close(handle);
}

bool TReceiveQueue::Start(int& error) {
    if (FThread.joinable())
        return true;
    if (FWake < 0 || FStop < 0 || FRelease < 0) {
        error = EMFILE;
        return false;
    }
    try {
        FThread = std::thread([this] { Run(); });
    } catch (const std::system_error& failure) {
        error = failure.code().value();
        return false;
    }
    return true;
}

void TReceiveQueue::Stop() {
    if (!FThread.joinable())
        return;
    Signal(FStop);
    FThread.join();
    Unsignal(FStop);
}

void TReceiveQueue::Run() {
    AskForShortSlices();
    long long lastWake = MonotonicNs() - kLongestPeriodNs;
    for (;;) {
        pollfd waits[3] = {{FSocket, POLLIN, 0}, {FStop, POLLIN, 0}, {FRelease, POLLIN, 0}};
        if (::poll(waits, 3, -1) < 0)
            continue; // EINTR; nothing else fails with valid handles
        if (waits[1].revents != 0 || (waits[0].revents & POLLNVAL) != 0)
            return;
        if (waits[2].revents != 0)
            Unsignal(FRelease);
        const long long now = MonotonicNs();
        const long long gap = now - lastWake;
        lastWake = now;
        std::size_t fetched = DrainAll();
        // The gap to the wake before is the first guess of the stream's rate; each period corrects it.
        long long period = std::clamp<long long>(gap * static_cast<long long>(kStreamBatch),
                                                 kShortestPeriodNs, kLongestPeriodNs);
        while (gap < kLongestPeriodNs && fetched > 0 && fetched < kBurstBatch) {
            pollfd stop{FStop, POLLIN, 0};
            const timespec wait{0, static_cast<long>(period)};
            if (::ppoll(&stop, 1, &wait, nullptr) != 0)
                return;
            fetched = DrainAll();
            if (fetched > 0)
                period = std::clamp<long long>(period * static_cast<long long>(kStreamBatch) /
                                                   static_cast<long long>(fetched),
                                               kShortestPeriodNs, kLongestPeriodNs);
        }
        lastWake = fetched > 0 ? MonotonicNs() : lastWake;
        ReleaseIfDeep();
    }
}

void TReceiveQueue::ReleaseIfDeep() {
    if (FDeepest <= kKeptSlots)
        return;
    const std::size_t tail = FTail.load();
    if (FHead.load() != tail) {
        // Queued datagrams may sit anywhere in the ring: once the taker has them all, it says so.
        FReleaseWanted.store(true);
        if (FHead.load() != tail)
            return;
        FReleaseWanted.store(false);
    }
    // The next batch starts at the first slot again, so everything past the kept ones is free.
    const std::size_t page = PageSize();
    const std::size_t from = (kKeptSlots * sizeof(TSlot) + page - 1) / page * page;
    if (from < FMapped)
        ::madvise(reinterpret_cast<char*>(FSlots.get()) + from, FMapped - from, MADV_DONTNEED);
    FDeepest = kKeptSlots;
}

std::size_t TReceiveQueue::ResidentBytes() const {
    const std::size_t page = PageSize();
    std::vector<unsigned char> pages(FMapped / page);
    if (::mincore(FSlots.get(), FMapped, pages.data()) != 0)
        return 0;
    return page * static_cast<std::size_t>(std::count_if(
                      pages.begin(), pages.end(), [](unsigned char entry) { return (entry & 1) != 0; }));
}

std::size_t TReceiveQueue::DrainAll() {
    std::size_t fetched = 0;
    bool full = true;
    while (full)
        fetched += DrainBatch(full);
    return fetched;
}

std::size_t TReceiveQueue::DrainBatch(bool& full) {
    full = false;
    // From the receive on until the batch is queued, the socket may look empty although datagrams are
    // on their way into the queue: Waiting() waits for them rather than ending the taker's round early.
    FFetching.store(true);
    const TFetchEnd end{FFetching};
    const std::size_t tail = FTail.load();
    const std::size_t head = FHead.load();
    // Run empty, the ring starts again at its first slot, whose pages are the ones most likely to be there.
    if (head == tail)
        FBase.store(tail);
    const std::size_t room = FCapacity - (tail - head);
    const std::size_t batch = room > 0 ? std::min(kBatch, room) : kBatch;
    for (std::size_t i = 0; i < batch; ++i) {
        TSlot& slot = room > 0 ? SlotOf(tail + i) : FSlots[FCapacity + i];
        FVectors[i] = {slot.Bytes.data(), slot.Bytes.size()};
        FHeaders[i].msg_hdr.msg_controllen = FControls[i].size();
        FHeaders[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    }
    FDeepest =
        std::max(FDeepest, room > 0 ? std::min(FCapacity, tail - FBase.load() + batch) : FCapacity + kBatch);
    // MSG_TRUNC gives an oversized datagram's real length, so it fails as it did on Windows.
    const int received =
        ::recvmmsg(FSocket, FHeaders.data(), static_cast<unsigned>(batch), MSG_DONTWAIT | MSG_TRUNC, nullptr);
    if (received < 0) {
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)
            return 0;
        if (room == 0) {
            ++FQueueDropped;
            return 1;
        }
        TSlot& slot = SlotOf(tail);
        slot.Length = 0;
        slot.Error = error;
        slot.Source = 0;
        Publish(1);
        return 1;
    }
    for (int i = 0; i < received; ++i) {
        msghdr& message = FHeaders[i].msg_hdr;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
             header = CMSG_NXTHDR(&message, header))
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SO_RXQ_OVFL) {
                std::uint32_t dropped = 0;
                std::memcpy(&dropped, CMSG_DATA(header), sizeof dropped);
                FKernelDropped.store(dropped);
            }
        if (room == 0)
            continue;
        TSlot& slot = SlotOf(tail + static_cast<std::size_t>(i));
        const bool oversized = FHeaders[i].msg_len > MaxDatagramSize;
        slot.Length = oversized ? 0 : static_cast<std::uint16_t>(FHeaders[i].msg_len);
        slot.Error = oversized ? EMSGSIZE : 0;
        slot.Source = message.msg_namelen >= sizeof(sockaddr_in) && FNames[i].sin_family == AF_INET
                          ? FNames[i].sin_addr.s_addr
                          : 0;
    }
    if (room == 0)
        FQueueDropped += static_cast<std::uint64_t>(received);
    else if (received > 0)
        Publish(static_cast<std::size_t>(received));
    full = static_cast<std::size_t>(received) == batch;
    return static_cast<std::size_t>(received);
}

void TReceiveQueue::Publish(std::size_t count) {
    FTail.fetch_add(count);
    // The taker clears the flag only after it has emptied the wake-up, and looks again after that.
    if (!FSignalled.exchange(true))
        Signal(FWake);
}

bool TReceiveQueue::SocketReadable(long graceNs) const {
    pollfd entry{FSocket, POLLIN, 0};
    const timespec grace{0, graceNs};
    return ::ppoll(&entry, 1, &grace, nullptr) == 1 && (entry.revents & POLLIN) != 0;
}

bool TReceiveQueue::Waiting(bool justSent) {
    if (FTail.load() != FHead.load())
        return true;
    if (!FThread.joinable()) {
        bool full = false;
        DrainBatch(full);
        return FTail.load() != FHead.load();
    }
    if (FWakesOnArrival)
        return false;
    // A datagram just sent on this host may still be on its way through the kernel: a short grace (poll's
    // resolution is a millisecond, ppoll's finer) lets the tick that follows a send find it. Otherwise the
    // socket is only asked, so that a loop woken for one batch does not also wake for a timeout.
    const long grace = justSent ? 10'000 : 0;
    // What the kernel holds, or the thread has taken and not yet queued, is about to come: it is waited
    // for (a bounded wait, should the thread never get a core). The socket is asked first: a datagram
    // gone from it while the thread was not fetching is already queued.
    for (int round = 0; round < 1000 && FTail.load() == FHead.load(); ++round) {
        if (!SocketReadable(grace) && !FFetching.load())
            break;
        pollfd entry{FWake, POLLIN, 0};
        ::poll(&entry, 1, 1);
    }
    return FTail.load() != FHead.load();
}

bool TReceiveQueue::Take(TChatDatagram& datagram, int& error) {
    const std::size_t head = FHead.load();
    if (FTail.load() == head) {
        datagram.Bytes.fill(0);
        datagram.Received = 0;
        FLastSource = 0;
        error = EAGAIN;
        return false;
    }
    const TSlot& slot = SlotOf(head);
    std::memcpy(datagram.Bytes.data(), slot.Bytes.data(), slot.Length);
    std::fill(datagram.Bytes.begin() + slot.Length, datagram.Bytes.end(), std::uint8_t{0});
    datagram.Received = slot.Length;
    const int failure = slot.Error;
    FLastSource = slot.Source;
    // The slot is the thread's again from here on.
    FHead.store(head + 1);
    if (FTail.load() == head + 1) {
        Unsignal(FWake);
        FSignalled.store(false);
        // A batch published in between found the flag still set and left the wake-up to this side.
        if (FTail.load() != head + 1 && !FSignalled.exchange(true))
            Signal(FWake);
        // A deep ring waits for this moment to give its memory back.
        if (FReleaseWanted.load() && FTail.load() == head + 1 && FReleaseWanted.exchange(false))
            Signal(FRelease);
    }
    if (failure != 0) {
        error = failure;
        return false;
    }
    return true;
}

} // namespace murmex
