#pragma once
// A plain socket on the chat's port of the loopback segment, for tests that watch what a chat broadcasts
// from outside it and ask it for its contact list reply.
#include "net/ChatDatagram.h"

#include <cstdint>
#include <string>

namespace murmex::test {

class TWireWatch {
public:
    // wirePort as it goes into a socket address (WirePort of the udp_port setting).
    explicit TWireWatch(std::uint16_t wirePort);
    ~TWireWatch();
    TWireWatch(const TWireWatch&) = delete;
    TWireWatch& operator=(const TWireWatch&) = delete;

    bool Bound() const { return FBound; }
    // Skips datagrams until one of this kind from nick; false when none came within ms.
    bool WaitFor(std::uint8_t kind, const std::string& nick, TChatDatagram* found = nullptr, int ms = 5000);
    // Reads what has arrived so far: whether one of this kind from nick is among it.
    bool Heard(std::uint8_t kind, const std::string& nick) { return WaitFor(kind, nick, nullptr, 0); }
    // A contact list query from "Watcher" to 127.255.255.255.
    void AskForList();

private:
    int FFd;
    std::uint16_t FPort;
    bool FBound = false;
};

} // namespace murmex::test
