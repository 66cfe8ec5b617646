// A change of the network under a running session, for real in a namespace of the test's own: the routing
// socket wakes the session, the change settles, the transport reads its new address for the window's
// status bar, and the list is refreshed once.
#include "session/ChatSession.h"

#include "platform/Utf8.h"
#include "session/TestFrontEnd.h"
#include "support/NetNamespace.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace murmex {
namespace {

TEST(SessionNetworkChange, AnAddressAndARouteThatComeMakeOneRefreshAndANewAddress) {
    const std::string answer = test::AnswerInNewNetNamespace(
        "ip link set lo up && ip link add v0 type veth peer name v1 && ip link set v1 up",
        []() -> std::string {
            test::TTestFrontEnd rig;
            int told = 0;
            rig.Session.Engine().Hooks.NetworkChanged = [&] { ++told; };
            rig.Load();
            rig.Session.Start(rig.Policy(false, true));
            rig.Clock.Advance(TChatEngine::kQueryUniqueMs + TChatEngine::kQueryUpdateMs + 100);
            if (rig.Session.Engine().ChatState() != csReady)
                return "not ready";
            const std::string before = rig.Session.Transport().LocalIP();
            if (std::system("ip link set v0 up && ip addr add 10.77.0.2/24 dev v0 && "
                            "ip route add default via 10.77.0.1 dev v0") != 0)
                return "skip: ip failed";
            // The routing socket's handler runs as the front end's loop would run it; the several messages
            // (link, address, routes) settle into one change.
            while (rig.Io.RunReady(100) > 0) {
            }
            const bool early = told != 0;
            rig.Clock.Advance(TChatEngine::kSettleMs);
            const std::string state(ChatStateName(rig.Session.Engine().ChatState()));
            rig.Clock.Advance(TChatEngine::kSettleMaxMs);
            rig.Session.Stop();
            return before + " -> " + rig.Session.Transport().LocalIP() + ", told " + std::to_string(told) +
                   (early ? " early" : "") + ", " + state;
        });
    if (answer.rfind("skip:", 0) == 0)
        GTEST_SKIP() << answer;
    EXPECT_EQ(answer, "127.0.0.1 -> 10.77.0.2, told 1, interrogating");
}

} // namespace
} // namespace murmex
