#pragma once
// The UDP transport: one socket bound to the chat port on every interface, sending each datagram to one
// broadcast address and hearing every peer's broadcasts, its own included. Used from one thread only.
#include "net/ChatTransport.h"

#include <cerrno>
#include <cstdint>
#include <string>

namespace murmex {

// The port goes into socket addresses in its in-memory order, unconverted: 9567 is UDP port 24357 on the
// wire. The Windows peers do the same, so this must not be "fixed".
std::uint16_t WirePort(std::uint32_t udpPort);

// The broadcast address a setting names; an invalid setting is reset to "255.255.255.255".
// Returns the address in network byte order.
std::uint32_t ChooseBroadcastAddress(std::u16string& broadcastSetting);

// The error code a send on a closed transport reports (it has none of its own).
inline constexpr int kClosedTransportError = ENOTCONN;

class TUdpTransport final : public IChatTransport {
public:
    TUdpTransport() = default;
    ~TUdpTransport() override;
    TUdpTransport(const TUdpTransport&) = delete;
    TUdpTransport& operator=(const TUdpTransport&) = delete;

    void InitNetState();
    void SetUdpPort(std::uint32_t port) { FUdpPort = port; }
    std::uint32_t UdpPort() const { return FUdpPort; }
    void SetBroadcastTarget(std::uint32_t address);
    // The destination of every send, in network byte order.
    std::uint32_t BroadcastTarget() const { return FTargetAddress; }
    bool OpenChatSocket(int& error);
    bool CloseChatSocket(int& error);
    bool IsOpen() const { return FOpen; }

    bool DataWaiting(int& error) override;
    bool ReceiveDatagram(TChatDatagram& datagram, int& error) override;
    bool SendDatagram(const TChatDatagram& datagram, int& error) override;

    const std::string& LocalHostName() const { return FLocalHostName; }
    const std::string& LocalIP() const { return FLocalIP; }
    std::uint32_t LocalAddress() const { return FLocalAddress; }
    // The receive buffer the kernel granted, in bytes (0 while closed).
    int ReceiveBufferBytes() const;
    std::uint64_t DroppedDatagrams() const override { return FDropped; }
    // The socket, for an event loop to wait on (-1 while closed); reading stays with ReceiveDatagram.
    int Handle() const { return FOpen ? FSocket : -1; }

private:
    void ReadLocalHost();

    int FSocket = -1;
    std::uint64_t FDropped = 0; // the kernel's count of this socket's drops, as the last receive told it
    bool FOpen = false;
    std::uint32_t FUdpPort = 9567;
    std::uint32_t FTargetAddress = 0xFFFFFFFF;
    std::uint16_t FTargetPort = 0;
    bool FTargetSet = false;
    std::string FLocalHostName;
    std::string FLocalIP;
    std::uint32_t FLocalAddress = 0;
};

} // namespace murmex
