// Real sockets on the loopback broadcast address: nothing here leaves the machine.
#include "net/UdpExtensionTransport.h"

#include "net/ExtensionDatagram.h"
#include "net/UdpTransport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace murmex {
namespace {

TEST(ExtensionWirePort, IsTheChatsWirePortPlusOneUnlessSet) {
    const struct {
        std::uint32_t UdpPort;
        std::int32_t Setting;
        int Expected;
    } rows[] = {
        {9567, 0, 24358},     // 9567 is 24357 on the wire
        {9567, 30000, 30000}, // the setting is the port as on the wire
        {9567, -5, 24358},    // no port: automatic
        {9567, 70000, 24358}, // no port: automatic
        {0xFFFF, 0, 0xFFFE},  // nothing above the top port
        {0x0100, 0, 2},       // 256 is port 1 on the wire
    };
    for (const auto& row : rows)
        EXPECT_EQ(ntohs(ExtensionWirePort(row.UdpPort, row.Setting)), row.Expected)
            << row.UdpPort << " " << row.Setting;
}

bool WaitReadable(int fd) {
    pollfd watch{fd, POLLIN, 0};
    return ::poll(&watch, 1, 2000) == 1; // bounded: the kernel delivers a loopback datagram at once
}

TEST(UdpExtensionTransport, TwoPeersOfOneHostShareThePortAndHearEachOther) {
    const auto port = htons(static_cast<std::uint16_t>(30000 + getpid() % 20000));
    TUdpExtensionTransport a, b;
    for (auto* t : {&a, &b}) {
        t->SetWirePort(port);
        t->SetBroadcastTarget(inet_addr("127.255.255.255"));
        int error = 0;
        ASSERT_TRUE(t->Open(error)) << error;
    }
    TExtensionDatagram hello;
    hello.Kind = ekHello;
    hello.Nick = "Ann";
    const auto bytes = BuildExtensionDatagram(hello);
    int error = 0;
    ASSERT_TRUE(a.SendExtension(bytes, error)) << error;
    for (auto* t : {&a, &b}) {
        ASSERT_TRUE(WaitReadable(t->Handle()));
        std::vector<std::uint8_t> got;
        ASSERT_TRUE(t->ReceiveExtension(got, error));
        EXPECT_EQ(got, bytes);
        EXPECT_FALSE(t->ReceiveExtension(got, error)) << "nothing more waits";
        EXPECT_EQ(error, 0);
    }
    // An oversized datagram arrives longer than any datagram may be, for the parser to refuse.
    ASSERT_TRUE(a.SendExtension(std::vector<std::uint8_t>(1500, 'M'), error));
    ASSERT_TRUE(WaitReadable(b.Handle()));
    std::vector<std::uint8_t> got;
    ASSERT_TRUE(b.ReceiveExtension(got, error));
    EXPECT_GT(got.size(), kExtensionMaxDatagram);
    TExtensionDatagram parsed;
    EXPECT_EQ(ParseExtensionDatagram(got.data(), got.size(), parsed), TExtensionParse::Oversized);

    ASSERT_TRUE(a.Close(error));
    EXPECT_FALSE(a.SendExtension(bytes, error));
    EXPECT_EQ(error, kClosedTransportError);
}

} // namespace
} // namespace murmex
