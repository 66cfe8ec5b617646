#pragma once
// Joins the parts of split extension content again, holding at most a bounded amount while parts are
// missing, and passes each message id of a sender once: a part that arrives twice, or a whole message sent
// again, is dropped.
#include "net/ExtensionDatagram.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace murmex {

class TExtensionJoiner {
public:
    // Incomplete messages held at once, their bytes together, and how long one waits for its missing parts.
    static constexpr std::size_t kMaxHeldMessages = 32;
    static constexpr std::size_t kMaxHeldBytes = 64 * 1024;
    static constexpr long long kHoldMs = 5000;
    // Message ids remembered as done, per segment, for telling a repeat.
    static constexpr std::size_t kRememberedDone = 512;

    struct TJoined {
        std::uint8_t Kind = 0;
        std::string Nick;
        std::uint32_t MessageId = 0;
        std::string Content;
    };

    // A parsed datagram at nowMs: the whole content once its last missing part came, else nothing.
    std::optional<TJoined> Add(const TExtensionDatagram& part, long long nowMs);

    std::size_t HeldMessages() const { return FHeld.size(); }
    std::size_t HeldBytes() const { return FHeldBytes; }

private:
    struct THeld {
        std::uint8_t Kind = 0;
        std::string Nick;
        std::uint32_t MessageId = 0;
        std::vector<std::optional<std::string>> Parts;
        std::size_t Bytes = 0;
        long long FirstMs = 0;
    };
    struct TDone {
        std::string Nick;
        std::uint32_t MessageId;
    };

    void Expire(long long nowMs);
    void DropOldest();
    bool IsDone(const std::string& nick, std::uint32_t id) const;
    void MarkDone(const std::string& nick, std::uint32_t id);

    std::deque<THeld> FHeld; // oldest first
    std::size_t FHeldBytes = 0;
    std::deque<TDone> FDone;
};

} // namespace murmex
