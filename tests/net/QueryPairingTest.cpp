// The pairing of list queries with their extension twins: by address and count, either order, within the
// window; what is left over is answered.
#include "net/QueryPairing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace murmex {
namespace {

constexpr std::uint32_t kA = 0x0A00000A; // two hosts; the byte order does not matter here
constexpr std::uint32_t kB = 0x0B00000A;
constexpr long long kWindow = TQueryPairing::kTwinWindowMs;

// c: a chat query, e: an extension query, r: the reply's moment, which expects Due.
struct TStep {
    char What;
    std::uint32_t Source;
    long long AtMs;
    bool Due = false;
};

struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
};

TEST(QueryPairing, PairsByAddressAndCountInEitherOrderWithinTheWindow) {
    const TCase cases[] = {
        {"twin first", {{'e', kA, 0}, {'c', kA, 5}, {'r', 0, 300, false}}},
        {"chat first", {{'c', kA, 0}, {'e', kA, 5}, {'r', 0, 300, false}}},
        {"chat alone", {{'c', kA, 0}, {'r', 0, 300, true}}},
        {"twin from another host", {{'e', kB, 0}, {'c', kA, 5}, {'r', 0, 300, true}}},
        {"twin too late", {{'e', kA, 0}, {'c', kA, kWindow + 1}, {'r', 0, kWindow + 100, true}}},
        {"twin just in time", {{'e', kA, 0}, {'c', kA, kWindow}, {'r', 0, kWindow + 100, false}}},
        {"chat whose twin never came, past the window",
         {{'c', kA, 0}, {'e', kA, kWindow + 1}, {'r', 0, kWindow + 2, true}}},
        {"three peers of one host",
         {{'c', kA, 0}, {'e', kA, 1}, {'e', kA, 2}, {'c', kA, 3}, {'e', kA, 4}, {'c', kA, 5}, {'r', 0, 9}}},
        {"a Windows peer beside two of ours",
         {{'e', kA, 0}, {'e', kA, 1}, {'c', kA, 2}, {'c', kA, 3}, {'c', kA, 4}, {'r', 0, 9, true}}},
        {"two hosts, both paired",
         {{'e', kA, 0}, {'e', kB, 0}, {'c', kB, 1}, {'c', kA, 1}, {'r', 0, 9, false}}},
        {"no address never pairs", {{'e', 0, 0}, {'c', 0, 1}, {'r', 0, 9, true}}},
        {"a reply answers what came before, not after",
         {{'c', kA, 0}, {'r', 0, 10, true}, {'r', 0, 20, false}, {'c', kB, 30}, {'r', 0, 40, true}}},
        // Replied to before its twin came: the twin is taken up by it, not by the next query of the host.
        {"a late twin of a query already answered",
         {{'c', kA, 0}, {'r', 0, 1, true}, {'e', kA, 50}, {'c', kA, 60}, {'r', 0, 70, true}}},
        {"twin first, reply, then chat",
         {{'e', kA, 0}, {'r', 0, 1, false}, {'c', kA, 50}, {'r', 0, 70, false}}},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        TQueryPairing pairing;
        for (std::size_t i = 0; i < row.Steps.size(); ++i) {
            const TStep& step = row.Steps[i];
            if (step.What == 'c')
                pairing.ChatQuery(step.Source, step.AtMs);
            else if (step.What == 'e')
                pairing.ExtensionQuery(step.Source, step.AtMs);
            else
                EXPECT_EQ(pairing.TakeReplyDue(step.AtMs), step.Due) << "step " << i;
        }
    }
}

TEST(QueryPairing, WhatItHoldsStaysBoundedAndExpires) {
    TQueryPairing pairing;
    // A storm's round: the extension port's queries of many hosts before their twins on the chat's port.
    const auto hosts = static_cast<std::uint32_t>(TQueryPairing::kMaxAddresses);
    for (std::uint32_t host = 1; host <= hosts + 10; ++host)
        pairing.ExtensionQuery(host, 0);
    EXPECT_EQ(pairing.Addresses(), TQueryPairing::kMaxAddresses);
    for (std::uint32_t host = 1; host <= hosts; ++host)
        pairing.ChatQuery(host, 1);
    EXPECT_FALSE(pairing.ReplyDue()) << "every host held pairs";
    EXPECT_EQ(pairing.Held(), 0u);
    pairing.ChatQuery(hosts + 1, 2);
    EXPECT_TRUE(pairing.TakeReplyDue(2)) << "its twin was not held";

    // One host flooding queries of one kind: held up to the bound, and the chat queries past it answered.
    TQueryPairing flood;
    for (std::size_t i = 0; i < TQueryPairing::kMaxHeld + 5; ++i)
        flood.ExtensionQuery(kA, 0);
    EXPECT_EQ(flood.Held(), TQueryPairing::kMaxHeld);
    for (std::size_t i = 0; i < TQueryPairing::kMaxHeld + 5; ++i)
        flood.ChatQuery(kA, 1);
    EXPECT_TRUE(flood.TakeReplyDue(2)) << "five without a twin";

    // Invented addresses, a window apart: the table starts over rather than grows.
    TQueryPairing invented;
    for (std::uint32_t host = 1; host <= 4 * hosts; ++host)
        invented.ExtensionQuery(host, static_cast<long long>(host / hosts) * (kWindow + 1));
    EXPECT_LE(invented.Addresses(), TQueryPairing::kMaxAddresses);
    invented.TakeReplyDue(10 * kWindow);
    EXPECT_EQ(invented.Addresses(), 0u) << "all expired";
    EXPECT_EQ(invented.Held(), 0u);
}

} // namespace
} // namespace murmex
