#pragma once
// A hand-made peer of the file transfers on real sockets, which plays the other side as a hostile or broken
// peer would: offer datagrams of its own on the extension port, a TCP server that serves what a test says,
// a TCP client, and an ear on the extension port.
#include "transfer/FileOfferMessage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace murmex::test {

std::string RandomBytes(std::size_t size);
TSha256 Sha256Of(const std::string& bytes);

// Broadcasts extension contents of one kind and sender nick to the sessions' extension port, from a local
// address (network byte order) when given.
void SendExtensionDatagrams(std::uint16_t extensionPort, const std::string& senderNick, std::uint8_t kind,
                            const std::vector<std::string>& contents, std::uint32_t from = 0);
// Broadcasts the datagrams of a file offer or of an answer.
void SendOfferDatagrams(std::uint16_t extensionPort, const std::string& senderNick,
                        const TFileOfferMessage& offer);

// A TCP listener on 127.0.0.1 whose one connection runs serve on a thread of its own.
class TFakeServer {
public:
    explicit TFakeServer(std::function<void(int connection, const TFakeServer& self)> serve);
    ~TFakeServer();
    std::uint16_t Port() const { return FPort; }
    // Lets a serve that waits (a stalled sender) go on and end.
    void Release();
    bool Released() const;
    // For a serve: waits until Release, or at most 20 s.
    void WaitForRelease() const;

private:
    int FListen = -1;
    std::uint16_t FPort = 0;
    std::thread FThread;
    int FRelease[2] = {-1, -1};
};

// Reads the request of a fetch (false if none came).
bool ReadRequest(int connection);

// A TCP client of this process: connects (from a local address, network byte order, when given), sends
// the bytes, and returns everything it got until the other side closed.
std::string ConnectAndSend(std::uint16_t port, const std::string& bytes, std::uint32_t from = 0);

// Hears the extension port as every peer does, to see what a session sent there.
class TExtensionListener {
public:
    explicit TExtensionListener(std::uint16_t port);
    ~TExtensionListener();
    // The file-offer contents heard so far.
    std::vector<TFileOfferMessage> Take();

private:
    int FSocket = -1;
};

} // namespace murmex::test
