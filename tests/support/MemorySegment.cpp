/*
 * Moves datagrams between ports by appending copies to their queues inside the sending call, so a
 * receiver can read one as soon as the send returns. A chat send goes through Deliver to
 * DeliverFrom, which logs the datagram once and queues it at the listening ports; receiving only
 * takes from the port's own queue. Extension datagrams follow a parallel path with their own ports
 * and log, but share LoseCopy with the chat side.
 */
#include "support/MemorySegment.h"

#include <algorithm>

namespace murmex::test {

TChatDatagram AsReceived(const TChatDatagram& datagram) {
    TChatDatagram received;
    const std::size_t size = datagram.WireSize();
    std::copy_n(datagram.Bytes.begin(), size, received.Bytes.begin());
    received.Received = size;
    return received;
}

bool TMemorySegment::TPort::DataWaiting(int& error) {
    error = 0;
    return !FQueue.empty();
}

bool TMemorySegment::TPort::ReceiveDatagram(TChatDatagram& datagram, int& error) {
    if (FQueue.empty()) {
        error = 0;
        return false;
    }
    datagram = FQueue.front().first;
    FLastSource = FQueue.front().second;
    FQueue.pop_front();
    // Tested after the pop, so the failed receive uses up its datagram. On an empty queue the
    // error stays set until something arrives.
    if (FReceiveError != 0) {
        error = FReceiveError;
        FReceiveError = 0;
        datagram = TChatDatagram{};
        FLastSource = 0;
        return false;
    }
    error = 0;
    return true;
}

bool TMemorySegment::TPort::SendDatagram(const TChatDatagram& datagram, int& error) {
    // A failing send is neither logged nor delivered, and keeps failing until the error is set
    // back to 0.
    if (FSendError != 0) {
        error = FSendError;
        return false;
    }
    error = 0;
    FSegment->Deliver(datagram, this);
    return true;
}

TMemorySegment::TPort& TMemorySegment::Attach() {
    // Held by pointer, so the references handed out stay valid when the vector grows.
    FPorts.push_back(std::make_unique<TPort>(*this));
    return *FPorts.back();
}

void TMemorySegment::Inject(const TChatDatagram& datagram, std::uint32_t source) {
    DeliverFrom(datagram, nullptr, source);
}

void TMemorySegment::Deliver(const TChatDatagram& datagram, const TPort* sender) {
    DeliverFrom(datagram, sender, sender != nullptr ? sender->FAddress : 0);
}

void TMemorySegment::DeliverFrom(const TChatDatagram& datagram, const TPort* sender, std::uint32_t source) {
    TChatDatagram received = AsReceived(datagram);
    FTraffic.push_back(received);
    // LoseCopy comes last in the condition, so it is asked once per copy that could really arrive:
    // with three listening ports and one of them sending, twice. A seeded generator behind it
    // depends on that count and on the port order.
    for (auto& port : FPorts)
        if (port->FListening && (port.get() != sender || port->FHearsOwn) &&
            (port.get() == sender || !LoseCopy || !LoseCopy()))
            port->FQueue.emplace_back(received, source);
}

void TMemorySegment::InjectAsIs(const TChatDatagram& datagram) {
    for (auto& port : FPorts)
        if (port->FListening)
            port->FQueue.emplace_back(datagram, 0);
}

bool TMemorySegment::TExtensionPort::SendExtension(const std::vector<std::uint8_t>& bytes, int& error) {
    if (FSendError != 0) {
        error = FSendError;
        return false;
    }
    error = 0;
    FSegment->FExtensionTraffic.push_back(bytes);
    // A false from the filter stops the sender's own copy too, while LoseCopy is asked only about
    // copies for other ports.
    if (!FSegment->ExtensionFilter || FSegment->ExtensionFilter(bytes))
        for (auto& port : FSegment->FExtensionPorts)
            if (port->FListening && (port.get() == this || !FSegment->LoseCopy || !FSegment->LoseCopy()))
                port->FQueue.emplace_back(bytes, FAddress);
    return true;
}

bool TMemorySegment::TExtensionPort::ReceiveExtension(std::vector<std::uint8_t>& bytes, int& error) {
    error = 0;
    if (FQueue.empty())
        return false;
    bytes = std::move(FQueue.front().first);
    FLastSource = FQueue.front().second;
    FQueue.pop_front();
    return true;
}

TMemorySegment::TExtensionPort& TMemorySegment::AttachExtension() {
    FExtensionPorts.push_back(std::make_unique<TExtensionPort>(*this));
    return *FExtensionPorts.back();
}

void TMemorySegment::InjectExtension(const std::vector<std::uint8_t>& bytes, std::uint32_t source) {
    FExtensionTraffic.push_back(bytes);
    // Neither ExtensionFilter nor LoseCopy is asked here, so an injected datagram reaches every
    // listening port.
    for (auto& port : FExtensionPorts)
        if (port->FListening)
            port->FQueue.emplace_back(bytes, source);
}

std::size_t TMemorySegment::CountOf(std::uint8_t kind) const {
    return static_cast<std::size_t>(std::count_if(FTraffic.begin(), FTraffic.end(),
                                                  [&](const TChatDatagram& d) { return d.Kind() == kind; }));
}

} // namespace murmex::test
