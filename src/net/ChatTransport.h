#pragma once
// What the chat engine needs of a network: send one datagram, ask whether one waits, take it.
// Failures give false and an errno value through the out parameter.
#include "net/ChatDatagram.h"

#include <cstdint>

namespace murmex {

class IChatTransport {
public:
    virtual ~IChatTransport() = default;
    virtual bool DataWaiting(int& error) = 0;
    virtual bool ReceiveDatagram(TChatDatagram& datagram, int& error) = 0;
    virtual bool SendDatagram(const TChatDatagram& datagram, int& error) = 0;
    // The IPv4 address (network byte order) the datagram ReceiveDatagram gave last came from; 0 where it is
    // not known.
    virtual std::uint32_t LastSource() const { return 0; }
    // Datagrams the receive queue had to drop so far (it was full); 0 where nobody counts them.
    virtual std::uint64_t DroppedDatagrams() const { return 0; }
    // The network under it changed: what it knows of the local host (its address) is read again.
    virtual void NetworkChanged() {}
};

} // namespace murmex
