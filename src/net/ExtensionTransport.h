#pragma once
// What the chat engine needs of the extension port: send one extension datagram, take one that waits.
// Failures give false and an errno value through the out parameter.
#include <cstdint>
#include <vector>

namespace murmex {

class IExtensionTransport {
public:
    virtual ~IExtensionTransport() = default;
    virtual bool SendExtension(const std::vector<std::uint8_t>& bytes, int& error) = 0;
    // The oldest waiting datagram. False with error 0 when nothing waits, with an errno value when the
    // receive failed.
    virtual bool ReceiveExtension(std::vector<std::uint8_t>& bytes, int& error) = 0;
    // The IPv4 address (network byte order) the datagram ReceiveExtension gave last came from; 0 where the
    // port has no addresses (the tests' segment). A file offer names its sender's TCP port, not its host.
    virtual std::uint32_t LastSource() const { return 0; }
};

} // namespace murmex
