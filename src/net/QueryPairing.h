#pragma once
// Which list queries on the chat's port came from peers of ours. A peer of ours sends an extension query
// beside every mkListQuery, from the same address, and the beacon that answers it adds this peer to the
// asker's list as a list reply would: a query with such a twin needs no reply. Queries pair by source
// address and by count (several peers may share a host), in either order, within a short window; what is
// left unpaired (a Windows peer's query, one whose twin was lost or came too late) still draws the reply.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace murmex {

class TQueryPairing {
public:
    // The two of one refresh go out back to back; this leaves room for a busy receiver's rounds.
    static constexpr long long kTwinWindowMs = 5000;
    // On a busy machine the two of one refresh reach a receiver's two sockets up to a few hundred
    // milliseconds apart, in either order: a chat query counts as without a twin only after this long.
    static constexpr long long kTwinWaitMs = 400;
    // A segment refreshing at once brings hundreds of queries into one receive round (the extension port
    // is read first, its twins come just after), so the bound is sized for that; past it a query is not
    // held, and a chat query not held is answered as a Windows peer's.
    static constexpr std::size_t kMaxAddresses = 1024;
    static constexpr std::size_t kMaxHeld = 2048;

    // source: IPv4, network byte order; 0 (unknown) never pairs. nowMs: the engine's clock.
    void ChatQuery(std::uint32_t source, long long nowMs);
    void ExtensionQuery(std::uint32_t source, long long nowMs);
    // A chat query since the last reply has no twin.
    bool ReplyDue() const { return FUnheldDue || FUnanswered > 0; }
    // When the oldest chat query still without its twin and not yet replied to arrived; nullopt when none
    // waits (or one that was not held does, which is due at once).
    std::optional<long long> OldestUnanswered() const;
    // The reply goes out now (or is left out): whether it is due, and from here on every chat query so far
    // counts as answered; a late twin still pairs with it rather than with a query yet to come.
    bool TakeReplyDue(long long nowMs);
    std::size_t Addresses() const { return FAddresses.size(); }
    std::size_t Held() const { return FHeld; }

private:
    // The queries of one address waiting for their twins: all of one kind, since a query pairs with a
    // waiting one of the other kind first. Oldest first; of chat queries the first Answered were replied to.
    struct TWaiting {
        bool Chat = false;
        std::size_t Answered = 0;
        std::vector<long long> AtMs;
    };
    using TTable = std::unordered_map<std::uint32_t, TWaiting>;

    void Add(std::uint32_t source, bool chat, long long nowMs);
    // Pairs with the oldest waiting query of the other kind, if there is one still in the window.
    bool PairWith(std::uint32_t source, bool chat, long long nowMs);
    void Expire(TWaiting& waiting, long long nowMs);
    void ExpireAll(long long nowMs);
    void DropOldest(TWaiting& waiting);

    TTable FAddresses;
    std::size_t FHeld = 0;
    std::size_t FUnanswered = 0; // chat queries held and not yet replied to
    bool FUnheldDue = false;     // a chat query not held (no address, no room, window passed) waits for one
};

} // namespace murmex
