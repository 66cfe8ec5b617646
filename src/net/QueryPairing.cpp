/*
 * Keeps, for each source address, the arrival times of queries whose counterpart has not come, and
 * takes the oldest off when a query of the other kind arrives. PairWith is tried first and Add
 * only when it fails, which keeps each address to one kind. An address whose list runs empty
 * leaves the table, so it takes up no room there.
 */
#include "net/QueryPairing.h"

namespace murmex {

void TQueryPairing::ChatQuery(std::uint32_t source, long long nowMs) {
    if (source == 0) {
        FUnheldDue = true;
        return;
    }
    if (!PairWith(source, true, nowMs))
        Add(source, true, nowMs);
}

void TQueryPairing::ExtensionQuery(std::uint32_t source, long long nowMs) {
    // One not held leaves its twin unpaired: answered, as it was before there were twins.
    if (source != 0 && !PairWith(source, false, nowMs))
        Add(source, false, nowMs);
}

bool TQueryPairing::TakeReplyDue(long long nowMs) {
    const bool due = ReplyDue();
    FUnheldDue = false;
    FUnanswered = 0;
    for (auto& [address, waiting] : FAddresses)
        if (waiting.Chat)
            waiting.Answered = waiting.AtMs.size();
    // Only after the marking above: expiring a query still unanswered would set FUnheldDue again
    // and draw a second reply.
    ExpireAll(nowMs);
    return due;
}

std::optional<long long> TQueryPairing::OldestUnanswered() const {
    std::optional<long long> oldest;
    if (FUnheldDue)
        return oldest;
    // Times are in arrival order, so AtMs[Answered] is the address's oldest query not yet replied
    // to.
    for (const auto& [address, waiting] : FAddresses)
        if (waiting.Chat && waiting.Answered < waiting.AtMs.size() &&
            (!oldest || waiting.AtMs[waiting.Answered] < *oldest))
            oldest = waiting.AtMs[waiting.Answered];
    return oldest;
}

bool TQueryPairing::PairWith(std::uint32_t source, bool chat, long long nowMs) {
    const auto found = FAddresses.find(source);
    if (found == FAddresses.end())
        return false;
    TWaiting& waiting = found->second;
    // Done before the kinds are compared, so that a query past the window cannot pair.
    Expire(waiting, nowMs);
    if (waiting.AtMs.empty()) {
        FAddresses.erase(found);
        return false;
    }
    if (waiting.Chat == chat)
        return false;
    DropOldest(waiting);
    if (waiting.AtMs.empty())
        FAddresses.erase(found);
    return true;
}

void TQueryPairing::Add(std::uint32_t source, bool chat, long long nowMs) {
    // The sweep over the whole table runs only when there is no room; an address already in the
    // table needs no new entry.
    if (FHeld >= kMaxHeld || (FAddresses.size() >= kMaxAddresses && FAddresses.count(source) == 0))
        ExpireAll(nowMs);
    if (FHeld >= kMaxHeld || (FAddresses.size() >= kMaxAddresses && FAddresses.count(source) == 0)) {
        if (chat)
            FUnheldDue = true;
        return;
    }
    TWaiting& waiting = FAddresses[source];
    waiting.Chat = chat; // the address waited for nothing, or for queries of this kind already
    waiting.AtMs.push_back(nowMs);
    ++FHeld;
    if (chat)
        ++FUnanswered;
}

void TQueryPairing::DropOldest(TWaiting& waiting) {
    // Replied queries stand at the front: with three held and Answered 2, the drop leaves two and
    // Answered 1, and FUnanswered stays as it is.
    if (waiting.Chat) {
        if (waiting.Answered > 0)
            --waiting.Answered;
        else
            --FUnanswered;
    }
    waiting.AtMs.erase(waiting.AtMs.begin());
    --FHeld;
}

void TQueryPairing::Expire(TWaiting& waiting, long long nowMs) {
    while (!waiting.AtMs.empty() && nowMs - waiting.AtMs.front() > kTwinWindowMs) {
        // A chat query whose twin never came is a Windows peer's after all: it still waits for the reply.
        if (waiting.Chat && waiting.Answered == 0)
            FUnheldDue = true;
        DropOldest(waiting);
    }
}

void TQueryPairing::ExpireAll(long long nowMs) {
    for (auto entry = FAddresses.begin(); entry != FAddresses.end();) {
        Expire(entry->second, nowMs);
        if (entry->second.AtMs.empty())
            entry = FAddresses.erase(entry);
        else
            ++entry;
    }
}

} // namespace murmex
