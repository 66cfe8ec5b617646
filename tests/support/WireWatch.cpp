/*
 * Listens on the chat's UDP port beside the chat itself and picks out datagrams by kind and nick.
 * AskForList sends from the same socket, so the query comes from the chat's port.
 */
#include "support/WireWatch.h"

#include "platform/AnsiCodec.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace murmex::test {

TWireWatch::TWireWatch(std::uint16_t wirePort)
    : FFd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)), FPort(wirePort) {
    int one = 1;
    // Shared with the chat under test, which binds the same port.
    setsockopt(FFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Without this option the system refuses a sendto to a broadcast address.
    setsockopt(FFd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = wirePort;
    // The address is left zero, meaning any local address, so broadcasts are heard too. A failed
    // bind shows only through Bound().
    FBound = bind(FFd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
}

TWireWatch::~TWireWatch() {
    close(FFd);
}

// Datagrams that do not match are used up, so a later call cannot find them. With ms 0 the poll
// returns at once when the queue is empty.
bool TWireWatch::WaitFor(std::uint8_t kind, const std::string& nick, TChatDatagram* found, int ms) {
    for (;;) {
        pollfd p{FFd, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0)
            return false;
        TChatDatagram datagram;
        const ssize_t n = recv(FFd, datagram.Bytes.data(), datagram.Bytes.size(), 0);
        if (n <= 0)
            continue;
        datagram.Received = static_cast<std::size_t>(n);
        if (datagram.Kind() == kind && datagram.Nick() == nick) {
            if (found != nullptr)
                *found = datagram;
            return true;
        }
    }
}

void TWireWatch::AskForList() {
    const TChatDatagram query = BuildControlDatagram(mkListQuery, u"Watcher", gnMale, AnsiCodecOf(1252));
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = FPort;
    target.sin_addr.s_addr = inet_addr("127.255.255.255");
    sendto(FFd, query.Bytes.data(), query.WireSize(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
}

} // namespace murmex::test
