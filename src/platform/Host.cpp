/*
 * Asks the system for the host name, the login name and IPv4 addresses, and picks the one address
 * to show to peers. LocalIPv4 passes the list from InterfaceAddresses and the name from
 * DefaultRouteInterface to ChooseLocalIPv4, which makes no system calls and depends on its
 * arguments alone. Addresses stay in network byte order from the socket structures through to
 * DottedIPv4, so nothing here converts them.
 */
#include "platform/Host.h"

#include <arpa/inet.h>
#include <fstream>
#include <ifaddrs.h>
#include <limits>
#include <net/if.h>
#include <net/route.h>
#include <netdb.h>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace murmex {

std::optional<std::string> LocalHostName() {
    // gethostname is told of one byte less than there is, so the zeroed last byte ends the name
    // even if a long one is cut.
    char name[513] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return std::nullopt;
    return std::string(name);
}

std::optional<std::uint32_t> ResolveIPv4(const std::string& hostName) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &result) != 0 || result == nullptr)
        return std::nullopt;
    // The address is copied out first, because freeaddrinfo releases the list that result points
    // into.
    std::uint32_t address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(result);
    return address;
}

std::optional<std::uint32_t> ChooseLocalIPv4(const std::vector<TInterfaceAddress>& interfaces,
                                             const std::string& defaultRouteInterface) {
    const TInterfaceAddress* firstOther = nullptr;
    const TInterfaceAddress* firstLoopback = nullptr;
    for (const TInterfaceAddress& entry : interfaces) {
        if (!entry.Up)
            continue;
        // The default route's interface wins at once, wherever it stands: with lo, eth0 and wlan0
        // up and the route on wlan0, wlan0 is chosen although eth0 comes earlier.
        if (!defaultRouteInterface.empty() && entry.Name == defaultRouteInterface)
            return entry.Address;
        // A reference to one of the two pointers, so the assignment below fills the matching
        // fallback, and only with its first candidate.
        const TInterfaceAddress*& first = entry.Loopback ? firstLoopback : firstOther;
        if (first == nullptr)
            first = &entry;
    }
    if (firstOther != nullptr)
        return firstOther->Address;
    if (firstLoopback != nullptr)
        return firstLoopback->Address;
    return std::nullopt;
}

std::vector<TInterfaceAddress> InterfaceAddresses() {
    std::vector<TInterfaceAddress> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    // An interface without an address has a null ifa_addr. One with two IPv4 addresses gives two
    // entries of the same name.
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET)
            found.push_back({entry->ifa_name, (entry->ifa_flags & IFF_UP) != 0,
                             (entry->ifa_flags & IFF_LOOPBACK) != 0,
                             reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr});
    freeifaddrs(list);
    return found;
}

std::string DefaultRouteInterface(const std::string& routeTable) {
    std::ifstream in(routeTable);
    std::string line;
    std::getline(in, line); // the column names
    std::string best;
    unsigned long bestMetric = std::numeric_limits<unsigned long>::max();
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, mask;
        unsigned long flags = 0, refCount = 0, use = 0, metric = 0;
        // Only the flags are hexadecimal; without the switch back to std::dec a metric of 100
        // would be read as 256.
        if (!(fields >> name >> destination >> gateway >> std::hex >> flags >> std::dec >> refCount >> use >>
              metric >> mask))
            continue;
        // Both fields must be zero for a default route. Of metrics 600 and 100 the second wins; on
        // a tie the earlier line stays.
        if (destination == "00000000" && mask == "00000000" && (flags & RTF_UP) != 0 && metric < bestMetric) {
            best = name;
            bestMetric = metric;
        }
    }
    return best;
}

std::optional<std::uint32_t> LocalIPv4() {
    return ChooseLocalIPv4(InterfaceAddresses(), DefaultRouteInterface());
}

std::string DottedIPv4(std::uint32_t address) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr in{};
    in.s_addr = address;
    inet_ntop(AF_INET, &in, text, sizeof text);
    return text;
}

std::string LoginUserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit, hence the fixed size. The strings of entry lie in
    // this buffer, so it must live until the name is copied.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is not an error for getpwuid_r: it returns 0 and leaves found null.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return {};
    return found->pw_name != nullptr ? found->pw_name : "";
}

} // namespace murmex
