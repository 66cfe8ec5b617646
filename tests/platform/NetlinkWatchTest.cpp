// The routing socket's reports, for real in a network namespace of the test's own: which changes wake a
// peer, and which (loopback, a link that stays down) do not; and the message walk on bytes made by hand.
#include "platform/NetlinkWatch.h"

#include "support/NetNamespace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <vector>

namespace murmex {
namespace {

// In a namespace of its own: setup before the watch opens, then change after it, and what the watch read.
std::string WatchIn(const std::string& setup, const std::string& change) {
    return test::AnswerInNewNetNamespace(setup, [&change]() -> std::string {
        TNetlinkWatch watch;
        int error = 0;
        if (!watch.Open(error))
            return "skip: no routing socket";
        if (std::system((change + " 2>/dev/null").c_str()) != 0)
            return "skip: ip failed";
        bool changed = false;
        // The kernel queues its report before it answers ip, so all of it waits by now.
        pollfd ready{watch.Handle(), POLLIN, 0};
        while (::poll(&ready, 1, 100) > 0)
            changed = watch.ReadChanges() || changed;
        return changed ? "changed" : "quiet";
    });
}

TEST(NetlinkWatch, ReportsWhatCanMoveThePeersAddressOrReach) {
    // A veth pair (this kernel may lack the dummy link type); d0 runs once its peer is up too.
    const std::string pair = "ip link add d0 type veth peer name d1";
    const std::string dummy = pair + " && ip link set d1 up";
    struct TCase {
        const char* Name;
        std::string Setup;
        std::string Change;
        const char* Answer;
    };
    const TCase cases[] = {
        {"a link comes up", dummy, "ip link set d0 up", "changed"},
        {"an address is added", dummy + " && ip link set d0 up", "ip addr add 10.77.0.2/24 dev d0",
         "changed"},
        {"the address goes", dummy + " && ip link set d0 up && ip addr add 10.77.0.2/24 dev d0",
         "ip addr del 10.77.0.2/24 dev d0", "changed"},
        {"a default route comes", dummy + " && ip link set d0 up && ip addr add 10.77.0.2/24 dev d0",
         "ip route add default via 10.77.0.1 dev d0", "changed"},
        {"a link is made but stays down", "", pair, "quiet"},
        {"loopback comes up", "", "ip link set lo up", "quiet"},
        {"a route that is not the default",
         dummy + " && ip link set d0 up && ip addr add 10.77.0.2/24 dev d0",
         "ip route add 10.99.0.0/16 via 10.77.0.1 dev d0", "quiet"},
    };
    for (const TCase& c : cases) {
        const std::string answer = WatchIn(c.Setup, c.Change);
        if (answer.rfind("skip:", 0) == 0)
            GTEST_SKIP() << answer;
        EXPECT_EQ(answer, c.Answer) << c.Name;
    }
}

// One routing message of the given type and payload, as the kernel lays it out.
template <typename TPayload> std::vector<std::uint8_t> Message(std::uint16_t type, const TPayload& payload) {
    std::vector<std::uint8_t> bytes(NLMSG_SPACE(sizeof payload));
    auto* header = reinterpret_cast<nlmsghdr*>(bytes.data());
    header->nlmsg_len = NLMSG_LENGTH(sizeof payload);
    header->nlmsg_type = type;
    std::memcpy(NLMSG_DATA(header), &payload, sizeof payload);
    return bytes;
}

TEST(NetlinkWatch, TheWalkStaysInsideWhatArrived) {
    ifaddrmsg address{};
    address.ifa_family = AF_INET;
    address.ifa_scope = RT_SCOPE_UNIVERSE;
    const auto added = Message(RTM_NEWADDR, address);
    EXPECT_TRUE(HoldsNetworkChange(added.data(), added.size()));
    EXPECT_FALSE(HoldsNetworkChange(added.data(), added.size() - 1)) << "cut short: not read";
    EXPECT_FALSE(HoldsNetworkChange(added.data(), 0));
    // A change behind a message that is not one is still found; a length that claims more is not followed.
    ifinfomsg down{};
    down.ifi_flags = IFF_UP; // not running
    auto both = Message(RTM_NEWLINK, down);
    both.insert(both.end(), added.begin(), added.end());
    EXPECT_TRUE(HoldsNetworkChange(both.data(), both.size()));
    reinterpret_cast<nlmsghdr*>(both.data())->nlmsg_len = 0xFFFF;
    EXPECT_FALSE(HoldsNetworkChange(both.data(), both.size()));
    address.ifa_family = AF_INET6;
    const auto six = Message(RTM_NEWADDR, address);
    EXPECT_FALSE(HoldsNetworkChange(six.data(), six.size())) << "the chat speaks IPv4 only";
}

} // namespace
} // namespace murmex
