#include "net/UdpTransport.h"

#include "platform/Host.h"
#include "platform/Utf8.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace murmex {
namespace {

constexpr int kWantedReceiveBuffer = 8 << 20;

} // namespace

void AskForLargeReceiveBuffer(int socket) {
    int wanted = kWantedReceiveBuffer;
    // The forced form passes the system's cap when we may; the plain one asks within it.
    if (setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &wanted, sizeof wanted) != 0)
        setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted);
}

std::uint16_t WirePort(std::uint32_t udpPort) {
    // The Windows peers put the value's little-endian bytes into the address unconverted, so the port on
    // the wire is the value with its bytes exchanged; written out, this holds on any byte order.
    const auto value = static_cast<std::uint16_t>(udpPort & 0xFFFF);
    return htons(static_cast<std::uint16_t>((value >> 8) | (value << 8)));
}

int WirePortNumber(std::uint32_t udpPort) {
    return ntohs(WirePort(udpPort));
}

bool SendDatagramTo(int socket, const void* data, std::size_t size, std::uint32_t address, std::uint16_t port,
                    int& error) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = port;
    target.sin_addr.s_addr = address;
    if (::sendto(socket, data, size, MSG_DONTROUTE, reinterpret_cast<sockaddr*>(&target), sizeof target) <
        0) {
        error = errno;
        return false;
    }
    return true;
}

std::uint32_t ChooseBroadcastAddress(std::u16string& broadcastSetting) {
    static const std::u16string kDefault = u"255.255.255.255";
    std::string text = Utf16ToUtf8(broadcastSetting);
    std::uint32_t address = inet_addr(text.c_str());
    if (address == INADDR_NONE && broadcastSetting != kDefault) {
        broadcastSetting = kDefault;
        address = INADDR_NONE;
    }
    return address;
}

TUdpTransport::~TUdpTransport() {
    FQueue.reset();
    if (FSocket >= 0)
        ::close(FSocket);
}

void TUdpTransport::InitNetState() {
    FOpen = false;
    FSocket = -1;
}

void TUdpTransport::SetBroadcastTarget(std::uint32_t address) {
    FTargetAddress = address;
    FTargetPort = WirePort(FUdpPort);
    FTargetSet = true;
}

bool TUdpTransport::OpenChatSocket(int& error) {
    if (FOpen)
        return true;
    int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (fd < 0) {
        error = errno;
        return false;
    }
    auto fail = [&] {
        error = errno;
        ::close(fd);
        return false;
    };
    // Several users of one host (a terminal server) each run a peer on the one chat port.
    int one = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0)
        return fail();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = INADDR_ANY;
    local.sin_port = WirePort(FUdpPort);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        return fail();
    int allBits = -1;
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &allBits, sizeof allBits) != 0)
        return fail();
    // The receive queue's thread takes each datagram as it comes; the kernel's buffer only has to bridge
    // the moments that thread waits for a core.
    AskForLargeReceiveBuffer(fd);
    // The queue counts what the kernel's buffer or its own dropped: a refresh that lost replies knows.
    auto queue = std::make_unique<TReceiveQueue>(fd);
    if (!queue->Start(error)) {
        queue.reset();
        ::close(fd);
        return false;
    }
    queue->SetWakesOnArrival(FWakesOnArrival);
    FQueue = std::move(queue);
    FSocket = fd;
    FOpen = true;
    if (!FTargetSet)
        SetBroadcastTarget(INADDR_NONE);
    ReadLocalHost();
    return true;
}

void TUdpTransport::ReadLocalHost() {
    if (!FOpen)
        return;
    auto name = murmex::LocalHostName();
    if (!name)
        return;
    FLocalHostName = name->substr(0, 512);
    // Not the host name's address: Debian's /etc/hosts maps the name to 127.0.1.1, which no peer can use.
    std::optional<std::uint32_t> address = LocalIPv4();
    if (!address)
        address = ResolveIPv4(*name);
    if (address) {
        FLocalAddress = *address;
        FLocalIP = DottedIPv4(*address).substr(0, 16);
    }
}

void TUdpTransport::SetWakesOnArrival(bool wakes) {
    FWakesOnArrival = wakes;
    if (FQueue)
        FQueue->SetWakesOnArrival(wakes);
}

bool TUdpTransport::DataWaiting(int&) {
    return FOpen && FQueue->Waiting(std::exchange(FJustSent, false));
}

bool TUdpTransport::ReceiveDatagram(TChatDatagram& datagram, int& error) {
    if (!FOpen)
        return false;
    // Taken without asking first, a datagram the kernel already holds is read all the same.
    FQueue->Waiting(std::exchange(FJustSent, false));
    return FQueue->Take(datagram, error);
}

bool TUdpTransport::SendDatagram(const TChatDatagram& datagram, int& error) {
    if (!FOpen) {
        error = kClosedTransportError;
        return false;
    }
    FJustSent = true;
    return SendDatagramTo(FSocket, datagram.Bytes.data(), datagram.WireSize(), FTargetAddress, FTargetPort,
                          error);
}

bool TUdpTransport::CloseChatSocket(int& error) {
    if (!FOpen)
        return true;
    FQueue->Stop();
    FDroppedBefore += FQueue->Dropped();
    FQueue.reset();
    if (::close(FSocket) != 0) {
        error = errno;
        return false;
    }
    FSocket = -1;
    FOpen = false;
    return true;
}

int TUdpTransport::ReceiveBufferBytes() const {
    if (!FOpen)
        return 0;
    int value = 0;
    socklen_t size = sizeof value;
    getsockopt(FSocket, SOL_SOCKET, SO_RCVBUF, &value, &size);
    return value;
}

} // namespace murmex
