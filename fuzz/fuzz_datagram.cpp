// Any bytes a peer may send: the receiver's reads must stay inside what arrived.
#include "net/ChatDatagram.h"
#include "platform/AnsiCodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    murmex::TChatDatagram datagram;
    // Longer input is cut here, so Received never exceeds MaxDatagramSize.
    std::size_t taken = std::min(size, murmex::MaxDatagramSize);
    std::copy_n(data, taken, datagram.Bytes.begin());
    datagram.Received = taken;
    const murmex::TAnsiCodec& codec = murmex::AnsiCodecOf(murmex::LocaleAnsiCodePage());
    std::string text = murmex::GetText(datagram);
    std::u16string nick = codec.Decode(datagram.Nick());
    std::u16string recipient = codec.Decode(datagram.Recipient());
    (void)codec.Decode(datagram.FontName());
    (void)datagram.IsHiddenMarker();
    (void)codec.Encode(nick + recipient);
    // The text must fit in what follows the header. When taken is no more than HeaderSize, the max
    // leaves room for an empty text only. The trap turns a broken rule into a crash that the
    // fuzzer reports.
    if (text.size() > murmex::MaxTextBytes ||
        text.size() + murmex::HeaderSize > std::max(taken, murmex::HeaderSize))
        __builtin_trap();
    return 0;
}
