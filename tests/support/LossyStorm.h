#pragma once
// Peers switched on at once on an in-memory segment that loses every tenth copy of every datagram, each with
// its own repeatable jitter: the storm the presence and pairing tests measure lists against.
#include "support/TestPeer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace murmex::test {

struct TLossyStorm {
    TManualClock Clock;
    TMemorySegment Segment;
    std::mt19937 Loss{2027};
    std::vector<std::unique_ptr<TTestPeer>> Peers;

    // ours: with the extension port; addressed: each peer on a host of its own (10.0.0.1 on), as the
    // pairing of queries needs.
    TLossyStorm(int count, bool ours, bool addressed) {
        Segment.LoseCopy = [this] { return std::uniform_int_distribution<int>(0, 9)(Loss) == 0; };
        for (int i = 0; i < count; ++i) {
            Peers.push_back(std::make_unique<TTestPeer>(
                Segment, Clock, u"P" + std::u16string(1, static_cast<char16_t>(u'A' + i))));
            if (addressed)
                Peers.back()->SetAddress(htonl(0x0A000001u + static_cast<std::uint32_t>(i)));
            if (ours)
                Peers.back()->UseExtension(Segment);
            Peers.back()->Engine.SetRandom(SeededRandom(static_cast<unsigned>(i + 1) * 7919u));
        }
        for (auto& peer : Peers)
            peer->Start();
    }
    // Peers whose list holds everybody.
    std::size_t Complete() const {
        return static_cast<std::size_t>(std::count_if(Peers.begin(), Peers.end(), [this](const auto& peer) {
            return peer->Engine.Contacts().Count() == Peers.size();
        }));
    }
};

} // namespace murmex::test
