/*
 * Pins how UTF-8 and UTF-16 turn into each other. The lenient conversions replace what is broken
 * and go on, the strict one refuses the whole text, and both are held to the same idea of a valid
 * sequence.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

TEST(UnicodeForms, Utf8AndUtf16MeetAtTheEdges) {
    EXPECT_EQ(Utf8ToUtf16("Grüße \xF0\x9F\x98\x80"), u"Grüße \U0001F600");
    EXPECT_EQ(Utf16ToUtf8(u"Grüße \U0001F600"), "Grüße \xF0\x9F\x98\x80");
    // The literal is split because a hex escape would otherwise take the b as another digit.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
              u"a\uFFFDb");
    // A sequence missing its last byte gives one replacement for each byte present, not one for
    // the whole.
    EXPECT_EQ(Utf8ToUtf16("\xE2\x82"), u"\uFFFD\uFFFD");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), kUtf8Replacement);
}

// Every reader of UTF-8 (the lenient and the strict decoder, the JSON writer) draws the line here.
TEST(UnicodeForms, OneSequenceIsWholeOrBroken) {
    const struct {
        const char* Name;
        std::string_view Bytes;
        std::size_t Length;
    } rows[] = {
        {"ASCII", "a", 1},
        {"two bytes", "\xC3\xA9", 2},
        {"three bytes", "\xE2\x82\xAC", 3},
        {"four bytes", "\xF0\x9F\x98\x80", 4},
        {"the last character", "\xF4\x8F\xBF\xBF", 4},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"a lone continuation byte", "\x80", 0},
        {"a lead byte of no sequence", "\xF8\x88\x80\x80\x80", 0},
        {"an overlong slash", "\xC0\xAF", 0},
        {"an overlong three-byte form", "\xE0\x80\xAF", 0},
        {"a surrogate", "\xED\xA0\x80", 0},
        {"cut off", "\xE2\x82", 0},
        {"a broken continuation", "\xE2\x28\xA1", 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Utf8SequenceLength(row.Bytes, 0), row.Length) << row.Name;
        // Each row is one sequence and never empty, so a length of 0 can never equal its size and
        // must mean refusal.
        EXPECT_EQ(Utf8ToUtf16Strict(row.Bytes).has_value(), row.Length == row.Bytes.size()) << row.Name;
    }
}

} // namespace
} // namespace murmex
