#pragma once
// The head of an HTTP/1.x reply (status line and header fields) read from the bytes a server sent, with a
// bound on how much of it is ever looked at: a server that never ends its head is cut off at the bound,
// not held. Only what an update check needs is kept. Any bytes give a result.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace murmex {

// Bytes of a head, status line and blank line included, past which a reply is not read.
inline constexpr std::size_t kHttpHeadLimit = 16 * 1024;

enum THttpHeadState {
    hhIncomplete, // no blank line yet within the bound: more bytes are needed
    hhComplete,
    hhTooLarge, // no blank line within the bound
    hhMalformed // not an HTTP/1.x status line, or a Content-Length that is no number
};

struct THttpHead {
    THttpHeadState State = hhIncomplete;
    std::size_t Size = 0; // of the whole head with its blank line; where the body starts
    int Status = 0;
    std::string Reason;
    std::string Location; // empty for none
    bool Chunked = false; // the body comes in chunks (Transfer-Encoding ends in "chunked")
    std::optional<std::uint64_t> ContentLength;
};

// The head at the start of bytes. Lines end with CR LF or a lone LF; a header field's name is matched
// without regard to case, and a line that continues a field (starting with a blank) belongs to it.
THttpHead ParseHttpHead(std::string_view bytes, std::size_t limit = kHttpHeadLimit);

} // namespace murmex
