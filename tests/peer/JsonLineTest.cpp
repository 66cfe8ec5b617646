/*
 * Checks how text and typed values become one line of JSON. A table fixes the escapes and the
 * treatment of damaged UTF-8, and a second test fixes the layout of an object with every kind of
 * value used here. Random bytes then tie the two routes together: escaping UTF-8 directly must
 * equal decoding to UTF-16 first and writing that.
 */
#include "peer/JsonLine.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>
#include <random>

namespace murmex {
namespace {

// EF BF BD is U+FFFD in UTF-8. In these rows each byte of a broken sequence gets its own: the
// overlong C0 AF gives two, the surrogate ED A0 80 three. The NUL row states its length, 9,
// because the literal would otherwise end at the NUL.
TEST(JsonLine, EscapesWhatAPeerMaySend) {
    const struct {
        std::string in;
        std::string out;
    } rows[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"two\nlines\r\t", "\"two\\nlines\\r\\t\""},
        {std::string("nul\0bell\a", 9), "\"nul\\u0000bell\\u0007\""},
        {"broken \xFF utf8", "\"broken \xEF\xBF\xBD utf8\""},
        {"Grüße", "\"Grüße\""},
        {"del\x7F", "\"del\\u007f\""},
        {"\xF0\x9F\x98\x80 ok", "\"\xF0\x9F\x98\x80 ok\""},                 // four bytes, well formed
        {"over\xC0\xAF", "\"over\xEF\xBF\xBD\xEF\xBF\xBD\""},               // an overlong "/"
        {"sur\xED\xA0\x80", "\"sur\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}, // a surrogate
        {"cut\xE2\x82", "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"big\xF4\x90\x80\x80", "\"big\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(JsonString(row.in), row.out);
}

TEST(JsonLine, BuildsOneObject) {
    EXPECT_EQ(JsonObject({{"event", std::string("line")},
                          {"nick", std::u16string(u"Вася")},
                          {"n", 3LL},
                          {"own", true},
                          {"nicks", std::vector<std::u16string>{u"a", u"b\"c"}}}),
              "{\"event\":\"line\",\"nick\":\"Вася\",\"n\":3,\"own\":true,\"nicks\":[\"a\",\"b\\\"c\"]}");
}

// Any bytes at all: the same as decoding to UTF-16 (broken sequences become U+FFFD) and encoding again.
TEST(JsonLine, AnyBytesComeOutAsTheirUnicodeReading) {
    // The fixed seed repeats the same 3000 inputs on every run, so a failure can be reproduced.
    std::mt19937 random(5);
    const unsigned char alphabet[] = {'a',  '"',  '\\', '\n', 0x01, 0x7F, 0x80, 0xBF, 0xC2, 0xC0,
                                      0xE0, 0xED, 0xA0, 0xF0, 0xF4, 0x90, 0xF5, 0xFF, 0x9F, 0xE2};
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        for (std::size_t n = random() % 12; n > 0; --n)
            bytes.push_back(static_cast<char>(alphabet[random() % sizeof alphabet]));
        const std::u16string wide = Utf8ToUtf16(bytes);
        EXPECT_EQ(JsonObject({{"t", wide}}), "{\"t\":" + JsonString(bytes) + "}") << bytes;
    }
}

// The literal is split after \xD800 because the b that follows is a hex digit and would be read as
// part of the escape.
TEST(JsonLine, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(JsonObject({{"t", std::u16string(u"a\xD800"
                                               u"b\xDC00")}}),
              "{\"t\":\"a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\"}");
}

} // namespace
} // namespace murmex
