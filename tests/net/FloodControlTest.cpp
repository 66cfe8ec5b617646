/*
 * Tests the throttle that lets a new text through at once and holds an immediate repeat for a
 * delay that doubles from 100 ms. The rig's callback logs clock time and text, and moving the
 * manual clock releases what is held, so the tests need no real waiting.
 */
#include "net/FloodControl.h"

#include "platform/ManualClock.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace murmex {
namespace {

struct TFloodRig {
    TManualClock Clock;
    TFloodControl Flood{Clock};
    std::vector<std::pair<long long, std::u16string>> Sent; // when, what
    TFloodRig() {
        // The callback captures the rig's address, so each test builds its rig in place.
        Flood.OnSend = [this](TFloodControl& sender, const std::u16string& text) {
            EXPECT_EQ(&sender, &Flood);
            Sent.emplace_back(Clock.NowMs(), text);
        };
    }
};

TEST(FloodControl, NewTextsPassAtOnceRepeatsWaitDoublingDelays) {
    TFloodRig rig;
    rig.Flood.Send(u"hi");
    EXPECT_FALSE(rig.Flood.IsWaiting());
    rig.Flood.Send(u"hi"); // held 100 ms
    EXPECT_TRUE(rig.Flood.IsWaiting());
    rig.Clock.Advance(99);
    EXPECT_EQ(rig.Sent.size(), 1u);
    rig.Clock.Advance(1);
    ASSERT_EQ(rig.Sent.size(), 2u);
    EXPECT_FALSE(rig.Flood.IsWaiting());
    rig.Flood.Send(u"hi"); // held 200 ms
    // One millisecond short of the delay must still hold the text, which pins the exact release
    // time.
    rig.Clock.Advance(199);
    EXPECT_EQ(rig.Sent.size(), 2u);
    rig.Clock.Advance(1);
    ASSERT_EQ(rig.Sent.size(), 3u);
    EXPECT_EQ(rig.Sent[2], (std::pair<long long, std::u16string>{300, u"hi"}));
    // Time alone does not lower the delay; a different text does.
    rig.Clock.Advance(100000);
    EXPECT_EQ(rig.Flood.CurrentDelayMs(), 400);
    rig.Flood.Send(u"other");
    EXPECT_EQ(rig.Flood.CurrentDelayMs(), 100);
    EXPECT_EQ(rig.Sent.size(), 4u);
}

TEST(FloodControl, AlternatingTextsAllGoOutAtOnce) {
    TFloodRig rig;
    for (const char16_t* text : {u"A", u"B", u"A", u"a"})
        rig.Flood.Send(text);
    ASSERT_EQ(rig.Sent.size(), 4u);
    for (const auto& sent : rig.Sent)
        EXPECT_EQ(sent.first, 0);
    EXPECT_FALSE(rig.Flood.IsWaiting());
}

TEST(FloodControl, DoublingSaturatesInsteadOfOverflowing) {
    TFloodRig rig;
    rig.Flood.Send(u"x");
    for (int i = 0; i < 40; ++i) {
        rig.Flood.Send(u"x");
        // Advancing by the full delay releases the held text, so the next round starts with
        // nothing waiting.
        rig.Clock.Advance(rig.Flood.CurrentDelayMs());
        ASSERT_FALSE(rig.Flood.IsWaiting()) << i;
        // A wrapped doubling would show here as a zero or negative delay.
        ASSERT_GT(rig.Flood.CurrentDelayMs(), 0) << i;
    }
    EXPECT_EQ(rig.Flood.CurrentDelayMs(), INT_MAX);
    EXPECT_EQ(rig.Sent.size(), 41u);
}

} // namespace
} // namespace murmex
