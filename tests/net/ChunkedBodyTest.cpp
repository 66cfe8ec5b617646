// A reply's body in chunks: decoded whole, in any split of its bytes, and refused where it is garbled or
// runs on without end.
#include "net/ChunkedBody.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

// A body cut short has both flags false: it is neither finished nor refused, and more bytes could
// still come.
struct TChunkRow {
    const char* Name;
    std::string Bytes;
    std::string Data; // what it decodes to, as far as it goes
    bool Ended;
    bool Broken;
};

TEST(ChunkedBodyTest, DecodesInEverySplit) {
    const TChunkRow rows[] = {
        {"two chunks, one with an extension", "6\r\n1\r\n0\r\n\r\n6;x=y\r\n0\r\n212\r\n0\r\n\r\n",
         "1\r\n0\r\n0\r\n212", true, false},
        {"upper-case size, trailer", "A\r\n0123456789\r\n0\r\nX-Sum: 1\r\n\r\n", "0123456789", true, false},
        {"LF only", "3\nabc\n0\n\n", "abc", true, false},
        {"bytes after the end", "1\r\na\r\n0\r\n\r\ngarbage", "a", true, false},
        {"cut in a chunk", "5\r\nab", "ab", false, false},
        {"cut before the last chunk", "1\r\na\r\n", "a", false, false},
        {"cut in the trailer", "1\r\na\r\n0\r\nX: 1\r\n", "a", false, false},
        {"size not hex", "g\r\nabc\r\n", "", false, true},
        {"no size", "\r\nabc\r\n", "", false, true},
        {"data longer than its size", "1\r\nab\r\n", "a", false, true},
        {"size past 64 bits", "10000000000000000\r\n", "", false, true},
        {"endless size line", std::string(5000, '1'), "", false, true},
        {"endless trailer", "0\r\nX: " + std::string(5000, 'a'), "", false, true},
    };
    for (const TChunkRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // The step is at least one byte, so a body under 80 bytes is split at each position; the
        // row of 5000 ones is split at every 125th.
        for (std::size_t split = 0; split <= row.Bytes.size();
             split += std::max<std::size_t>(1, row.Bytes.size() / 40)) {
            SCOPED_TRACE(split);
            TChunkedBody body;
            std::string data;
            // Both calls add to the same string, so the second must keep what the first wrote. It
            // runs even when the first has refused the body, which must then stay refused and
            // yield no more data.
            const bool first = body.Feed(std::string_view(row.Bytes).substr(0, split), data);
            const bool second = body.Feed(std::string_view(row.Bytes).substr(split), data);
            EXPECT_EQ(data, row.Data);
            EXPECT_EQ(body.Ended(), row.Ended);
            EXPECT_EQ(body.Broken(), row.Broken);
            // Feed returns false only for a broken body: one that is incomplete, or has bytes
            // after its end, gets true from both calls.
            EXPECT_EQ(first && second, !row.Broken);
        }
    }
}

} // namespace
} // namespace murmex
