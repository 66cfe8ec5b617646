// What peers send on the extension port, bounded: a flood of invented nicks, of texts without their
// ordinary twins and of ordinary messages leaves the engine no more state than its bounds, and every
// message still shows once.
#include "net/ChatEngine.h"

#include "net/ExtensionDatagram.h"
#include "platform/AnsiCodec.h"
#include "support/TestPeer.h"

#include <gtest/gtest.h>

#include <string>

namespace murmex {
namespace {

using test::TMemorySegment;
using test::TTestPeer;

// Returns the bytes of the first part only, so the content must fit in one datagram; the
// expectation reports content that was split into more.
std::vector<std::uint8_t> ExtensionBytes(std::uint8_t kind, const std::string& nick, std::uint32_t id,
                                         const std::string& content) {
    const std::vector<TExtensionDatagram> parts = SplitExtensionContent(kind, nick, id, content);
    EXPECT_EQ(parts.size(), 1u);
    return BuildExtensionDatagram(parts.front());
}

struct ExtensionBounds : ::testing::Test {
    TManualClock Clock;
    TMemorySegment Segment;
    TTestPeer Ann{Segment, Clock, u"Ann"};
    TTestPeer Bob{Segment, Clock, u"Bob"};
    TTestPeer Win{Segment, Clock, u"Win"}; // no extension port

    // Code pages and extension ports are set before any peer starts. The clock then runs on long
    // enough for Ann to learn that Bob is one of ours, which the tests rely on, and the traffic of
    // starting up is dropped.
    void SetUp() override {
        for (TTestPeer* peer : {&Ann, &Bob, &Win})
            peer->CodePage.Choose(1252);
        Ann.UseExtension(Segment);
        Bob.UseExtension(Segment);
        for (TTestPeer* peer : {&Ann, &Bob, &Win})
            peer->StartAndSettle();
        Clock.Advance(TChatEngine::kPairWaitMs + 2 * TChatEngine::kRecTimerMs);
        ASSERT_TRUE(Ann.Engine.Contacts().Find("Bob")->Ours());
        Segment.ClearTraffic();
    }
    // One receive period, after which the engine has had its turn to read what was injected.
    void Tick() { Clock.Advance(TChatEngine::kRecTimerMs); }
};

TEST_F(ExtensionBounds, InventedNicksOfOursStayWithinTheBound) {
    const std::string hello = EncodeExtensionHello({});
    // Three times the bound, read in batches of 400, so the count is checked while the flood runs
    // and not only after it.
    for (std::size_t i = 0; i < 3 * TChatEngine::kMaxKnownOurs; ++i) {
        Segment.InjectExtension(ExtensionBytes(ekHello, "x" + std::to_string(i), 1, hello));
        if (i % 400 == 399) {
            Tick();
            ASSERT_LE(Ann.Engine.KnownOursCount(), TChatEngine::kMaxKnownOurs);
        }
    }
    Tick();
    EXPECT_LE(Ann.Engine.KnownOursCount(), TChatEngine::kMaxKnownOurs);
    EXPECT_TRUE(Ann.Engine.Contacts().Find("Bob")->Ours()) << "a contact keeps its mark";
}

TEST_F(ExtensionBounds, TextsWithoutTwinsWaitWithinTheBoundAndAllShow) {
    constexpr int kTexts = 1000;
    for (int i = 0; i < kTexts; ++i) {
        TExtensionText text;
        text.OrdinaryKind = mkConference;
        // Each text names a different hash and no ordinary message is sent to match it, so none
        // finds its twin. The message ids differ as well, so that no text passes for a repeat of
        // another.
        text.OrdinaryHash = 0x1000u + static_cast<std::uint64_t>(i);
        text.Text = "alone " + std::to_string(i);
        Segment.InjectExtension(
            ExtensionBytes(ekText, "Bob", 100u + static_cast<std::uint32_t>(i), EncodeExtensionText(text)));
    }
    for (int tick = 0; tick < 3; ++tick) {
        Tick();
        EXPECT_LE(Ann.Engine.WaitingHalves(), TChatEngine::kMaxWaitingHalves);
    }
    // Long enough for the last texts to give up waiting and be shown, and then for the claims they
    // leave to expire.
    Clock.Advance(TChatEngine::kClaimMs + TChatEngine::kPairWaitMs);
    EXPECT_EQ(Ann.TextsIn(TConsole::Conference).size(), static_cast<std::size_t>(kTexts));
    EXPECT_EQ(Ann.Engine.WaitingHalves(), 0u) << "the claims of texts shown alone ran out";
}

TEST_F(ExtensionBounds, OrdinaryMessagesLeaveBoundedClaims) {
    // Faster than the claims run out.
    for (int i = 0; i < 1000; ++i) {
        // The letter repeats after 26 messages and the number of dots after 40, so the same text
        // returns only after 520.
        Win.SayConference(u"plain " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                          std::u16string(static_cast<std::size_t>(i % 40), u'.'));
        if (i % 5 == 4)
            Tick();
        ASSERT_LE(Ann.Engine.ShownOrdinaryClaims(), TChatEngine::kMaxWaitingHalves);
    }
    // Equality shows that the flood really filled the claims; a count that stayed low would pass
    // the checks in the loop without testing the bound.
    EXPECT_EQ(Ann.Engine.ShownOrdinaryClaims(), TChatEngine::kMaxWaitingHalves);
    Clock.Advance(TChatEngine::kClaimMs + TChatEngine::kRecTimerMs);
    EXPECT_EQ(Ann.Engine.ShownOrdinaryClaims(), 0u);
}

} // namespace
} // namespace murmex
