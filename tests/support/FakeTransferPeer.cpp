/*
 * Plays the remote side of a file transfer with plain blocking sockets, so that a test controls
 * the bytes a session receives. Offers and other extension contents are split into datagrams and
 * broadcast on loopback, while TExtensionListener collects the offer messages heard on that port.
 * TFakeServer accepts a single connection on its own thread and hands it to the test's function; a
 * pipe tells that thread when to stop waiting. ConnectAndSend is the opposite role, a client that
 * sends once and gathers the reply.
 */
#include "support/FakeTransferPeer.h"

#include "net/ExtensionDatagram.h"
#include "transfer/Sha256.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

namespace murmex::test {
namespace {

// from (network order) as the source address, so that the receiver sees another peer; 0 leaves it to the
// kernel.
void BindSource(int fd, std::uint32_t from) {
    if (from == 0)
        return;
    // The port stays 0, so the kernel still picks a free one and only the address is fixed.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = from;
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
}

} // namespace

std::string RandomBytes(std::size_t size) {
    // Seeded with the size, so the same size gives the same bytes in every run, and two contents
    // of equal length are identical.
    std::mt19937_64 random(size);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

TSha256 Sha256Of(const std::string& bytes) {
    TSha256Hasher hasher;
    hasher.Update(bytes.data(), bytes.size());
    return hasher.Final();
}

void SendExtensionDatagrams(std::uint16_t extensionPort, const std::string& senderNick, std::uint8_t kind,
                            const std::vector<std::string>& contents, std::uint32_t from) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The kernel refuses to send to a broadcast address without this option.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    BindSource(fd, from);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = inet_addr("127.255.255.255");
    target.sin_port = htons(extensionPort);
    // Ids never repeat within the run: a receiver passes a sender's message id once.
    static std::uint32_t messageId = 0x5000;
    // The id is taken once per content, so the parts of one content share it: two contents in a
    // first call get 0x5000 and 0x5001, and a later call goes on from 0x5002.
    for (const std::string& content : contents)
        for (const auto& part : SplitExtensionContent(kind, senderNick, messageId++, content)) {
            const auto bytes = BuildExtensionDatagram(part);
            ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
        }
    ::close(fd);
}

void SendOfferDatagrams(std::uint16_t extensionPort, const std::string& senderNick,
                        const TFileOfferMessage& offer) {
    // Only an offer is split and may become several contents, each with its own message id; an
    // answer is encoded as one.
    SendExtensionDatagrams(extensionPort, senderNick, ekFileOffer,
                           offer.Type == foOffer ? SplitFileOffer(offer, kExtensionMaxBody)
                                                 : std::vector{EncodeFileOfferMessage(offer)});
}

TFakeServer::TFakeServer(std::function<void(int connection, const TFakeServer& self)> serve) {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // With port 0 the kernel assigns a free port at bind, and getsockname reads it back for
    // Port().
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    ::bind(FListen, reinterpret_cast<sockaddr*>(&local), sizeof local);
    ::listen(FListen, 4);
    ::getsockname(FListen, reinterpret_cast<sockaddr*>(&local), &length);
    FPort = ntohs(local.sin_port);
    // The pipe has to exist before the thread starts, because the thread polls its read end at
    // once.
    [[maybe_unused]] const int made = ::pipe2(FRelease, O_CLOEXEC);
    FThread = std::thread([this, serve = std::move(serve)] {
        pollfd watched[2] = {{FListen, POLLIN, 0}, {FRelease[0], POLLIN, 0}};
        // Waits at most 20 s for a client; a release also wakes it, so a server nobody connects to
        // can end early. If both are ready, the client is still served.
        if (::poll(watched, 2, 20000) <= 0 || (watched[0].revents & POLLIN) == 0)
            return;
        const int connection = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        // The connection is closed once serve returns, so serve must not close it itself.
        serve(connection, *this);
        ::close(connection);
    });
}

TFakeServer::~TFakeServer() {
    // The release comes before the join, which could otherwise wait out the 20 s; the descriptors
    // are closed after it because the thread uses them until it ends.
    Release();
    FThread.join();
    ::close(FListen);
    ::close(FRelease[0]);
    ::close(FRelease[1]);
}

void TFakeServer::Release() {
    // The byte is never read from the pipe, so the read end stays readable: one write wakes every
    // later wait, and further calls need not write again.
    if (!Released()) {
        const char one = 1;
        [[maybe_unused]] const ssize_t written = ::write(FRelease[1], &one, 1);
    }
}

void TFakeServer::WaitForRelease() const {
    pollfd watched{FRelease[0], POLLIN, 0};
    ::poll(&watched, 1, 20000);
}

bool TFakeServer::Released() const {
    pollfd watched{FRelease[0], POLLIN, 0};
    // A timeout of 0 makes this a check that does not wait.
    return ::poll(&watched, 1, 0) > 0;
}

bool ReadRequest(int connection) {
    char request[43];
    std::size_t got = 0;
    // TCP may deliver the request in pieces, for example 40 bytes and then 3, so reading goes on
    // until all 43 are there. The content is dropped; a close or an error before that gives false.
    while (got < sizeof request) {
        const ssize_t done = ::recv(connection, request + got, sizeof request - got, 0);
        if (done <= 0)
            return false;
        got += static_cast<std::size_t>(done);
    }
    return true;
}

std::string ConnectAndSend(std::uint16_t port, const std::string& bytes, std::uint32_t from) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The source address must be bound before connect, which would otherwise choose one itself.
    BindSource(fd, from);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    peer.sin_port = htons(port);
    std::string got;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0) {
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR); // all it has to say
        char buffer[4096];
        // Limits each recv to 5 s, so a peer that neither sends nor closes cannot hang the test;
        // what arrived until then is returned.
        timeval wait{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        for (ssize_t done; (done = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            got.append(buffer, static_cast<std::size_t>(done));
    }
    ::close(fd);
    return got;
}

TExtensionListener::TExtensionListener(std::uint16_t port) {
    FSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Set before bind, so that the port can be shared with a session's socket that sets the option
    // too.
    int one = 1;
    ::setsockopt(FSocket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = INADDR_ANY;
    local.sin_port = htons(port);
    ::bind(FSocket, reinterpret_cast<sockaddr*>(&local), sizeof local);
}

TExtensionListener::~TExtensionListener() {
    ::close(FSocket);
}

std::vector<TFileOfferMessage> TExtensionListener::Take() {
    std::vector<TFileOfferMessage> heard;
    std::uint8_t bytes[2048];
    // The socket does not block, so the loop ends when the queue is empty; a later call returns
    // only what arrived since.
    for (ssize_t got; (got = ::recv(FSocket, bytes, sizeof bytes, 0)) > 0;) {
        TExtensionDatagram datagram;
        // Passes over whatever does not parse, other kinds, and contents spread over several
        // datagrams, since nothing is reassembled here.
        if (ParseExtensionDatagram(bytes, static_cast<std::size_t>(got), datagram) != TExtensionParse::Ok ||
            datagram.Kind != ekFileOffer || datagram.Parts != 1)
            continue;
        if (auto message = DecodeFileOfferMessage(datagram.Body))
            heard.push_back(*message);
    }
    return heard;
}

} // namespace murmex::test
