#pragma once
// A network segment in memory for protocol tests: every datagram a port sends reaches every attached port,
// the sender's own included, in send order, as broadcasts on a real segment do. No sockets, no waiting.
#include "net/ChatTransport.h"

#include <deque>
#include <memory>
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

        std::size_t Pending() const { return FQueue.size(); }
        // Sends fail with this errno value while it is not 0 (a closed or broken socket).
        void SetSendError(int error) { FSendError = error; }
        // The next receive fails with this errno value and loses its datagram, as a failed recvfrom does.
        void FailNextReceive(int error) { FReceiveError = error; }
        // Detached ports hear nothing (a peer whose socket is not open yet).
        void SetListening(bool listening) { FListening = listening; }
        // What a full receive queue would have dropped (only counted: nothing is lost by it).
        std::uint64_t DroppedDatagrams() const override { return FDropped; }
        void CountDrops(std::uint64_t count) { FDropped += count; }

    private:
        friend class TMemorySegment;
        TMemorySegment* FSegment;
        std::deque<TChatDatagram> FQueue;
        int FSendError = 0;
        int FReceiveError = 0;
        bool FListening = true;
        std::uint64_t FDropped = 0;
    };

    TPort& Attach();
    // A datagram from outside (a peer the test plays by hand): delivered like any other, and logged.
    void Inject(const TChatDatagram& datagram);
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
    std::vector<TChatDatagram> FTraffic;
};

// A datagram as it arrives: only its wire bytes, the rest of the buffer zero.
TChatDatagram AsReceived(const TChatDatagram& datagram);

} // namespace murmex::test
