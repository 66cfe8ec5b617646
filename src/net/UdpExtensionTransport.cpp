#include "net/UdpExtensionTransport.h"

#include "net/ExtensionDatagram.h"
#include "net/UdpTransport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace murmex {

std::uint16_t ExtensionWirePort(std::uint32_t udpPort, std::int32_t extPortSetting) {
    if (extPortSetting > 0 && extPortSetting <= 0xFFFF)
        return htons(static_cast<std::uint16_t>(extPortSetting));
    const auto chat = static_cast<std::uint16_t>(WirePortNumber(udpPort));
    // The port above the chat's, or below it where there is none above.
    return htons(static_cast<std::uint16_t>(chat == 0xFFFF ? chat - 1 : chat + 1));
}

TUdpExtensionTransport::~TUdpExtensionTransport() {
    if (FSocket >= 0)
        ::close(FSocket);
}

bool TUdpExtensionTransport::Open(int& error) {
    if (FSocket >= 0)
        return true;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // Several users of one host each run a peer on the one port, as on the chat's.
    int one = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = INADDR_ANY;
    local.sin_port = FPort;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0) {
        error = errno;
        ::close(fd);
        return false;
    }
    // The event loop reads this port itself, between other work: in a start of a thousand peers of ours
    // the stock buffer dropped most of the queries and beacons a busy peer was sent.
    AskForLargeReceiveBuffer(fd);
    FSocket = fd;
    return true;
}

bool TUdpExtensionTransport::Close(int& error) {
    if (FSocket < 0)
        return true;
    const int fd = FSocket;
    FSocket = -1;
    if (::close(fd) != 0) {
        error = errno;
        return false;
    }
    return true;
}

bool TUdpExtensionTransport::SendExtension(const std::vector<std::uint8_t>& bytes, int& error) {
    if (FSocket < 0) {
        error = kClosedTransportError;
        return false;
    }
    return SendDatagramTo(FSocket, bytes.data(), bytes.size(), FTarget, FPort, error);
}

bool TUdpExtensionTransport::ReceiveExtension(std::vector<std::uint8_t>& bytes, int& error) {
    error = 0;
    if (FSocket < 0)
        return false;
    // One byte more than a datagram may have: an oversized one shows as such and is refused by the parser.
    bytes.resize(kExtensionMaxDatagram + 1);
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t got =
        ::recvfrom(FSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (got < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            error = errno;
        bytes.clear();
        return false;
    }
    bytes.resize(static_cast<std::size_t>(got));
    FLastSource = from.sin_family == AF_INET ? from.sin_addr.s_addr : 0;
    return true;
}

} // namespace murmex
