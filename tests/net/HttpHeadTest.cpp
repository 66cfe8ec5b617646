// The head of an update server's reply: every way a head can end, be cut short, run on or be garbled.
#include "net/HttpHead.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

// One input and the head it should give. For a State other than hhComplete only the State is
// compared.
struct THeadRow {
    const char* Name;
    std::string Bytes;
    THttpHead Expected;
};

// A complete head; size: where the body starts.
THttpHead Done(int status, std::string reason, std::size_t size, std::string location = {},
               bool chunked = false, std::optional<std::uint64_t> length = {}) {
    // The braces fill THttpHead by position: state, size, status, reason, location, chunked,
    // length. A field added in the middle of that struct would shift the values here.
    return {hhComplete, size, status, std::move(reason), std::move(location), chunked, length};
}

THttpHead Not(THttpHeadState state) {
    THttpHead head;
    head.State = state;
    return head;
}

// GoogleTest finds this by its name and prints the row's label instead of the raw bytes, which can
// run to the whole head limit.
void PrintTo(const THeadRow& row, std::ostream* out) {
    *out << row.Name;
}

class HttpHeadTest : public ::testing::TestWithParam<THeadRow> {};

TEST_P(HttpHeadTest, ReadsWhatTheCheckNeeds) {
    const THttpHead& expected = GetParam().Expected;
    const THttpHead head = ParseHttpHead(GetParam().Bytes);
    // ASSERT stops the test on a wrong state, so the fields below are compared only when both
    // heads are complete.
    ASSERT_EQ(head.State, expected.State);
    if (expected.State != hhComplete)
        return;
    EXPECT_EQ(head.Status, expected.Status);
    EXPECT_EQ(head.Reason, expected.Reason);
    // Size must count the blank line and nothing after it, because the caller takes the body from
    // that offset.
    EXPECT_EQ(head.Size, expected.Size);
    EXPECT_EQ(head.Location, expected.Location);
    EXPECT_EQ(head.Chunked, expected.Chunked);
    EXPECT_EQ(head.ContentLength, expected.ContentLength);
}

// 39 bytes: 17 for the status line, 20 for the field and 2 for the blank line. It has to stay
// above kHeads, as strings in one file are set up in the order they are written.
const std::string kPlain = "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n";

// Whole, well-formed fields up to the limit or just past it, with no blank line. It must be
// refused for its size alone, with no single long line to blame.
std::string EndlessFields() {
    std::string head = "HTTP/1.1 200 OK\r\n";
    while (head.size() < kHttpHeadLimit)
        head += "X-Padding: aaaaaaaa\r\n";
    return head;
}

// "blank line at the bound" fills the head up to exactly kHttpHeadLimit bytes.
const std::string kFieldStart = "HTTP/1.1 200 OK\r\nX: ";

// Sizes are counted by hand. In "LF only" the lines take 23, 10 and 1 bytes, so the body starts at
// 34. The two rows at the bound differ by one letter: taking 4 off for the closing line ends gives
// exactly the limit, and taking 3 off gives one byte more.
const THeadRow kHeads[] = {
    {"plain", kPlain + "1\r\n0\r\n0\r\n", Done(200, "OK", kPlain.size(), "", false, 12)},
    {"LF only", "HTTP/1.0 404 Not Found\nServer: x\n\nbody", Done(404, "Not Found", 34)},
    {"no reason", "HTTP/1.1 204\r\n\r\n", Done(204, "", 16)},
    {"no fields", "HTTP/1.1 500 Oops\r\n\r\n", Done(500, "Oops", 21)},
    {"redirect", "HTTP/1.1 301 Moved\r\nlocation:  /r1 \r\n\r\n", Done(301, "Moved", 39, "/r1")},
    {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n", Done(200, "OK", 53, "", true)},
    {"chunked not last", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\n", Done(200, "OK", 53)},
    {"a field folded over two lines", "HTTP/1.1 302 Found\r\nLocation: /a\r\n /b\r\n\r\n",
     Done(302, "Found", 41, "/a /b")},
    {"a line that is no field is passed over", "HTTP/1.1 200 OK\r\nnonsense\r\n\r\n", Done(200, "OK", 29)},
    {"the same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n",
     Done(200, "OK", 57, "", false, 5)},
    {"blank line at the bound",
     kFieldStart + std::string(kHttpHeadLimit - kFieldStart.size() - 4, 'a') + "\r\n\r\n",
     Done(200, "OK", kHttpHeadLimit)},
    {"empty", "", Not(hhIncomplete)},
    {"status line cut", "HTTP/1.1 20", Not(hhIncomplete)},
    {"fields not ended", kPlain.substr(0, kPlain.size() - 2), Not(hhIncomplete)},
    {"endless field", kFieldStart + std::string(kHttpHeadLimit, 'a'), Not(hhTooLarge)},
    {"endless fields", EndlessFields(), Not(hhTooLarge)},
    {"blank line just past the bound",
     kFieldStart + std::string(kHttpHeadLimit - kFieldStart.size() - 3, 'a') + "\r\n\r\n", Not(hhTooLarge)},
    {"not HTTP", "SSH-2.0-OpenSSH\r\n", Not(hhMalformed)},
    {"not HTTP, told before a line ends", "<html>", Not(hhMalformed)},
    {"HTTP/2 status", "HTTP/2 200\r\n\r\n", Not(hhMalformed)},
    {"two-digit status", "HTTP/1.1 20 OK\r\n\r\n", Not(hhMalformed)},
    {"four-digit status", "HTTP/1.1 2000 OK\r\n\r\n", Not(hhMalformed)},
    {"length no number", "HTTP/1.1 200 OK\r\nContent-Length: 12a\r\n\r\n", Not(hhMalformed)},
    {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", Not(hhMalformed)},
    {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", Not(hhMalformed)},
    {"length past 64 bits", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n",
     Not(hhMalformed)},
};

// Test names may hold only letters, digits and underscores, so each other character becomes an
// underscore. Labels that differ only in punctuation would end up with the same name, which
// GoogleTest refuses.
INSTANTIATE_TEST_SUITE_P(Heads, HttpHeadTest, ::testing::ValuesIn(kHeads),
                         [](const ::testing::TestParamInfo<THeadRow>& row) {
                             std::string name;
                             for (const char* c = row.param.Name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(HttpHeadLimitTest, NothingPastTheBoundIsLookedAt) {
    // A head that would end after the bound is cut there, however the bytes go on.
    const std::string head = "HTTP/1.1 200 OK\r\nX: " + std::string(100, 'a') + "\r\n\r\n";
    // The head is 124 bytes long: 17 for the status line, 3 for the field name, 100 letters and 4
    // for the line ends. With a limit of 64 its end is out of reach.
    EXPECT_EQ(ParseHttpHead(head, 64).State, hhTooLarge);
    // One byte below the limit there is still room for more, so the answer is to keep reading, not
    // to give up.
    EXPECT_EQ(ParseHttpHead(head.substr(0, 63), 64).State, hhIncomplete);
    // The limit is inclusive: a head of exactly that many bytes is complete.
    EXPECT_EQ(ParseHttpHead(head, head.size()).State, hhComplete);
}

} // namespace
} // namespace murmex
