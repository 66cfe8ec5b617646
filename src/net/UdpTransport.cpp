#include "net/UdpTransport.h"

#include "platform/AnsiCodec.h"
#include "platform/Host.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace murmex {
namespace {

// A busy segment's burst must wait in the kernel while the window is busy. The default buffer holds only
// about 166 full datagrams; each costs the kernel some 1280 bytes, so 8 MiB (16 MiB as the kernel counts it)
// keeps a burst of 10,000. Without the right to pass the system's cap, the cap (net.core.rmem_max) decides.
constexpr int kWantedReceiveBuffer = 8 << 20;

} // namespace

std::uint16_t WirePort(std::uint32_t udpPort) {
    // The Windows peers put the value's little-endian bytes into the address unconverted, so the port on
    // the wire is the value with its bytes exchanged; written out, this holds on any byte order.
    const auto value = static_cast<std::uint16_t>(udpPort & 0xFFFF);
    return htons(static_cast<std::uint16_t>((value >> 8) | (value << 8)));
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
    int wanted = kWantedReceiveBuffer;
    // The forced form passes the system's cap when we may; the plain one asks within it.
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &wanted, sizeof wanted) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted);
    // Each receive then tells how many datagrams the full queue dropped: a refresh that lost replies knows.
    setsockopt(fd, SOL_SOCKET, SO_RXQ_OVFL, &one, sizeof one);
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

bool TUdpTransport::DataWaiting(int& error) {
    if (!FOpen)
        return false;
    pollfd entry{FSocket, POLLIN, 0};
    // poll's resolution is a millisecond; ppoll keeps the 10-microsecond wait.
    timespec wait{0, 10'000};
    int ready = ::ppoll(&entry, 1, &wait, nullptr);
    if (ready < 0) {
        error = errno;
        return false;
    }
    return ready > 0 && (entry.revents & POLLIN) != 0;
}

bool TUdpTransport::ReceiveDatagram(TChatDatagram& datagram, int& error) {
    if (!FOpen)
        return false;
    datagram.Bytes.fill(0);
    datagram.Received = 0;
    // MSG_TRUNC gives the real length, so an oversized datagram fails as it did on Windows.
    iovec data{datagram.Bytes.data(), datagram.Bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(std::uint32_t))];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t length = ::recvmsg(FSocket, &message, MSG_TRUNC | MSG_DONTWAIT);
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); length >= 0 && header != nullptr;
         header = CMSG_NXTHDR(&message, header))
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SO_RXQ_OVFL) {
            std::uint32_t dropped = 0;
            std::memcpy(&dropped, CMSG_DATA(header), sizeof dropped);
            FDropped = dropped;
        }
    if (length < 0) {
        error = errno;
        return false;
    }
    if (static_cast<std::size_t>(length) > MaxDatagramSize) {
        datagram.Bytes.fill(0);
        error = EMSGSIZE;
        return false;
    }
    datagram.Received = static_cast<std::size_t>(length);
    return true;
}

bool TUdpTransport::SendDatagram(const TChatDatagram& datagram, int& error) {
    if (!FOpen) {
        error = kClosedTransportError;
        return false;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = FTargetPort;
    target.sin_addr.s_addr = FTargetAddress;
    ssize_t sent = ::sendto(FSocket, datagram.Bytes.data(), datagram.WireSize(), MSG_DONTROUTE,
                            reinterpret_cast<sockaddr*>(&target), sizeof target);
    if (sent < 0) {
        error = errno;
        return false;
    }
    return true;
}

bool TUdpTransport::CloseChatSocket(int& error) {
    if (!FOpen)
        return true;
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
