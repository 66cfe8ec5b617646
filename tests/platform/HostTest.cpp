// The address shown as this computer's: the one the other peers see, not the host name's.
#include "platform/Host.h"
#include "support/TempDir.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace murmex {
namespace {

// Gives the address in network byte order, as inet_addr returns it.
std::uint32_t Ip(const char* dotted) {
    return inet_addr(dotted);
}

TEST(ChooseLocalIPv4, DefaultRouteFirstThenAnyUpInterfaceThenLoopback) {
    // The two flags say whether the interface is up and whether it is the loopback one.
    const TInterfaceAddress lo{"lo", true, true, Ip("127.0.0.1")};
    const TInterfaceAddress eth{"eth0", true, false, Ip("192.168.1.7")};
    const TInterfaceAddress wlan{"wlan0", true, false, Ip("10.0.0.5")};
    const TInterfaceAddress down{"eth1", false, false, Ip("172.16.0.2")};
    struct TCase {
        const char* Name;
        std::vector<TInterfaceAddress> Interfaces;
        std::string DefaultRoute;
        std::optional<std::uint32_t> Chosen;
    };
    // The order of the list matters only once the default route gives no usable address. In the
    // third case eth1 has the default route but is down, so the first interface that is up and not
    // loopback is taken, wlan0. Loopback is the last resort, and with nothing up there is no
    // address at all.
    const TCase cases[] = {
        {"the default route's, though listed last", {lo, eth, wlan}, "wlan0", Ip("10.0.0.5")},
        {"no default route: the first up", {lo, down, eth, wlan}, "", Ip("192.168.1.7")},
        {"a default route by a down interface", {lo, down, wlan}, "eth1", Ip("10.0.0.5")},
        {"a default route by an interface without IPv4", {lo, eth}, "ppp0", Ip("192.168.1.7")},
        {"loopback only", {lo}, "", Ip("127.0.0.1")},
        {"nothing up", {down}, "", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ChooseLocalIPv4(c.Interfaces, c.DefaultRoute), c.Chosen);
    }
}

// The table has the layout of /proc/net/route, with hexadecimal fields. A default route has zero
// for both destination and mask, and bit 0001 of the flags means the route is up.
TEST(DefaultRouteInterface, TheDefaultRouteWithTheLowestMetric) {
    test::TTempDir folder;
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct TCase {
        const char* Name;
        std::string Table;
        std::string Interface;
    };
    // With metrics 600 and 100 the second line wins, so the first match is not enough. Flags 0002
    // lack the up bit, so that default route does not count even with metric 0.
    const TCase cases[] = {
        {"one default route",
         "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
         "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         "eth0"},
        {"two, the lower metric wins",
         "wlan0\t00000000\t0100000A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
         "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         "eth0"},
        {"a default route that is not up", "eth0\t00000000\t0101A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
         ""},
        {"only a network route", "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        test::WriteWholeFile(folder.File("route"), header + c.Table);
        EXPECT_EQ(DefaultRouteInterface(folder.File("route")), c.Interface);
    }
    // A table that cannot be opened gives an empty name, the same answer as a table without a
    // default route.
    EXPECT_EQ(DefaultRouteInterface(folder.File("missing")), "");
}

} // namespace
} // namespace murmex
