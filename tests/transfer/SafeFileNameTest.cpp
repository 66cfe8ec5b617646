/*
 * Checks how an offered name is turned into one harmless-looking file name, and how a name already
 * taken gets a number. A table feeds one parameterised test, which compares the exact result and
 * then applies rules common to every row. Two separate tests cover cutting between UTF-8
 * characters and the place of the number.
 */
#include "transfer/SafeFileName.h"

#include <gtest/gtest.h>

#include <string>

namespace murmex {
namespace {

struct TNameCase {
    const char* Name;
    std::string Offered;
    std::string Safe;
};

// Must stay above the table: both are built at run time in order of definition, and two rows read
// this string.
const std::string k300(300, 'a');

// Some literals are split before the b because a hex escape would swallow it as another digit. A
// well-formed control character becomes one underscore (c2 85 gives a_b), broken bytes one each
// (ff fe gives a__b).
const TNameCase kNameCases[] = {
    {"plain", "report.pdf", "report.pdf"},
    {"encoded_slashes_stay_text", "..%2f..%2fx", "%2f..%2fx"},
    {"parent_path", "../x", "x"},
    {"deep_path", "/etc/../../home/u/.bashrc", "bashrc"},
    {"backslash_path", "..\\..\\win.ini", "win.ini"},
    {"option_like", "-rf", "rf"},
    {"option_like_after_spaces", "  --help", "help"},
    {"dot", ".", "file"},
    {"dot_dot", "..", "file"},
    {"empty", "", "file"},
    {"only_slashes", "///", "file"},
    {"trailing_slash", "dir/", "file"},
    {"hidden", ".profile", "profile"},
    {"newline", "a\nb.txt", "a_b.txt"},
    {"newline_first_then_dash", "\n-x", "_-x"},
    {"carriage_return_and_tab", "a\rb\tc", "a_b_c"},
    {"escape_sequence", "\x1b[31mred", "_[31mred"},
    {"delete",
     "a\x7f"
     "b",
     "a_b"},
    {"c1_control",
     "a\xc2\x85"
     "b",
     "a_b"},
    {"broken_utf8",
     "a\xff\xfe"
     "b",
     "a__b"},
    {"overlong_slash",
     "a\xc0\xaf"
     "b",
     "a__b"},
    {"cyrillic_kept", "отчёт.txt", "отчёт.txt"},
    {"trailing_spaces", "name.txt  ", "name.txt"},
    {"long_ascii_keeps_extension", k300 + ".tar", std::string(196, 'a') + ".tar"},
    {"long_without_extension", k300, std::string(200, 'a')},
};

class SafeFileNameCases : public ::testing::TestWithParam<TNameCase> {};

TEST_P(SafeFileNameCases, IsOnePlainNameInsideTheFolder) {
    const TNameCase& row = GetParam();
    const std::string safe = SafeFileName(row.Offered);
    EXPECT_EQ(safe, row.Safe);
    // Whatever came in, these hold.
    EXPECT_FALSE(safe.empty());
    EXPECT_LE(safe.size(), kSafeNameBytes);
    EXPECT_EQ(safe.find('/'), std::string::npos);
    EXPECT_NE(safe.front(), '.');
    EXPECT_NE(safe.front(), '-');
    // Without the cast, bytes from 0x80 up are negative where char is signed, and the Cyrillic row
    // would fail as control characters.
    for (const char c : safe)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << row.Name;
}

INSTANTIATE_TEST_SUITE_P(Offered, SafeFileNameCases, ::testing::ValuesIn(kNameCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(SafeFileName, ALongNameIsCutOnACharacterBoundary) {
    std::string name;
    for (int i = 0; i < 150; ++i)
        name += "ж"; // two bytes each: 300 bytes
    const std::string safe = SafeFileName(name);
    EXPECT_LE(safe.size(), kSafeNameBytes);
    // An odd size would mean half a letter was left at the end.
    EXPECT_EQ(safe.size() % 2, 0u);
    EXPECT_EQ(safe, name.substr(0, safe.size()));
}

// Number 1 leaves the name as it is, and only the last dot starts the extension, so x.tar.gz keeps
// just .gz after the number.
TEST(SafeFileName, AClashIsNumberedBeforeTheExtension) {
    EXPECT_EQ(NumberedName("report.pdf", 1), "report.pdf");
    EXPECT_EQ(NumberedName("report.pdf", 2), "report (2).pdf");
    EXPECT_EQ(NumberedName("archive", 3), "archive (3)");
    EXPECT_EQ(NumberedName("x.tar.gz", 2), "x.tar (2).gz");
}

} // namespace
} // namespace murmex
