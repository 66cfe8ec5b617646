#pragma once
// Facts about this computer and its user that the chat shows or uses for defaults.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace murmex {

// The host name as gethostname gives it, or nothing when it fails.
std::optional<std::string> LocalHostName();
// The first IPv4 address the name resolves to, in network byte order.
std::optional<std::uint32_t> ResolveIPv4(const std::string& hostName);
// One IPv4 address of a network interface, in network byte order.
struct TInterfaceAddress {
    std::string Name;
    bool Up = false;
    bool Loopback = false;
    std::uint32_t Address = 0;
};
// The address the other peers see: that of the interface the default route leaves by, else of the first
// interface that is up and not loopback, else of an up loopback interface; nothing when none is up.
std::optional<std::uint32_t> ChooseLocalIPv4(const std::vector<TInterfaceAddress>& interfaces,
                                             const std::string& defaultRouteInterface);
// The IPv4 addresses of this namespace's interfaces (getifaddrs), in its order.
std::vector<TInterfaceAddress> InterfaceAddresses();
// The interface of the IPv4 default route with the lowest metric, from a routing table in the form of
// /proc/net/route; empty when there is none.
std::string DefaultRouteInterface(const std::string& routeTable = "/proc/net/route");
// ChooseLocalIPv4 over this namespace's interfaces and routes.
std::optional<std::uint32_t> LocalIPv4();
// Dotted form of an IPv4 address in network byte order.
std::string DottedIPv4(std::uint32_t address);
// The login name of the user running the program (empty when unknown).
std::string LoginUserName();

} // namespace murmex
