// Any bytes as the routing socket's messages: the walk must stay inside what arrived, whatever lengths the
// messages claim.
#include "platform/NetlinkWatch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that AddressSanitizer sees a read past the end.
    const std::vector<std::uint8_t> exact(data, data + size);
    (void)murmex::HoldsNetworkChange(exact.data(), exact.size());
    return 0;
}
