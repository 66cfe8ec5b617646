#pragma once
// A network segment in memory for protocol tests: every datagram a port sends reaches every attached port,
// the sender's own included, in send order, as broadcasts on a real segment do. No sockets, no waiting.
// The extension port is a second segment of the same kind beside it.
#include "net/ChatTransport.h"
#include "net/ExtensionTransport.h"

#include <functional>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace murmex::test {

class TMemorySegment {
public:
    // One peer's view of the segment: its own receive queue.
    class TPort final : public IChatTransport {
    public:
        explicit TPort(TMemorySegment& segment) : FSegment(&segment) {}
        bool DataWaiting(int& error) override;
        bool ReceiveDatagram(TChatDatagram& datagram, int& error) override;
        bool SendDatagram(const TChatDatagram& datagram, int& error) override;
        // The address of the last datagram received: the one its sender's port was given (0 by default).
        std::uint32_t LastSource() const override { return FLastSource; }
        // The IPv4 address (network byte order) this port's datagrams come from.
        void SetAddress(std::uint32_t address) { FAddress = address; }
        std::uint32_t Address() const { return FAddress; }

        std::size_t Pending() const { return FQueue.size(); }
        // Sends fail with this errno value while it is not 0 (a closed or broken socket).
        void SetSendError(int error) { FSendError = error; }
        // The next receive fails with this errno value and loses its datagram, as a failed recvfrom does.
        void FailNextReceive(int error) { FReceiveError = error; }
        // Detached ports hear nothing (a peer whose socket is not open yet).
        void SetListening(bool listening) { FListening = listening; }
        // A port that does not hear its own datagrams (a firewall dropping them as they come back in);
        // the others still do.
        void SetHearsOwn(bool hears) { FHearsOwn = hears; }
        // What a full receive queue would have dropped (only counted: nothing is lost by it).
        std::uint64_t DroppedDatagrams() const override { return FDropped; }
        void CountDrops(std::uint64_t count) { FDropped += count; }

    private:
        friend class TMemorySegment;
        TMemorySegment* FSegment;
        std::deque<std::pair<TChatDatagram, std::uint32_t>> FQueue; // with its source
        std::uint32_t FAddress = 0;
        std::uint32_t FLastSource = 0;
        int FSendError = 0;
        int FReceiveError = 0;
        bool FListening = true;
        bool FHearsOwn = true;
        std::uint64_t FDropped = 0;
    };

    // One peer's extension port: its own receive queue of extension datagrams.
    class TExtensionPort final : public IExtensionTransport {
    public:
        explicit TExtensionPort(TMemorySegment& segment) : FSegment(&segment) {}
        bool SendExtension(const std::vector<std::uint8_t>& bytes, int& error) override;
        bool ReceiveExtension(std::vector<std::uint8_t>& bytes, int& error) override;
        std::uint32_t LastSource() const override { return FLastSource; }
        void SetAddress(std::uint32_t address) { FAddress = address; }
        std::size_t Pending() const { return FQueue.size(); }
        void SetListening(bool listening) { FListening = listening; }
        // Sends fail with this errno value while it is not 0 (no route: the link is down).
        void SetSendError(int error) { FSendError = error; }

    private:
        friend class TMemorySegment;
        TMemorySegment* FSegment;
        std::deque<std::pair<std::vector<std::uint8_t>, std::uint32_t>> FQueue;
        std::uint32_t FAddress = 0;
        std::uint32_t FLastSource = 0;
        bool FListening = true;
        int FSendError = 0;
    };

    TPort& Attach();
    // A lossy segment: every copy of a datagram on its way to another port (of either port kind) passes
    // this, and true loses that copy; a sender's own copy never crosses the wire and is never lost.
    std::function<bool()> LoseCopy;
    TExtensionPort& AttachExtension();
    // Every extension datagram a port sends passes this first (logged either way); false loses it on the
    // way (to be injected later, twice, or never).
    std::function<bool(const std::vector<std::uint8_t>& bytes)> ExtensionFilter;
    // An extension datagram from outside: to every listening extension port, logged.
    void InjectExtension(const std::vector<std::uint8_t>& bytes, std::uint32_t source = 0);
    const std::vector<std::vector<std::uint8_t>>& ExtensionTraffic() const { return FExtensionTraffic; }
    // A datagram from outside (a peer the test plays by hand, at source): delivered like any other, and
    // logged.
    void Inject(const TChatDatagram& datagram, std::uint32_t source = 0);
    // Inject from one of the ports, which hears it unless it is told not to.
    void Deliver(const TChatDatagram& datagram, const TPort* sender);
    // A datagram exactly as given, its Received count included (a short read, a header that claims more
    // text than came): to every listening port, not logged.
    void InjectAsIs(const TChatDatagram& datagram);
    // Every datagram that went onto the segment, in order.
    const std::vector<TChatDatagram>& Traffic() const { return FTraffic; }
    // How many datagrams of this kind went onto the segment.
    std::size_t CountOf(std::uint8_t kind) const;
    void ClearTraffic() { FTraffic.clear(); }

private:
    std::vector<std::unique_ptr<TPort>> FPorts;
    // To every listening port, from source; the sender (nullptr: from outside) hears it unless told not to.
    void DeliverFrom(const TChatDatagram& datagram, const TPort* sender, std::uint32_t source);

    std::vector<TChatDatagram> FTraffic;
    std::vector<std::unique_ptr<TExtensionPort>> FExtensionPorts;
    std::vector<std::vector<std::uint8_t>> FExtensionTraffic;
};

// A datagram as it arrives: only its wire bytes, the rest of the buffer zero.
TChatDatagram AsReceived(const TChatDatagram& datagram);

} // namespace murmex::test
