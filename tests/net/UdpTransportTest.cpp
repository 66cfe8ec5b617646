// Real sockets on the loopback broadcast address: nothing here leaves the machine.
#include "net/UdpTransport.h"

#include "platform/AnsiCodec.h"
#include "support/NetNamespace.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace murmex {
namespace {

// inet_addr returns the address in network byte order, so it goes into s_addr and
// SetBroadcastTarget as it is, without htonl.
const std::uint32_t kLoopbackBroadcast = inet_addr("127.255.255.255");

// Each test gets its own chat port so that tests running side by side do not hear each other.
std::uint32_t TestPort(int salt) {
    // The result is the setting, from 20000 to 39999, not the number on the wire. The factor 7
    // keeps the small salts used here (1 to 5) apart for neighbouring process ids: id 1000 with
    // salt 1 gives 27001, id 1001 gives 27008. WirePort then swaps the bytes, so 27001 (0x6979) is
    // bound as 31081 (0x7969).
    return 20000u + static_cast<std::uint32_t>((getpid() * 7 + salt) % 20000);
}

// A plain socket for watching the wire from outside the transport.
struct TRawSocket {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    explicit TRawSocket(std::uint16_t wirePort, bool share) {
        int one = 1;
        // Linux lets two UDP sockets bind one port only if both set SO_REUSEADDR. With share off,
        // this socket keeps the port to itself, which the bind failure test relies on.
        if (share)
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
        // A receive gives up after two seconds, so a datagram that never comes fails the test
        // instead of hanging it.
        timeval wait{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // The port is already in network byte order, so callers pass WirePort(...) or htons(...).
        // Zero lets the kernel pick a free port, which is enough for a socket that only sends. The
        // address stays INADDR_ANY, so broadcasts are heard too.
        local.sin_port = wirePort;
        // The outcome is stored rather than asserted, because a fatal gtest assertion cannot be
        // used in a constructor. Tests check it before they rely on the socket.
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    }
    ~TRawSocket() { ::close(fd); }
    // Returns what recv returned, so a timeout (-1) can be told from an empty datagram (0),
    // although out is empty in both cases. The 2000-byte buffer is larger than any datagram sent
    // in these tests, so lengths are not cut.
    ssize_t Receive(std::vector<std::uint8_t>& out) {
        out.assign(2000, 0);
        ssize_t n = ::recv(fd, out.data(), out.size(), 0);
        out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return n;
    }
    void SendTo(std::uint16_t wirePort, const std::vector<std::uint8_t>& bytes) {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = wirePort;
        target.sin_addr.s_addr = kLoopbackBroadcast;
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
    }
    bool bound = false;
};

// Polls as the receive loop does; a real wait, but bounded, for the kernel to deliver a loopback datagram.
bool WaitForData(TUdpTransport& transport) {
    int error = 0;
    // DataWaiting leaves the datagram queued, so the caller still has to fetch it with
    // ReceiveDatagram. The bound is a number of polls, not a time.
    for (int i = 0; i < 200000; ++i)
        if (transport.DataWaiting(error))
            return true;
    return false;
}

// Sets the port and the broadcast target, prepares the state and then opens the socket, in that
// order. The result is kept in ok and openError, so that each test can decide whether a failed
// open is an error, a reason to skip or the expected outcome.
struct TOpenTransport {
    TUdpTransport net;
    explicit TOpenTransport(std::uint32_t port) {
        net.SetUdpPort(port);
        net.SetBroadcastTarget(kLoopbackBroadcast);
        net.InitNetState();
        int error = 0;
        ok = net.OpenChatSocket(error);
        openError = error;
    }
    bool ok = false;
    int openError = 0;
};

// The setting's two bytes are read on the wire in the order they lie in memory. On a little-endian
// machine 9567 is 0x255F, stored as 5F 25, which read as a network number is 0x5F25, or 24357.
// Swapping twice gives the start again, hence the second row. 0x1255F loses its top bit and
// behaves like 0x255F.
TEST(WirePort, IsTheSettingInMemoryOrder) {
    EXPECT_EQ(ntohs(WirePort(9567)), 24357);
    EXPECT_EQ(ntohs(WirePort(24357)), 9567);
    EXPECT_EQ(WirePort(0x1255F), WirePort(0x255F)) << "only the low 16 bits count";
    for (std::uint32_t port : {7000u, 9567u, 24357u, 65535u, 0x1255Fu})
        EXPECT_EQ(WirePortNumber(port), ntohs(WirePort(port))) << port;
}

// Parsing only: no socket is opened here.
TEST(ChooseBroadcastAddress, InvalidTextFallsBackToTheDefault) {
    const std::u16string defaultSetting = u"255.255.255.255";
    const char* defaultAddress = "255.255.255.255";
    const struct {
        std::u16string setting;
        std::u16string settingAfter;
        const char* address;
    } rows[] = {
        {u"192.168.1.255", u"192.168.1.255", "192.168.1.255"},
        {defaultSetting, defaultSetting, defaultAddress},
        {u"chat-host", defaultSetting, defaultAddress},
        {u"10.0.0.256", defaultSetting, defaultAddress},
        {u"", defaultSetting, defaultAddress},
        {u"127.255.255.255", u"127.255.255.255", "127.255.255.255"},
    };
    for (const auto& row : rows) {
        // ChooseBroadcastAddress may rewrite its argument, so it gets a copy and the row keeps the
        // input.
        std::u16string setting = row.setting;
        EXPECT_EQ(ChooseBroadcastAddress(setting), inet_addr(row.address));
        EXPECT_EQ(setting, row.settingAfter);
    }
}

// The port is fixed here, not taken from TestPort, so that the wire number can be checked against
// the literal 24357 instead of against WirePort itself. The price is that another program may hold
// it, and then the test is skipped.
TEST(UdpTransport, BindsTheExchangedPortAndHearsItsOwnBroadcasts) {
    TOpenTransport peer(9567);
    if (!peer.ok)
        GTEST_SKIP() << "port 24357 is held without sharing on this machine: " << peer.openError;
    EXPECT_GT(peer.net.ReceiveBufferBytes(), 0);
    EXPECT_FALSE(peer.net.LocalHostName().empty());
    // This binds after the transport has taken the port, which works only because both sockets
    // share it. It must stand before the send, since UDP keeps nothing for a socket that is bound
    // later.
    TRawSocket listener(htons(24357), true);
    ASSERT_TRUE(listener.bound);
    int error = 0;
    ASSERT_TRUE(
        peer.net.SendDatagram(BuildControlDatagram(mkEnter, u"Bob", gnMale, AnsiCodecOf(1252)), error))
        << error;
    std::vector<std::uint8_t> seen;
    // A control datagram carries no text, so exactly the header is on the wire.
    EXPECT_EQ(listener.Receive(seen), static_cast<ssize_t>(HeaderSize)) << "sent to UDP port 24357";
    TChatDatagram own;
    ASSERT_TRUE(WaitForData(peer.net)) << "bound to UDP port 24357";
    ASSERT_TRUE(peer.net.ReceiveDatagram(own, error));
    EXPECT_EQ(own.Kind(), mkEnter);
    EXPECT_EQ(own.Nick(), "Bob");
    EXPECT_EQ(peer.net.LastSource(), inet_addr("127.0.0.1")) << "its own broadcast, from the loopback";
}

// The kernel hands a broadcast to every socket bound to the port, the sender's own included. That
// is why a and b can be checked by the same loop, and why each must find one copy and no second.
TEST(UdpTransport, TwoPeersOfOneHostHearEachOtherAndThemselves) {
    const std::uint32_t port = TestPort(1);
    TOpenTransport a(port), b(port);
    ASSERT_TRUE(a.ok) << a.openError;
    ASSERT_TRUE(b.ok) << b.openError;
    int error = 0;
    TChatDatagram hello;
    hello.SetKind(mkConference);
    hello.SetNick("A", AnsiCodecOf(1252));
    PutText("0123456789", hello, AnsiCodecOf(1252));
    ASSERT_TRUE(a.net.SendDatagram(hello, error)) << error;
    for (TUdpTransport* receiver : {&a.net, &b.net}) {
        TChatDatagram got;
        ASSERT_TRUE(WaitForData(*receiver));
        ASSERT_TRUE(receiver->ReceiveDatagram(got, error)) << error;
        EXPECT_EQ(got.Received, HeaderSize + 10);
        EXPECT_EQ(GetText(got), "0123456789");
        EXPECT_FALSE(receiver->DataWaiting(error)) << "one datagram sent, one received";
    }
}

TEST(UdpTransport, SendsExactlyHeaderPlusTextLength) {
    const std::uint32_t port = TestPort(2);
    TOpenTransport peer(port);
    ASSERT_TRUE(peer.ok);
    TRawSocket listener(WirePort(port), true);
    ASSERT_TRUE(listener.bound);
    int error = 0;
    // The lengths cover no text, a short text and the longest one. Each datagram is read before
    // the next is sent, so every length is compared with its own datagram.
    for (std::size_t length : {std::size_t{0}, std::size_t{10}, MaxTextBytes}) {
        TChatDatagram message;
        message.Bytes.fill(0x55); // garbage after the text must stay home
        message.SetTextLength(static_cast<std::uint16_t>(length));
        ASSERT_TRUE(peer.net.SendDatagram(message, error));
        std::vector<std::uint8_t> seen;
        EXPECT_EQ(listener.Receive(seen), static_cast<ssize_t>(HeaderSize + length));
    }
}

// Covers both ends of the size range on one socket. The 600-byte datagram is refused with EMSGSIZE
// and Received becomes 0, yet it is taken off the queue: the next receive gets the short one.
TEST(UdpTransport, OversizedAndShortDatagramsOnReceive) {
    const std::uint32_t port = TestPort(3);
    TOpenTransport peer(port);
    ASSERT_TRUE(peer.ok);
    TRawSocket sender(0, false);
    int error = 0;
    sender.SendTo(WirePort(port), std::vector<std::uint8_t>(600, 0x41));
    TChatDatagram got;
    ASSERT_TRUE(WaitForData(peer.net));
    EXPECT_FALSE(peer.net.ReceiveDatagram(got, error));
    EXPECT_EQ(error, EMSGSIZE);
    EXPECT_EQ(got.Received, 0u);

    // Only four bytes arrive, so the datagram ends inside the nick, and the nick reads as the two
    // letters that came. The same got was used for the refused datagram, so the check of Bytes[4]
    // would also catch a byte left over from it.
    sender.SendTo(WirePort(port), {mkConference, 3, 'B', 'o'});
    ASSERT_TRUE(WaitForData(peer.net));
    ASSERT_TRUE(peer.net.ReceiveDatagram(got, error));
    EXPECT_EQ(peer.net.LastSource(), inet_addr("127.0.0.1"));
    EXPECT_EQ(got.Received, 4u);
    EXPECT_EQ(got.Nick(), "Bo");
    EXPECT_EQ(got.Bytes[4], 0) << "the buffer is zero-filled before every receive";
}

TEST(UdpTransport, BindFailsAgainstANonSharingHolder) {
    const std::uint32_t port = TestPort(4);
    // The holder has to bind first and without sharing. The transport's bind then fails with
    // EADDRINUSE, and the failed open must leave the transport closed.
    TRawSocket holder(WirePort(port), false);
    ASSERT_TRUE(holder.bound);
    TOpenTransport peer(port);
    EXPECT_FALSE(peer.ok);
    EXPECT_EQ(peer.openError, EADDRINUSE);
    EXPECT_FALSE(peer.net.IsOpen());
}

TEST(UdpTransport, ClosedTransportSendsNothingAndClosesQuietly) {
    const std::uint32_t port = TestPort(5);
    // The listener stands on the port from the start, so a datagram sent by either transport below
    // would wait in its queue until the last check.
    TRawSocket listener(WirePort(port), true);
    TUdpTransport never;
    never.SetUdpPort(port);
    never.SetBroadcastTarget(kLoopbackBroadcast);
    never.InitNetState();
    int error = 0;
    // Closing a transport that was never opened counts as success, so callers need not check
    // IsOpen first.
    EXPECT_TRUE(never.CloseChatSocket(error));
    EXPECT_FALSE(
        never.SendDatagram(BuildControlDatagram(mkEnter, u"Ghost", gnMale, AnsiCodecOf(1252)), error));
    EXPECT_EQ(error, kClosedTransportError);
    EXPECT_FALSE(never.DataWaiting(error));
    TChatDatagram got;
    EXPECT_FALSE(never.ReceiveDatagram(got, error));

    TOpenTransport opened(port);
    ASSERT_TRUE(opened.ok);
    EXPECT_TRUE(opened.net.CloseChatSocket(error));
    EXPECT_FALSE(opened.net.IsOpen());
    EXPECT_FALSE(
        opened.net.SendDatagram(BuildControlDatagram(mkEnter, u"Ghost", gnMale, AnsiCodecOf(1252)), error));
    // Silence is the expected result, so the wait would be spent in full; 200 ms replaces the two
    // seconds set in the constructor.
    timeval shortWait{0, 200000};
    setsockopt(listener.fd, SOL_SOCKET, SO_RCVTIMEO, &shortWait, sizeof shortWait);
    std::vector<std::uint8_t> seen;
    // Only -1 means that nothing came. Zero would be an empty datagram, which is also a send.
    EXPECT_LT(listener.Receive(seen), 0) << "nothing reached the wire";
}

// The address in the status bar is the one the broadcast leaves by. Each case builds its own network in a
// namespace of a child process (veth pairs, a default route), opens the chat socket there and reports
// LocalIP; the namespace goes with the child. Needs root: skipped otherwise.
std::string LocalIPInANewNamespace(const std::string& setup) {
    // The setup text is appended to a shell command, so it must be empty or begin with "&&". A
    // failed open comes back as text that equals no address and so fails the comparison.
    return test::AnswerInNewNetNamespace("ip link set lo up" + setup, [] {
        TUdpTransport net;
        net.SetUdpPort(9567);
        int error = 0;
        return net.OpenChatSocket(error) ? net.LocalIP() : std::string("open failed");
    });
}

TEST(UdpTransport, LocalIPIsTheAddressTheBroadcastLeavesBy) {
    // Two veth pairs: the first is listed first, the default route leaves by the second.
    const std::string pairs =
        " && ip link add fa0 type veth peer name fa1 && ip link add fb0 type veth peer name fb1"
        " && ip addr add 10.71.0.2/24 dev fa0 && ip addr add 10.72.0.2/24 dev fb0"
        " && ip link set fa0 up && ip link set fa1 up && ip link set fb0 up"
        " && ip link set fb1 up";
    struct TCase {
        const char* Name;
        std::string Setup;
        const char* LocalIP;
    };
    const TCase cases[] = {
        {"by the default route", pairs + " && ip route add default via 10.72.0.1 dev fb0", "10.72.0.2"},
        {"without a default route, the first up", pairs, "10.71.0.2"},
        {"loopback only", "", "127.0.0.1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string answer = LocalIPInANewNamespace(c.Setup);
        // The helper reports a skip as text with this prefix. GTEST_SKIP leaves the whole test, so
        // the remaining cases are not tried either.
        if (answer.rfind("skip", 0) == 0)
            GTEST_SKIP() << answer;
        EXPECT_EQ(answer, c.LocalIP);
    }
}

} // namespace
} // namespace murmex
