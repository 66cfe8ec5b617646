/*
 * Exercises the reader and the writer of .reg files against each other and against fixed texts.
 * The reading tests feed whole files as bytes, in UTF-16 or UTF-8, and look at the values found
 * under one key; the refusal table shows that a damaged file yields an error and no values at all.
 * The writing tests pin the exact text and then send awkward values through the writer and back
 * through the reader. Registry data is compared as raw little-endian bytes throughout, so the
 * helpers build such bytes from readable text.
 */
#include "platform/RegFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace murmex {
namespace {

const char kKey[] = "HKEY_CURRENT_USER\\SOFTWARE\\Quorvane Software\\Murmex Chat";

std::string Fixture(const std::string& name) {
    return test::ReadWholeFile(std::string(MURMEX_TEST_DATA) + "/reg/" + name);
}

// Lays text out as the registry stores a string: each unit low byte first, then two zero bytes as
// the terminator. "Quib" becomes 51 00 75 00 69 00 62 00 00 00, and an empty text is just the two
// zeros.
std::vector<std::uint8_t> Utf16Data(std::u16string_view text) {
    std::vector<std::uint8_t> data;
    for (char16_t unit : text) {
        data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    data.insert(data.end(), {0, 0});
    return data;
}

// Looks a value up by the registry's own name comparison and returns nullptr when there is none.
// The pointer leads into result.Values, so it holds only while that result lives unchanged.
const TRegValue* Find(const TRegParseResult& result, std::string_view name) {
    auto it = std::find_if(result.Values.begin(), result.Values.end(),
                           [&](const TRegValue& value) { return SameRegName(value.Name, name); });
    return it == result.Values.end() ? nullptr : &*it;
}

// Builds the bytes of a file, not of a value: unlike Utf16Data it adds no terminator, and the byte
// order mark is optional so that a test can leave it out.
std::string Utf16LE(std::u16string_view text, bool bom) {
    std::string bytes = bom ? "\xFF\xFE" : "";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(RegFileRead, WindowsExportInUtf16WithContinuedHexLists) {
    TRegParseResult result = ParseRegFile(Fixture("windows_export_utf16.reg"), kKey);
    ASSERT_TRUE(result.Parsed) << result.Error << " at line " << result.ErrorLine;
    EXPECT_TRUE(result.KeyFound);
    EXPECT_EQ(result.Values.size(), 40u);
    // The subkey below ours holds a window_x of its own that must not leak in.
    const TRegValue* x = Find(result, "window_x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->Type, kRegDword);
    EXPECT_EQ(x->Data, (std::vector<std::uint8_t>{120, 0, 0, 0}));
    const TRegValue* history = Find(result, "history_file_name");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->Type, kRegBinary);
    EXPECT_EQ(history->Data, Utf16Data(u"C:\\Program Files\\Murmex Chat\\History\\alice.txt"));
    EXPECT_EQ(Find(result, "user_name")->Data, Utf16Data(u"Алиса"));
}

TEST(RegFileRead, HandEditedUtf8WithCommentsCaseAndOtherTypes) {
    TRegParseResult result = ParseRegFile(Fixture("utf8_export.reg"), kKey);
    ASSERT_TRUE(result.Parsed) << result.Error << " at line " << result.ErrorLine;
    EXPECT_TRUE(result.KeyFound);
    // Data is what the reader must produce, not what the file spells. A dword is held low byte
    // first, so F6 FF FF FF is FFFFFFF6, or -10 when read as signed. The row with an empty name is
    // the key's default value.
    const struct {
        const char* name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
    } rows[] = {
        {"window_x", kRegDword, {0xF6, 0xFF, 0xFF, 0xFF}},
        {"user_name", kRegBinary, Utf16Data(u"Zoë\U0001F600")},
        {"font_name", kRegBinary, {0, 0}},
        {"note", kRegSz, Utf16Data(u"say \"hi\" from C:\\temp")},
        {"", kRegSz, Utf16Data(u"default value")},
        {"paths", 7, {0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}},
        {"empty", kRegNone, {}},
        {"udp_port", kRegDword, {0x61, 0x25, 0, 0}},
    };
    // The loop below proves only that the expected values are there; the count rules out extra
    // ones.
    EXPECT_EQ(result.Values.size(), std::size(rows));
    for (const auto& row : rows) {
        const TRegValue* value = Find(result, row.name);
        ASSERT_NE(value, nullptr) << row.name;
        EXPECT_EQ(value->Type, row.type) << row.name;
        EXPECT_EQ(value->Data, row.data) << row.name;
    }
}

TEST(RegFileRead, DeletionsAndLastValueWins) {
    // Names match without regard to case, so "A"=dword:3 replaces the 1 stored under "a", while
    // "b"=- takes back the 2 given to "b". One value is left, holding 3.
    std::string text = std::string("Windows Registry Editor Version 5.00\r\n\r\n[") + kKey +
                       "]\r\n\"a\"=dword:1\r\n\"b\"=dword:2\r\n\"A\"=dword:3\r\n\"b\"=-\r\n";
    TRegParseResult result = ParseRegFile(text, kKey);
    ASSERT_TRUE(result.Parsed) << result.Error;
    ASSERT_EQ(result.Values.size(), 1u);
    EXPECT_EQ(result.Values[0].Data, (std::vector<std::uint8_t>{3, 0, 0, 0}));

    // A key section that opens with a minus deletes the key, and coming last it undoes everything
    // read before it: the file is still sound, but the key counts as not found.
    TRegParseResult removed = ParseRegFile(text + "[-" + kKey + "]\r\n", kKey);
    ASSERT_TRUE(removed.Parsed) << removed.Error;
    EXPECT_FALSE(removed.KeyFound);
    EXPECT_TRUE(removed.Values.empty());

    // A header with nothing behind it is a valid export that lacks the key, which callers can tell
    // from a refused file by Parsed.
    TRegParseResult headerOnly = ParseRegFile("REGEDIT4\n", kKey);
    EXPECT_TRUE(headerOnly.Parsed);
    EXPECT_FALSE(headerOnly.KeyFound);
}

TEST(RegFileRead, RefusesWhatIsNotASoundExport) {
    using namespace std::string_literals; // the bytes of a literal, its zeros included
    // Ends inside the wanted key, so a line appended by a row is read as one of its values and the
    // fault in that line is what gets the file refused.
    const std::string header = "Windows Registry Editor Version 5.00\n\n[" + std::string(kKey) + "]\n";
    const std::u16string header16 = u"Windows Registry Editor Version 5.00\r\n";
    std::string big = header + "\"a\"=dword:1\n";
    // Pads a sound file with blank lines to one byte over the limit, so its size is the only
    // reason left to refuse it.
    big.resize(kMaxRegFileBytes + 1, '\n');
    // Several rows stop without a line end although the value looks complete, such as hex:4b,00 or
    // a deletion. They must fail too, because a file cut off in the middle of a longer list would
    // look just the same.
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"blank lines only", "\n\r\n  \n"},
        {"binary garbage", "\x7F"
                           "ELF\x02\x01\x01\0\0\0\xFF\xFE\x80\x81"s},
        {"no header", "[" + std::string(kKey) + "]\n\"a\"=dword:1\n"},
        {"another header", "Windows Registry Editor Version 4.00\n"},
        {"odd length UTF-16", Utf16LE(header16, true) + "W"},
        {"UTF-16 without byte order mark", Utf16LE(header16, false)},
        {"UTF-16 behind a UTF-8 mark", "\xEF\xBB\xBF" + Utf16LE(header16, false)},
        {"UTF-16LE behind a big-endian mark", "\xFE\xFF" + Utf16LE(header16, false)},
        {"invalid UTF-8", header + "\"a\"=\"\xC3\x28\"\n"},
        {"overlong UTF-8", header + "\"a\"=\"\xC0\xAF\"\n"},
        {"NUL in text", header + std::string("\"a\"=\"x\0y\"\n", 11)},
        {"truncated continuation", Fixture("broken_truncated.reg")},
        {"truncated string", header + "\"user_name\"=\"Qu"},
        {"truncated name", header + "\"user_na"},
        {"hex cut after a comma", header + "\"user_name\"=hex:4b,00,"},
        {"hex cut after a comma and a line end", header + "\"user_name\"=hex:4b,00,\n"},
        {"hex cut inside a byte", header + "\"user_name\"=hex:4b,00,6"},
        {"hex cut after a whole byte", header + "\"user_name\"=hex:4b,00"},
        {"continued hex cut on its next line", header + "\"user_name\"=hex:4b,00,\\\n  65,00"},
        {"dword cut short", header + "\"udp_port\"=dword:0000"},
        {"deletion cut short", header + "\"user_name\"=-"},
        {"value outside a key", "Windows Registry Editor Version 5.00\n\"a\"=dword:1\n"},
        {"unclosed key", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\x\n"},
        {"dword of nine digits", header + "\"a\"=dword:000000001\n"},
        {"dword not hex", header + "\"a\"=dword:12g4\n"},
        {"empty dword", header + "\"a\"=dword:\n"},
        {"hex byte of three digits", header + "\"a\"=hex:100\n"},
        {"hex list with a hole", header + "\"a\"=hex:01,,02\n"},
        {"hex type unclosed", header + "\"a\"=hex(7:00\n"},
        {"unknown type", header + "\"a\"=qword:1\n"},
        {"text after a string", header + "\"a\"=\"x\" y\n"},
        {"no equals sign", header + "\"a\" dword:1\n"},
        {"bare word", header + "hello\n"},
        {"garbage in another key",
         "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\x]\n\x01\x02\n"},
        {"too large", big},
    };
    for (const auto& row : rows) {
        TRegParseResult result = ParseRegFile(row.bytes, kKey);
        EXPECT_FALSE(result.Parsed) << row.what;
        // A refused file must hand over nothing, not even values read before the fault, so that a
        // caller cannot take half a file for the settings.
        EXPECT_TRUE(result.Values.empty()) << row.what;
        EXPECT_FALSE(result.Error.empty()) << row.what;
    }
}

TEST(RegFileWrite, GoldenTextAsRegeditWouldShowIt) {
    // One value for each form the writer knows: dword, plain hex, quoted string, the default value
    // written as @, and hex with the type number in brackets for the other types.
    std::vector<TRegValue> values = {
        {"udp_port", kRegDword, {0x5F, 0x25, 0, 0}},  {"user_name", kRegBinary, Utf16Data(u"Quib")},
        {"say", kRegSz, Utf16Data(u"a \"b\" c:\\d")}, {"", kRegSz, Utf16Data(u"")},
        {"multi", 7, {0x61, 0, 0, 0, 0, 0}},          {"none", kRegNone, {}},
    };
    // Values appear in the order given. The dword bytes 5F 25 00 00 are printed as the number
    // 0000255f, while hex lists keep the byte order; quotes and backslashes inside a string are
    // escaped with a backslash.
    EXPECT_EQ(FormatRegFile(kKey, values), "Windows Registry Editor Version 5.00\n\n"
                                           "[HKEY_CURRENT_USER\\SOFTWARE\\Quorvane Software\\Murmex Chat]\n"
                                           "\"udp_port\"=dword:0000255f\n"
                                           "\"user_name\"=hex:51,00,75,00,69,00,62,00,00,00\n"
                                           "\"say\"=\"a \\\"b\\\" c:\\\\d\"\n"
                                           "@=\"\"\n"
                                           "\"multi\"=hex(7):61,00,00,00,00,00\n"
                                           "\"none\"=hex(0):\n"
                                           "\n");
}

TEST(RegFileWrite, EveryValueSurvivesTheRoundTrip) {
    // At two digits and a comma for each byte, 600 bytes need about 1800 characters, so this value
    // has to be spread over continued lines. Steps of 7 modulo 256 run through every byte value.
    std::vector<std::uint8_t> long_binary(600);
    for (std::size_t i = 0; i < long_binary.size(); ++i)
        long_binary[i] = static_cast<std::uint8_t>(i * 7);
    // Many rows hold data that does not fit its type: a string without its final zero, with an odd
    // length, an inner zero or half a surrogate pair, a dword of three bytes. A quoted string is
    // read back with a terminator added, so 41 00 would return as 41 00 00 00; such data needs a
    // form that keeps the exact bytes.
    std::vector<TRegValue> values = {
        {"window_x", kRegDword, {0xF6, 0xFF, 0xFF, 0xFF}},
        {"long", kRegBinary, long_binary},
        {"empty binary", kRegBinary, {}},
        {"Ünïcode name \"quoted\" \\", kRegSz, Utf16Data(u"Привет \U0001F600")},
        {"line break", kRegSz, Utf16Data(u"two\r\nlines")},
        {"lone surrogate", kRegSz, Utf16Data(std::u16string(1, char16_t(0xD800)))},
        {"no final zero", kRegSz, {0x41, 0x00}},
        {"odd string", kRegSz, {0x41, 0x00, 0x00}},
        {"inner zero", kRegSz, {0x41, 0, 0, 0, 0x42, 0, 0, 0}},
        {"short dword", kRegDword, {1, 2, 3}},
        {"qword", 11, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"big type", 0x12345678, {9}},
        {"expand", kRegExpandSz, Utf16Data(u"%HOME%")},
    };
    std::string text = FormatRegFile(kKey, values);
    std::istringstream lines(text);
    // Counts bytes without the line end, so a name outside ASCII uses up more of the 80 than its
    // letters suggest.
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
    TRegParseResult result = ParseRegFile(text, kKey);
    ASSERT_TRUE(result.Parsed) << result.Error << " at line " << result.ErrorLine;
    // Compares the whole lists, so the order of the values has to survive as well as names, types
    // and data.
    EXPECT_EQ(result.Values, values);
}

} // namespace
} // namespace murmex
