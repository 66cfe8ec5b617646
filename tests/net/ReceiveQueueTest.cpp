// Real sockets on 127.0.0.1: nothing here leaves the machine.
#include "net/ReceiveQueue.h"

#include <arpa/inet.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace murmex {
namespace {

// A receiving socket on an ephemeral loopback port and a sender aimed at it.
struct TLoopbackPair {
    int receiver = ::socket(AF_INET, SOCK_DGRAM, 0);
    int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};

    explicit TLoopbackPair(int receiveBuffer = 0) {
        if (receiveBuffer > 0)
            setsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound = ::bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        socklen_t size = sizeof address;
        getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &size);
    }
    ~TLoopbackPair() {
        ::close(receiver);
        ::close(sender);
    }
    // Datagram `number` carries it in its first two bytes and is `length` bytes long.
    void Send(int number, std::size_t length = 20) {
        std::vector<std::uint8_t> bytes(length, 0x41);
        bytes[0] = static_cast<std::uint8_t>(number & 0xFF);
        bytes[1] = static_cast<std::uint8_t>(number >> 8);
        ::sendto(sender, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address),
                 sizeof address);
    }
    bool bound = false;
};

int Number(const TChatDatagram& datagram) {
    return datagram.Bytes[0] | (datagram.Bytes[1] << 8);
}

bool Readable(int handle, int waitMs) {
    pollfd entry{handle, POLLIN, 0};
    return ::poll(&entry, 1, waitMs) == 1;
}

// The thread works on its own schedule: this waits (bounded, on the thread's progress, not on a clock)
// until it has dealt with everything sent.
template <typename Done> bool AwaitThread(Done done) {
    for (int i = 0; i < 5'000'000 && !done(); ++i)
        std::this_thread::yield();
    return done();
}

TEST(ReceiveQueue, KeepsArrivalOrderAndWakesExactlyWhileDatagramsWait) {
    TLoopbackPair pair;
    ASSERT_TRUE(pair.bound);
    TReceiveQueue queue(pair.receiver);
    int error = 0;
    ASSERT_TRUE(queue.Start(error)) << error;
    EXPECT_FALSE(Readable(queue.WakeHandle(), 0));
    constexpr int kCount = 150; // more than two batches, fewer than the default buffer holds
    for (int i = 0; i < kCount; ++i)
        pair.Send(i, i == 7 ? 600 : 20 + i % 50);
    ASSERT_TRUE(Readable(queue.WakeHandle(), 10'000)) << "the thread signals the first datagram";
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(queue.Waiting()) << i;
        TChatDatagram datagram;
        const bool ok = queue.Take(datagram, error);
        if (i == 7) {
            // An oversized datagram fails in its place; the ones behind it are kept.
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, EMSGSIZE);
            EXPECT_EQ(datagram.Received, 0u);
            continue;
        }
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(Number(datagram), i);
        EXPECT_EQ(datagram.Received, 20u + i % 50);
        EXPECT_EQ(datagram.Bytes[datagram.Received], 0) << "zero-filled past the length";
    }
    EXPECT_FALSE(queue.Waiting());
    EXPECT_FALSE(Readable(queue.WakeHandle(), 0)) << "an emptied queue no longer wakes the loop";
    TChatDatagram none;
    EXPECT_FALSE(queue.Take(none, error));
    EXPECT_EQ(error, EAGAIN);
    EXPECT_EQ(queue.Dropped(), 0u);
}

TEST(ReceiveQueue, DropsAndCountsWhatArrivesPastItsBound) {
    TLoopbackPair pair;
    ASSERT_TRUE(pair.bound);
    TReceiveQueue queue(pair.receiver, 4 * sizeof(TChatDatagram));
    const std::size_t capacity = queue.Capacity();
    ASSERT_GE(capacity, 2u);
    int error = 0;
    ASSERT_TRUE(queue.Start(error)) << error;
    const int count = static_cast<int>(capacity) + 100;
    for (int i = 0; i < count; ++i)
        pair.Send(i);
    ASSERT_TRUE(AwaitThread([&] { return queue.Dropped() == 100u; })) << queue.Dropped();
    for (int i = 0; i < static_cast<int>(capacity); ++i) {
        TChatDatagram datagram;
        ASSERT_TRUE(queue.Take(datagram, error)) << i;
        EXPECT_EQ(Number(datagram), i) << "the oldest are kept";
    }
    EXPECT_FALSE(queue.Waiting());
    // Room again: what comes now is kept.
    pair.Send(5000);
    ASSERT_TRUE(Readable(queue.WakeHandle(), 10'000));
    TChatDatagram datagram;
    ASSERT_TRUE(queue.Take(datagram, error));
    EXPECT_EQ(Number(datagram), 5000);
    EXPECT_EQ(queue.Dropped(), 100u);
}

TEST(ReceiveQueue, CountsTheKernelsDropsToo) {
    // No thread: the kernel's small buffer overflows, and the next receive tells by how much.
    TLoopbackPair pair(4096);
    ASSERT_TRUE(pair.bound);
    TReceiveQueue queue(pair.receiver);
    for (int i = 0; i < 200; ++i)
        pair.Send(i, 500);
    int error = 0;
    int kept = 0;
    for (TChatDatagram datagram; queue.Waiting() && queue.Take(datagram, error);)
        ++kept;
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, 200);
    // The kernel stamps its count on the datagrams queued after the drops.
    pair.Send(200, 500);
    ASSERT_TRUE(queue.Waiting());
    EXPECT_EQ(queue.Dropped(), static_cast<std::uint64_t>(200 - kept));
}

TEST(ReceiveQueue, StoppedThreadLeavesTheSocketAloneAndKeepsWhatItQueued) {
    TLoopbackPair pair;
    ASSERT_TRUE(pair.bound);
    TReceiveQueue queue(pair.receiver);
    int error = 0;
    ASSERT_TRUE(queue.Start(error)) << error;
    pair.Send(1);
    ASSERT_TRUE(Readable(queue.WakeHandle(), 10'000));
    queue.Stop();
    pair.Send(2);
    std::uint8_t byte = 0;
    EXPECT_EQ(::recv(pair.receiver, &byte, 1, MSG_DONTWAIT | MSG_PEEK), 1) << "the stopped thread read on";
    TChatDatagram datagram;
    ASSERT_TRUE(queue.Take(datagram, error));
    EXPECT_EQ(Number(datagram), 1);
    // Started again, it picks up where it left off.
    ASSERT_TRUE(queue.Start(error)) << error;
    ASSERT_TRUE(Readable(queue.WakeHandle(), 10'000)) << "the thread took the datagram that waited";
    ASSERT_TRUE(queue.Take(datagram, error));
    EXPECT_EQ(Number(datagram), 2);
    // The destructor ends a thread that waits on an idle socket.
}

// The source of every datagram, also when one batch brings several senders' and when there is no thread
// (the taker reads the socket itself): the engine tells our peers' list queries by it.
TEST(ReceiveQueue, EachDatagramCarriesTheAddressItCameFrom) {
    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "with the thread" : "without a thread");
        TLoopbackPair pair;
        ASSERT_TRUE(pair.bound);
        // Two more senders on addresses of their own (all of 127/8 is the loopback's).
        const std::uint32_t sources[] = {inet_addr("127.0.0.2"), inet_addr("127.0.0.3")};
        int senders[2] = {::socket(AF_INET, SOCK_DGRAM, 0), ::socket(AF_INET, SOCK_DGRAM, 0)};
        for (int i = 0; i < 2; ++i) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_addr.s_addr = sources[i];
            ASSERT_EQ(::bind(senders[i], reinterpret_cast<sockaddr*>(&local), sizeof local), 0) << errno;
        }
        TReceiveQueue queue(pair.receiver);
        int error = 0;
        if (threaded) {
            ASSERT_TRUE(queue.Start(error)) << error;
        }
        EXPECT_EQ(queue.LastSource(), 0u);
        constexpr int kCount = 40; // more than one receive call takes
        for (int i = 0; i < kCount; ++i) {
            const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(i), 0};
            ::sendto(senders[i % 3 == 0 ? 0 : 1], bytes, sizeof bytes, 0,
                     reinterpret_cast<const sockaddr*>(&pair.address), sizeof pair.address);
        }
        for (int i = 0; i < kCount; ++i) {
            ASSERT_TRUE(queue.Waiting()) << i;
            TChatDatagram datagram;
            ASSERT_TRUE(queue.Take(datagram, error)) << i;
            ASSERT_EQ(Number(datagram), i);
            EXPECT_EQ(queue.LastSource(), sources[i % 3 == 0 ? 0 : 1]) << i;
        }
        pair.Send(99);
        ASSERT_TRUE(queue.Waiting());
        TChatDatagram datagram;
        ASSERT_TRUE(queue.Take(datagram, error));
        EXPECT_EQ(queue.LastSource(), htonl(INADDR_LOOPBACK)) << "an unbound sender's";
        EXPECT_FALSE(queue.Take(datagram, error));
        EXPECT_EQ(queue.LastSource(), 0u) << "nothing taken";
        for (int sender : senders)
            ::close(sender);
    }
}

// The ring's memory: a stream taken as it comes never walks through the ring, and a burst that filled it deep
// gives its pages back once the taker has emptied it.
TEST(ReceiveQueue, AStreamTakenAsItComesKeepsToTheFirstSlots) {
    TLoopbackPair pair;
    ASSERT_TRUE(pair.bound);
    TReceiveQueue queue(pair.receiver);
    int error = 0;
    ASSERT_TRUE(queue.Start(error)) << error;
    EXPECT_EQ(queue.ResidentBytes(), 0u) << "nothing touched before anything came";
    constexpr int kCount = 1000; // going round slot by slot, twice the bound of the ring would be touched
    for (int i = 0; i < kCount; ++i) {
        pair.Send(i, MaxDatagramSize);
        ASSERT_TRUE(Readable(queue.WakeHandle(), 10'000)) << i;
        TChatDatagram datagram;
        ASSERT_TRUE(queue.Take(datagram, error)) << i;
        ASSERT_EQ(Number(datagram), i);
    }
    EXPECT_LT(queue.ResidentBytes(), std::size_t{256} << 10);
}

TEST(ReceiveQueue, ADeepBurstGivesItsMemoryBackOnceTaken) {
    TLoopbackPair pair;
    ASSERT_TRUE(pair.bound);
    TReceiveQueue queue(pair.receiver);
    int error = 0;
    ASSERT_TRUE(queue.Start(error)) << error;
    // Sent in rounds the kernel's buffer holds, each taken off the socket by the thread before the next;
    // nothing is taken from the queue meanwhile, so it grows to the whole burst.
    constexpr int kRounds = 20;
    constexpr int kPerRound = 100;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kPerRound; ++i)
            pair.Send(round * kPerRound + i, MaxDatagramSize);
        ASSERT_TRUE(AwaitThread([&] { return !Readable(pair.receiver, 0); })) << round;
    }
    ASSERT_EQ(queue.Dropped(), 0u);
    const std::size_t deep = queue.ResidentBytes();
    EXPECT_GT(deep, std::size_t{kRounds * kPerRound} * MaxDatagramSize * 9 / 10);
    for (int i = 0; i < kRounds * kPerRound; ++i) {
        ASSERT_TRUE(queue.Waiting()) << i;
        TChatDatagram datagram;
        ASSERT_TRUE(queue.Take(datagram, error)) << i;
        ASSERT_EQ(Number(datagram), i);
    }
    EXPECT_TRUE(AwaitThread([&] { return queue.ResidentBytes() < (std::size_t{256} << 10); }))
        << queue.ResidentBytes() << " of " << deep << " bytes still held";
    // And it fills again as before.
    pair.Send(7);
    ASSERT_TRUE(queue.Waiting());
    TChatDatagram datagram;
    ASSERT_TRUE(queue.Take(datagram, error));
    EXPECT_EQ(Number(datagram), 7);
}

} // namespace
} // namespace murmex
