// The floor a peer's receive path is measured against: a bare loop that waits for the socket, receives one
// datagram and decodes it (kind, nick, text into UTF-16), nothing more. The LAN lab runs it beside a peer
// on the same datagrams: `tools/lan-lab --peer P cpu --bare build/bench/recv_decode_loop`.
//   recv_decode_loop PORT COUNT [IDLE]    exits after COUNT datagrams, or IDLE seconds (5) after the last one
#include "net/ChatDatagram.h"
#include "platform/AnsiCodec.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: recv_decode_loop PORT COUNT [IDLE]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const long count = std::atol(argv[2]);
    const int idleMs = (argc == 4 ? std::atoi(argv[3]) : 5) * 1000;
    const int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    int buffer = 8 << 20;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("bind");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    long received = 0;
    const murmex::TAnsiCodec& codec = murmex::AnsiCodecOf(murmex::LocaleAnsiCodePage());
    std::size_t characters = 0; // keeps the decoding from being optimised away
    while (received < count) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, idleMs) <= 0)
            break;
        murmex::TChatDatagram datagram;
        const ssize_t length =
            recvfrom(fd, datagram.Bytes.data(), datagram.Bytes.size(), MSG_DONTWAIT, nullptr, nullptr);
        if (length < 0)
            continue;
        datagram.Received = static_cast<std::size_t>(length);
        characters += datagram.Kind() + codec.Decode(datagram.Nick()).size() +
                      codec.Decode(murmex::GetText(datagram)).size();
        ++received;
    }
    std::printf("received %ld %zu\n", received, characters);
    return 0;
}
