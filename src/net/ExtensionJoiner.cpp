/*
 * Add runs each datagram through the same steps: old entries expire, ids already done are turned
 * away, and a one-part message passes straight through. Other parts gather in FHeld until every
 * slot is filled, then are joined in part order, whatever order they came in. FHeldBytes must
 * equal the sum of the held entries' Bytes, so each removal subtracts before it erases.
 */
#include "net/ExtensionJoiner.h"

#include <algorithm>

namespace murmex {

std::optional<TExtensionJoiner::TJoined> TExtensionJoiner::Add(const TExtensionDatagram& part,
                                                               long long nowMs) {
    Expire(nowMs);
    if (IsDone(part.Nick, part.MessageId))
        return std::nullopt;
    if (part.Parts == 1) {
        MarkDone(part.Nick, part.MessageId);
        return TJoined{part.Kind, part.Nick, part.MessageId, part.Body};
    }
    auto held = std::find_if(FHeld.begin(), FHeld.end(), [&](const THeld& h) {
        return h.MessageId == part.MessageId && h.Nick == part.Nick;
    });
    if (held != FHeld.end() && (held->Kind != part.Kind || held->Parts.size() != part.Parts)) {
        // Parts that disagree on what they belong to: none of them can be trusted.
        FHeldBytes -= held->Bytes;
        FHeld.erase(held);
        // The id counts as done, so that later parts of it cannot start a fresh entry.
        MarkDone(part.Nick, part.MessageId);
        return std::nullopt;
    }
    if (held == FHeld.end()) {
        while (FHeld.size() >= kMaxHeldMessages)
            DropOldest();
        THeld fresh;
        fresh.Kind = part.Kind;
        fresh.Nick = part.Nick;
        fresh.MessageId = part.MessageId;
        fresh.Parts.resize(part.Parts);
        fresh.FirstMs = nowMs;
        FHeld.push_back(std::move(fresh));
        // push_back invalidates deque iterators, so held is fetched anew.
        held = std::prev(FHeld.end());
    }
    // In range for a parsed datagram: the parser refuses a part number not below the count, and
    // the check above made the slot count equal Parts.
    auto& slot = held->Parts[part.Part];
    if (slot)
        return std::nullopt; // a part that came twice
    slot = part.Body;
    held->Bytes += part.Body.size();
    FHeldBytes += part.Body.size();
    if (std::all_of(held->Parts.begin(), held->Parts.end(), [](const auto& p) { return p.has_value(); })) {
        TJoined joined{held->Kind, held->Nick, held->MessageId, {}};
        for (const auto& p : held->Parts)
            joined.Content += *p;
        FHeldBytes -= held->Bytes;
        FHeld.erase(held);
        MarkDone(joined.Nick, joined.MessageId);
        return joined;
    }
    // Over the bound, the oldest waiting messages go first, this one last of all.
    while (FHeldBytes > kMaxHeldBytes && !FHeld.empty())
        DropOldest();
    return std::nullopt;
}

void TExtensionJoiner::Expire(long long nowMs) {
    // Entries are appended on arrival and later parts do not renew FirstMs, so the front is the
    // oldest and the loop can stop at the first one still in time.
    while (!FHeld.empty() && nowMs - FHeld.front().FirstMs > kHoldMs)
        DropOldest();
}

void TExtensionJoiner::DropOldest() {
    FHeldBytes -= FHeld.front().Bytes;
    FHeld.pop_front();
}

bool TExtensionJoiner::IsDone(const std::string& nick, std::uint32_t id) const {
    return std::any_of(FDone.begin(), FDone.end(),
                       [&](const TDone& d) { return d.MessageId == id && d.Nick == nick; });
}

void TExtensionJoiner::MarkDone(const std::string& nick, std::uint32_t id) {
    // First in, first out: the 513th id pushes out the first, whose repeat would then pass again.
    if (FDone.size() >= kRememberedDone)
        FDone.pop_front();
    FDone.push_back({nick, id});
}

} // namespace murmex
