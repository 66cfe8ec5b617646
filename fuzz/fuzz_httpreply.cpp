// An update server's reply on arbitrary bytes: its head and a chunked body. Neither may crash; a head is
// never taken from past the bound nor said to end past the bytes, and a chunked body never decodes to
// more than it was given, however its bytes are split.
#include "net/ChunkedBody.h"
#include "net/HttpHead.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace murmex;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    for (const std::size_t limit : {kHttpHeadLimit, std::size_t{64}}) {
        const THttpHead head = ParseHttpHead(bytes, limit);
        if (head.State == hhComplete &&
            (head.Size > limit || head.Size > size || head.Status < 0 || head.Status > 999))
            __builtin_trap();
        if (head.State == hhTooLarge && size < limit)
            __builtin_trap();
    }

    // The first byte chooses where the body is split in two.
    const std::size_t split = size > 0 ? static_cast<std::uint8_t>(bytes.front()) % (size + 1) : 0;
    TChunkedBody whole;
    std::string once;
    whole.Feed(bytes, once);
    TChunkedBody parts;
    std::string twice;
    parts.Feed(bytes.substr(0, split), twice);
    parts.Feed(bytes.substr(split), twice);
    if (once != twice || whole.Ended() != parts.Ended() || whole.Broken() != parts.Broken() ||
        once.size() > size)
        __builtin_trap();
    return 0;
}
