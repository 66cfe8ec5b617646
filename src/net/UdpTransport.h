#pragma once
// The UDP transport: one socket bound to the chat port on every interface, sending each datagram to one
// broadcast address and hearing every peer's broadcasts, its own included. Used from one thread only; a
// receive queue of its own drains the socket behind it.
#include "net/ChatTransport.h"
#include "net/ReceiveQueue.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace murmex {

// The port goes into socket addresses in its in-memory order, unconverted: 9567 is UDP port 24357 on the
// wire. The Windows peers do the same, so this must not be "fixed".
std::uint16_t WirePort(std::uint32_t udpPort);
// The same port as a number, the one a firewall rule or a packet capture names (24357 for 9567).
int WirePortNumber(std::uint32_t udpPort);

// The broadcast address a setting names; an invalid setting is reset to "255.255.255.255".
// Returns the address in network byte order.
std::uint32_t ChooseBroadcastAddress(std::u16string& broadcastSetting);

// The error code a send on a closed transport reports (it has none of its own).
inline constexpr int kClosedTransportError = ENOTCONN;

// A receive buffer of 8 MiB for a socket of ours (16 MiB as the kernel counts it): root passes the system's
// cap (net.core.rmem_max), anybody else gets the cap. A segment switched on at once sends each peer
// thousands of datagrams within seconds, more than the stock buffer holds while the peer is busy.
void AskForLargeReceiveBuffer(int socket);

// One datagram from a socket of ours to an address and port (both in network byte order), kept on the
// local networks as every datagram of ours is; false with errno in error when the kernel refuses it.
bool SendDatagramTo(int socket, const void* data, std::size_t size, std::uint32_t address, std::uint16_t port,
                    int& error);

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
    std::uint32_t LastSource() const override { return FQueue ? FQueue->LastSource() : 0; }

    const std::string& LocalHostName() const { return FLocalHostName; }
    const std::string& LocalIP() const { return FLocalIP; }
    std::uint32_t LocalAddress() const { return FLocalAddress; }
    // The receive buffer the kernel granted, in bytes (0 while closed).
    int ReceiveBufferBytes() const;
    void NetworkChanged() override { ReadLocalHost(); }
    std::uint64_t DroppedDatagrams() const override {
        return FDroppedBefore + (FQueue ? FQueue->Dropped() : 0);
    }
    // Readable while datagrams wait, for an event loop to wait on (-1 while closed); reading stays with
    // ReceiveDatagram.
    int Handle() const { return FQueue ? FQueue->WakeHandle() : -1; }
    // The event loop runs the receive side whenever Handle is readable: a look for datagrams then never
    // waits for ones still on their way (they bring a wake-up of their own).
    void SetWakesOnArrival(bool wakes);

private:
    void ReadLocalHost();

    int FSocket = -1;
    std::unique_ptr<TReceiveQueue> FQueue;
    std::uint64_t FDroppedBefore = 0; // the drops of sockets closed before, so the count never goes back
    bool FOpen = false;
    bool FWakesOnArrival = false;
    bool FJustSent = false; // a datagram went out since the receive side last looked for one
    std::uint32_t FUdpPort = 9567;
    std::uint32_t FTargetAddress = 0xFFFFFFFF;
    std::uint16_t FTargetPort = 0;
    bool FTargetSet = false;
    std::string FLocalHostName;
    std::string FLocalIP;
    std::uint32_t FLocalAddress = 0;
};

} // namespace murmex
