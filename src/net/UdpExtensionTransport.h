#pragma once
// The extension port's socket: bound on every interface, broadcasting to the chat's broadcast address and
// hearing every peer of ours, its own datagrams included. Our peers send little here, so the kernel's
// buffer holds it, and the event loop reads the socket itself (non-blocking).
#include "net/ExtensionTransport.h"

#include <cstdint>

namespace murmex {

// The extension port in network byte order: the setting ext_port when it names a port (the number as it
// is on the wire), else the chat's wire port + 1 (24358 for udp_port 9567).
std::uint16_t ExtensionWirePort(std::uint32_t udpPort, std::int32_t extPortSetting);

class TUdpExtensionTransport final : public IExtensionTransport {
public:
    TUdpExtensionTransport() = default;
    ~TUdpExtensionTransport() override;
    TUdpExtensionTransport(const TUdpExtensionTransport&) = delete;
    TUdpExtensionTransport& operator=(const TUdpExtensionTransport&) = delete;

    // In network byte order, as ExtensionWirePort gives it; taken when the socket opens.
    void SetWirePort(std::uint16_t port) { FPort = port; }
    std::uint16_t WirePort() const { return FPort; }
    // In network byte order.
    void SetBroadcastTarget(std::uint32_t address) { FTarget = address; }
    bool Open(int& error);
    bool Close(int& error);
    bool IsOpen() const { return FSocket >= 0; }
    // Readable while datagrams wait (-1 while closed).
    int Handle() const { return FSocket; }

    bool SendExtension(const std::vector<std::uint8_t>& bytes, int& error) override;
    bool ReceiveExtension(std::vector<std::uint8_t>& bytes, int& error) override;
    std::uint32_t LastSource() const override { return FLastSource; }

private:
    int FSocket = -1;
    std::uint16_t FPort = 0;
    std::uint32_t FTarget = 0xFFFFFFFF;
    std::uint32_t FLastSource = 0;
};

} // namespace murmex
