#include "net/ChunkedBody.h"

#include <algorithm>

namespace murmex {

namespace {

// Longer size and trailer lines than any server needs (a size with extensions, one trailer field).
constexpr std::size_t kLineLimit = 4096;

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool TChunkedBody::LineDone() {
    std::string_view line(FLine);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (FStep == csTrailer) {
        if (line.empty())
            FStep = csEnded;
        return true;
    }
    // A size in hex, then perhaps ";" and extensions, which mean nothing here.
    std::uint64_t size = 0;
    std::size_t digits = 0;
    for (; digits < line.size() && HexDigit(line[digits]) >= 0; ++digits) {
        if (size >> 60)
            return false; // larger than any body
        size = size * 16 + static_cast<std::uint64_t>(HexDigit(line[digits]));
    }
    const std::string_view rest = line.substr(digits);
    if (digits == 0 || (!rest.empty() && rest.front() != ';' && rest.front() != ' ' && rest.front() != '\t'))
        return false;
    FLeft = size;
    FStep = size == 0 ? csTrailer : csData;
    return true;
}

bool TChunkedBody::Feed(std::string_view bytes, std::string& data) {
    while (!bytes.empty() && FStep != csEnded && FStep != csBroken) {
        if (FStep == csData) {
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(FLeft, bytes.size()));
            data.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
            FLeft -= take;
            if (FLeft == 0)
                FStep = csDataEnd;
            continue;
        }
        if (FStep == csDataEnd) {
            // The chunk's data ends with CR LF (a lone LF is taken too).
            const char c = bytes.front();
            bytes.remove_prefix(1);
            if (c == '\n')
                FStep = csSize;
            else if (c != '\r')
                FStep = csBroken;
            continue;
        }
        const std::size_t lf = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, lf);
        if (FLine.size() + piece.size() > kLineLimit) {
            FStep = csBroken;
            break;
        }
        FLine.append(piece);
        if (lf == std::string_view::npos)
            break;
        bytes.remove_prefix(lf + 1);
        if (!LineDone())
            FStep = csBroken;
        FLine.clear();
    }
    return FStep != csBroken;
}

} // namespace murmex
