#include "platform/NetlinkWatch.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

namespace murmex {
namespace {

// The payload of a message as its type's struct; false when the message is too short to hold it.
template <typename TPayload>
bool Payload(const std::uint8_t* message, const nlmsghdr& header, TPayload& out) {
    if (header.nlmsg_len < NLMSG_LENGTH(sizeof out))
        return false;
    std::memcpy(&out, message + NLMSG_HDRLEN, sizeof out);
    return true;
}

bool IsChange(const std::uint8_t* message, const nlmsghdr& header) {
    switch (header.nlmsg_type) {
    case NLMSG_OVERRUN:
        return true;
    case RTM_NEWLINK: {
        ifinfomsg link{};
        // A link that goes down changes nothing a refresh could mend; one that comes up does.
        const unsigned up = IFF_UP | IFF_RUNNING;
        return Payload(message, header, link) && (link.ifi_flags & IFF_LOOPBACK) == 0 &&
               (link.ifi_flags & up) == up;
    }
    case RTM_NEWADDR:
    case RTM_DELADDR: {
        ifaddrmsg address{};
        return Payload(message, header, address) && address.ifa_family == AF_INET &&
               address.ifa_scope != RT_SCOPE_HOST;
    }
    case RTM_NEWROUTE:
    case RTM_DELROUTE: {
        rtmsg route{};
        return Payload(message, header, route) && route.rtm_family == AF_INET && route.rtm_dst_len == 0 &&
               route.rtm_table == RT_TABLE_MAIN;
    }
    default:
        return false;
    }
}

} // namespace

bool HoldsNetworkChange(const void* data, std::size_t size) {
    // Each message says its own length; one that claims more than arrived ends the walk.
    const auto* at = static_cast<const std::uint8_t*>(data);
    while (size >= sizeof(nlmsghdr)) {
        nlmsghdr header{};
        std::memcpy(&header, at, sizeof header);
        if (header.nlmsg_len < sizeof header || header.nlmsg_len > size)
            return false;
        if (IsChange(at, header))
            return true;
        const std::size_t step = NLMSG_ALIGN(header.nlmsg_len);
        if (step >= size)
            return false;
        at += step;
        size -= step;
    }
    return false;
}

TNetlinkWatch::~TNetlinkWatch() {
    Close();
}

bool TNetlinkWatch::Open(int& error) {
    if (FSocket >= 0)
        return true;
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) {
        error = errno;
        return false;
    }
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        error = errno;
        ::close(fd);
        return false;
    }
    FSocket = fd;
    return true;
}

void TNetlinkWatch::Close() {
    if (FSocket >= 0)
        ::close(FSocket);
    FSocket = -1;
}

bool TNetlinkWatch::ReadChanges() {
    if (FSocket < 0)
        return false;
    bool changed = false;
    alignas(nlmsghdr) std::uint8_t buffer[16384];
    for (;;) {
        const ssize_t got = ::recv(FSocket, buffer, sizeof buffer, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // ENOBUFS: the kernel dropped messages for want of room; one of them may have been a change.
            if (errno == ENOBUFS) {
                changed = true;
                continue;
            }
            return changed; // EAGAIN: all read
        }
        if (got == 0)
            return changed;
        changed = HoldsNetworkChange(buffer, static_cast<std::size_t>(got)) || changed;
    }
}

} // namespace murmex
