/*
 * Prints how two edge cases come out rather than asserting them. One sends chat datagrams of 557
 * and 558 bytes through a real loopback socket and shows what the receiver keeps; the other drives
 * a test peer with a manual clock and shows its hints. Opening the chat socket is the one asserted
 * step.
 */
#include "net/NetProc.h"
#include "support/TestPeer.h"
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>
namespace murmex {
namespace {
using test::TMemorySegment;
using test::TTestPeer;
TEST(Probe, Boundary557) {
    TNetProc net;
    // The process id picks a port from 30000 to 49999, so runs side by side seldom meet: id 20005
    // gives 30005.
    std::uint32_t port = 30000u + static_cast<std::uint32_t>(getpid() % 20000);
    net.SetUdpPort(port);
    net.SetBroadcastTarget(inet_addr("127.255.255.255"));
    net.InitNetState();
    int error = 0;
    ASSERT_TRUE(net.OpenChatSocket(error));
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    sockaddr_in t{};
    t.sin_family = AF_INET;
    t.sin_port = WirePort(port);
    t.sin_addr.s_addr = inet_addr("127.255.255.255");
    for (std::size_t size : {557u, 558u}) {
        std::vector<std::uint8_t> b(size, 0x41);
        b[105] = 0xC2; b[106] = 1;
        ::sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&t), sizeof t);
        int e = 0;
        // The bound ends the wait even if the datagram does not arrive.
        for (int i = 0; i < 200000 && !net.DataWaiting(e); ++i) {}
        TChatDatagram d;
        bool ok = net.ReceiveDatagram(d, e);
        printf("size %zu ok %d err %d received %zu text %zu\n", size, ok, e, d.Received, GetText(d).size());
    }
    ::close(fd);
}
TEST(Probe, HintRestart) {
    TManualClock clock;
    TMemorySegment seg;
    TTestPeer a(seg, clock, u"Ann");
    a.StartAndSettle();
    a.SayPrivate(u"x");
    clock.Advance(1000);
    a.SayPrivate(u"y");
    // Now 600 after the second message but 1600 after the first.
    clock.Advance(600);
    printf("hints %zu hidden %d\n", a.Hints.size(), a.HintsHidden);
}
} // namespace
} // namespace murmex
