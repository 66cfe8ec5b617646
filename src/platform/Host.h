#pragma once
// Facts about this computer and its user that the chat shows or uses for defaults.
#include <cstdint>
#include <optional>
#include <string>

namespace murmex {

// The host name as gethostname gives it, or nothing when it fails.
std::optional<std::string> LocalHostName();
// The first IPv4 address the name resolves to, in network byte order.
std::optional<std::uint32_t> ResolveIPv4(const std::string& hostName);
// Dotted form of an IPv4 address in network byte order.
std::string DottedIPv4(std::uint32_t address);
// The login name of the user running the program (empty when unknown).
std::string LoginUserName();

} // namespace murmex
