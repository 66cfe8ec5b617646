#include "platform/NetlinkWatch.h"

#include <cerrno>
#include <cstdint>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

namespace murmex {
namespace {

bool IsChange(const nlmsghdr& header) {
    switch (header.nlmsg_type) {
    case RTM_NEWLINK: {
        if (header.nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg)))
            return false;
        const auto* link = static_cast<const ifinfomsg*>(NLMSG_DATA(&header));
        // A link that goes down changes nothing a refresh could mend; one that comes up does.
        const unsigned up = IFF_UP | IFF_RUNNING;
        return (link->ifi_flags & IFF_LOOPBACK) == 0 && (link->ifi_flags & up) == up;
    }
    case RTM_NEWADDR:
    case RTM_DELADDR: {
        if (header.nlmsg_len < NLMSG_LENGTH(sizeof(ifaddrmsg)))
            return false;
        const auto* address = static_cast<const ifaddrmsg*>(NLMSG_DATA(&header));
        return address->ifa_family == AF_INET && address->ifa_scope != RT_SCOPE_HOST;
    }
    case RTM_NEWROUTE:
    case RTM_DELROUTE: {
        if (header.nlmsg_len < NLMSG_LENGTH(sizeof(rtmsg)))
            return false;
        const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(&header));
        return route->rtm_family == AF_INET && route->rtm_dst_len == 0 && route->rtm_table == RT_TABLE_MAIN;
    }
    default:
        return false;
    }
}

} // namespace

bool HoldsNetworkChange(const void* data, std::size_t size) {
    // The walk of NLMSG_OK/NLMSG_NEXT, on a copy-free view; NLMSG_OK refuses a length that runs past the end.
    auto* header = static_cast<const nlmsghdr*>(data);
    auto left = static_cast<int>(size);
    for (; NLMSG_OK(header, left); header = NLMSG_NEXT(header, left)) {
        if (header->nlmsg_type == NLMSG_OVERRUN)
            return true;
        if (IsChange(*header))
            return true;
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
