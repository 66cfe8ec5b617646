/*
 * Checks the conversion between UTF-16 text and the Windows code pages, from choosing a page for a
 * locale to cutting encoded text at a byte limit. Fixed examples cover ordinary text and malformed
 * input, and a parameterized test compares the single-byte pages with iconv over their whole
 * range. Further tests hold Carries and Encode to the same answer, since one predicts what the
 * other will do. UpperCase is checked at the end.
 */
#include "platform/AnsiCodec.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace murmex {
namespace {

// The language decides the page and the encoding after the dot does not: "uk_UA.KOI8-U" still
// gives 1251. Two languages need more than their name: Chinese depends on the territory (936 for
// CN, 950 for TW and HK), and Serbian moves from 1251 to 1250 with "@latin". An empty locale falls
// back to 1252.
TEST(AnsiCodePage, FollowsTheLocaleAsWindowsWould) {
    const struct {
        const char* locale;
        int codePage;
    } rows[] = {
        {"C", 1252},
        {"POSIX", 1252},
        {"en_US.UTF-8", 1252},
        {"de_DE", 1252},
        {"ru_RU.UTF-8", 1251},
        {"uk_UA.KOI8-U", 1251},
        {"pl_PL.UTF-8", 1250},
        {"cs_CZ", 1250},
        {"el_GR.UTF-8", 1253},
        {"tr_TR.UTF-8", 1254},
        {"he_IL.UTF-8", 1255},
        {"ar_EG.UTF-8", 1256},
        {"lt_LT.UTF-8", 1257},
        {"vi_VN", 1258},
        {"th_TH.UTF-8", 874},
        {"ja_JP.UTF-8", 932},
        {"zh_CN.UTF-8", 936},
        {"zh_TW.UTF-8", 950},
        {"zh_HK", 950},
        {"ko_KR.EUC-KR", 949},
        {"sr_RS.UTF-8", 1251},
        {"sr_RS.UTF-8@latin", 1250},
        {"", 1252},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AnsiCodePageForLocale(row.locale), row.codePage) << row.locale;
}

TEST(AnsiCodePage, FontCharsetAsAWindowsFontOfThePageCarriesIt) {
    EXPECT_EQ(WindowsCharsetOfCodePage(AnsiCodePageForLocale("ru_RU.UTF-8")), 204);
    EXPECT_EQ(WindowsCharsetOfCodePage(AnsiCodePageForLocale("de_DE.UTF-8")), 0);
    EXPECT_EQ(WindowsCharsetOfCodePage(AnsiCodePageForLocale("ja_JP.UTF-8")), 128);
    EXPECT_EQ(WindowsCharsetOfCodePage(AnsiCodePageForLocale("pl_PL.UTF-8")), 238);
    EXPECT_EQ(WindowsCharsetOfCodePage(65001), 1) << "no charset of its own: DEFAULT_CHARSET";
}

TEST(AnsiCodec, RoundTripsWhatThePageHolds) {
    TAnsiCodec cyrillic(1251);
    std::u16string text = u"Привет, Bob!";
    std::string bytes = cyrillic.Encode(text);
    EXPECT_EQ(bytes, "\xCF\xF0\xE8\xE2\xE5\xF2, Bob!");
    EXPECT_EQ(cyrillic.Decode(bytes), text);

    TAnsiCodec japanese(932);
    // Each character takes two bytes here. The last one, 0x7B, is "{" in ASCII, so the decoder
    // must consume it as a trail byte and not as a character of its own.
    EXPECT_EQ(japanese.Encode(u"日本"), "\x93\xFA\x96\x7B");
    EXPECT_EQ(japanese.Decode("\x93\xFA\x96\x7B"), u"日本");
}

TEST(AnsiCodec, UnmappableCharactersBecomeQuestionMarks) {
    TAnsiCodec western(1252);
    EXPECT_EQ(western.Encode(u"a\u0416b"), "a?b");                 // Cyrillic in a Western page
    EXPECT_EQ(western.Encode(u"x\U0001F600y"), "x?y");             // a surrogate pair is one character
    // Two UTF-16 units give one question mark, so the encoder has to join the pair before it looks
    // the character up.
    EXPECT_EQ(western.Encode(std::u16string(u"p\xD800q")), "p?q"); // a lone surrogate
    // A high surrogate at the very end has no unit after it; the encoder must not wait for one or
    // read past the text.
    EXPECT_EQ(western.Encode(std::u16string(u"end\xDBFF")), "end?");
}

TEST(AnsiCodec, UndefinedBytesStillDecode) {
    TAnsiCodec western(1252);
    // 0x81 and 0x8D have no character in 1252; Windows keeps their values.
    EXPECT_EQ(western.Decode("a\x81\x8D"
                             "b"),
              std::u16string(u"a\u0081\u008Db"));
    // 0x80 lies in the same range but is defined in 1252, so the rule of keeping the byte's value
    // must not catch it.
    EXPECT_EQ(western.Decode("\x80"), u"\u20AC");
    TAnsiCodec japanese(932);
    // A lead byte at the very end, and a lead byte with a bad trail byte, lose nothing after them.
    std::u16string cut = japanese.Decode("ab\x93");
    EXPECT_EQ(cut.substr(0, 2), u"ab");
    // Two letters and one character standing for the lead byte that has no partner.
    EXPECT_EQ(cut.size(), 3u);
    std::u16string broken = japanese.Decode("\x93\x01xyz");
    // Only the tail is compared; how many characters the bad pair becomes is left open.
    EXPECT_EQ(broken.substr(broken.size() - 3), u"xyz");
}

TEST(AnsiCodec, StatefulPagesAreFlushed) {
    // In these two pages a letter can combine with a mark that follows it, so a converter may hold
    // the letter back until it sees the next byte or is flushed.
    TAnsiCodec hebrew(1255);
    TAnsiCodec vietnamese(1258);
    // The last character must not stay buffered inside the converter.
    EXPECT_EQ(hebrew.Decode("\xF9"), u"\u05E9");
    EXPECT_EQ(vietnamese.Decode("a"), u"a");
    EXPECT_EQ(vietnamese.Decode("Vi\xD6t"), vietnamese.Decode("Vi\xD6t")); // no state left over between calls
    EXPECT_EQ(hebrew.Decode("ab"), u"ab");
}

// Feeds every byte from 1 to 255 in ascending order and then plain letters. In the double-byte
// pages this puts many lead bytes before unsuitable trail bytes, and 0xFF stands right before the
// T, which it must not swallow.
TEST(AnsiCodec, NoByteSequenceLosesTheRest) {
    for (int page : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        TAnsiCodec codec(page);
        std::string all;
        for (int b = 1; b < 256; ++b)
            all.push_back(static_cast<char>(b));
        std::u16string decoded = codec.Decode(all + "TAIL");
        // Stops the test here, because with fewer than four characters the subtraction below would
        // wrap and substr would throw.
        ASSERT_GE(decoded.size(), 4u) << page;
        EXPECT_EQ(decoded.substr(decoded.size() - 4), u"TAIL") << page;
    }
}

// The single-byte pages convert through tables; iconv, asked one character at a time with the Windows
// rules, must agree with them on every byte and on every character of the basic plane.
class AnsiCodecTables : public ::testing::TestWithParam<int> {};

TEST_P(AnsiCodecTables, AgreeWithIconvOnEveryByteAndCharacter) {
    const int page = GetParam();
    const std::string name = "CP" + std::to_string(page);
    // The byte order is named explicitly, so iconv writes no byte order mark that would be counted
    // as output.
    iconv_t toWide = iconv_open("UTF-16LE", name.c_str());
    iconv_t toPage = iconv_open(name.c_str(), "UTF-16LE");
    ASSERT_NE(toWide, reinterpret_cast<iconv_t>(-1));
    ASSERT_NE(toPage, reinterpret_cast<iconv_t>(-1));
    // Converts one character and returns the number of bytes produced, or 0 when iconv refuses the
    // input. The callers judge by that length alone.
    auto convert = [](iconv_t cd, const char* in, std::size_t inLeft, char* out, std::size_t outSize) {
        char* outPtr = out;
        std::size_t outLeft = outSize;
        // With null buffers iconv returns to its initial state, so a refused character cannot
        // affect the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool ok =
            iconv(cd, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
        return ok ? static_cast<std::size_t>(outPtr - out) : std::size_t{0};
    };
    TAnsiCodec codec(page);
    std::string allBytes;
    std::u16string expected;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        char wide[8];
        const std::size_t got = convert(toWide, &byte, 1, wide, sizeof wide);
        allBytes.push_back(byte);
        // The low byte comes first: in 1252 the byte 0x80 gives AC 20, which becomes 0x20AC.
        // Without the casts to unsigned char a negative 0xAC would extend its sign and fill the
        // high byte with ones.
        expected.push_back(got == 2 ? static_cast<char16_t>(static_cast<unsigned char>(wide[0]) |
                                                            (static_cast<unsigned char>(wide[1]) << 8))
                                    : static_cast<char16_t>(b)); // undefined: the byte's own value
    }
    EXPECT_EQ(codec.Decode(allBytes), expected);
    std::u16string plane;
    std::string encoded;
    for (char32_t c = 0; c < 0x10000; ++c) {
        // Surrogates are not characters by themselves, which leaves 63488 of the 65536 values to
        // compare.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        char out[8];
        const std::size_t got = convert(toPage, in, 2, out, sizeof out);
        plane.push_back(static_cast<char16_t>(c));
        // Exactly one byte is added for each character, so the expected text stays aligned with
        // the plane.
        encoded += got == 1 ? std::string(1, out[0]) : std::string("?");
    }
    EXPECT_EQ(codec.Encode(plane), encoded);
    iconv_close(toWide);
    iconv_close(toPage);
}

// Covers single-byte pages only, as the test accepts one byte per character. 1255 and 1258 are not
// in the list; the flush test above deals with their state.
INSTANTIATE_TEST_SUITE_P(Pages, AnsiCodecTables,
                         ::testing::Values(874, 1250, 1251, 1252, 1253, 1254, 1256, 1257));

TEST(AnsiCodec, CutNeverSplitsADoubleByteCharacter) {
    TAnsiCodec japanese(932);
    std::string text = "a\x93\xFA\x96\x7B"; // a, then two double-byte characters
    EXPECT_EQ(japanese.CutToBytes(text, 2), "a");
    // Byte 3 ends the first pair, so it fits whole. With a limit of 4 the next byte would be half
    // of the second pair, and the cut falls back to 3.
    EXPECT_EQ(japanese.CutToBytes(text, 3), "a\x93\xFA");
    EXPECT_EQ(japanese.CutToBytes(text, 4), "a\x93\xFA");
    EXPECT_EQ(japanese.CutToBytes(text, 10), text);
    TAnsiCodec western(1252);
    // The same byte 0x93 is a complete character in 1252, so the cut depends on the page and not
    // on the byte value.
    EXPECT_EQ(western.CutToBytes("\x93\xFA\x96", 1), "\x93");
}

// A question mark counts as carried although Encode also uses it as its substitute. U+0081 does
// not count in 1252, even though Decode produces it from the undefined byte 0x81. Single
// surrogates are refused.
TEST(AnsiCodec, CarriesWhatThePageHolds) {
    const struct {
        int codePage;
        char16_t c;
        bool carried;
    } rows[] = {
        {1252, u'\u00E9', true}, {1252, u'\u20AC', true},  {1252, u'\u0416', false}, {1252, u'\u0081', false},
        {1252, u'?', true},      {1252, u'\xD83D', false}, {1251, u'\u0416', true},  {1251, u'\u00E9', false},
        {1250, u'\u0159', true}, {1253, u'\u03A9', true},  {1255, u'\u05D0', true},  {1255, u'\u0416', false},
        {1258, u'\u0111', true}, {1258, u'\u0416', false}, {874, u'\u0E01', true},   {932, u'\u65E5', true},
        {932, u'\u0416', true},  {932, u'\u00E9', false},  {932, u'?', true},        {936, u'\u4E2D', true},
        {949, u'\uD55C', true},  {950, u'\u4E2D', true},   {950, u'\uD55C', false},  {949, u'\xDE00', false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AnsiCodecOf(row.codePage).Carries(row.c), row.carried)
            << row.codePage << " U+" << std::hex << static_cast<int>(row.c);
}

// The editor marks by Carries and the wire gets Encode: they must agree on every page, or a mark lies.
TEST(AnsiCodec, CarriesAgreesWithEncodeOnEveryPage) {
    // Mixes ASCII with letters of several scripts, symbols, a full-width letter and U+FFFD, so
    // that the pages disagree about what they hold.
    const std::u16string sample = u"aZ?~\u00A0\u00E9\u00DF\u0159\u0416\u0451\u03A9\u05D0\u0627\u0111"
                                  u"\u0E01\u3042\u65E5\u4E2D\uD55C\u20AC\u2014\uFF21\uFFFD";
    for (int page : kAnsiCodePages) {
        const TAnsiCodec& codec = AnsiCodecOf(page);
        // A codec that reports another page than the one asked for would make the comparison below
        // test the wrong page.
        ASSERT_EQ(codec.CodePage(), page) << "iconv lacks CP" << page;
        for (char16_t c : sample)
            EXPECT_EQ(codec.Carries(c), c == u'?' || codec.Encode(std::u16string(1, c)) != "?")
                << page << " U+" << std::hex << static_cast<int>(c);
    }
}

TEST(UpperCase, CoversLettersBeyondAscii) {
    EXPECT_EQ(UpperCase(u"bob"), u"BOB");
    EXPECT_EQ(UpperCase(u"Élodie"), u"ÉLODIE");
    EXPECT_EQ(UpperCase(u"привет"), u"ПРИВЕТ");
    // The surrogate pair has no upper case and must come through whole, with neither half changed.
    EXPECT_EQ(UpperCase(u"x\U0001F600"), u"X\U0001F600");
}

} // namespace
} // namespace murmex
