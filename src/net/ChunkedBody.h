#pragma once
// The body of an HTTP reply sent in chunks, decoded as its bytes come in: the data of its chunks, up to the
// last (empty) chunk and the trailer after it. A size line or a trailer line longer than a bound breaks
// the encoding rather than being held. Any bytes give a result.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace murmex {

class TChunkedBody {
public:
    // Decodes the next bytes, appending the chunks' data to data; false once the encoding is broken.
    // Bytes after the end are ignored.
    bool Feed(std::string_view bytes, std::string& data);
    // The last chunk and its trailer have come.
    bool Ended() const { return FStep == csEnded; }
    bool Broken() const { return FStep == csBroken; }

private:
    enum TStep { csSize, csData, csDataEnd, csTrailer, csEnded, csBroken };
    bool LineDone(); // a size or trailer line has ended in FLine

    TStep FStep = csSize;
    std::string FLine;
    std::uint64_t FLeft = 0; // data bytes of the current chunk still to come
};

} // namespace murmex
