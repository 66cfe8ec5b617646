#pragma once
// The "ANSI code page" of a Windows system, stood in for on Linux: peers exchange 8-bit text in it, so a
// Linux peer must pick the page a Windows machine with the same locale would use and convert as Windows does.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace murmex {

// The Windows ANSI code page for a POSIX locale name such as "ru_RU.UTF-8" (1252 for C, POSIX and unknowns).
int AnsiCodePageForLocale(std::string_view localeName);
// The character set number a Windows font of that code page carries (RUSSIAN_CHARSET 204 for 1251, ...);
// DEFAULT_CHARSET 1 for a page without one.
int WindowsCharsetOfCodePage(int codePage);
// The locale name that decides the code page: LC_ALL, else LC_CTYPE, else LANG, else "C".
std::string UserCtypeLocaleName();

// The Windows ANSI code pages a user may choose instead of the locale's (the code_page setting).
inline constexpr int kAnsiCodePages[] = {874,  932,  936,  949,  950,  1250, 1251,
                                         1252, 1253, 1254, 1255, 1256, 1257, 1258};
bool IsAnsiCodePage(int codePage);

// UTF-16 <-> one Windows code page, with Windows' rules: a character the page cannot hold becomes "?",
// a byte the page leaves undefined decodes to the code point of the same value. Never throws, never stops
// early: every input byte or code unit is accounted for.
class TAnsiCodec {
public:
    explicit TAnsiCodec(int codePage);
    ~TAnsiCodec();
    TAnsiCodec(const TAnsiCodec&) = delete;
    TAnsiCodec& operator=(const TAnsiCodec&) = delete;

    int CodePage() const { return FCodePage; }
    bool IsDoubleByte() const;
    std::string Encode(std::u16string_view text) const;
    std::u16string Decode(std::string_view bytes) const;
    // At most maxBytes bytes of an encoded text, never ending in the first half of a double-byte character.
    std::string_view CutToBytes(std::string_view bytes, std::size_t maxBytes) const;
    // Whether the character survives Encode; a surrogate never does (no page holds one beyond U+FFFF).
    bool Carries(char16_t c) const;

private:
    void BuildSingleByteTables();
    std::string EncodeWithIconv(std::u16string_view text) const;
    std::u16string DecodeWithIconv(std::string_view bytes) const;

    int FCodePage;
    // Single-byte pages convert through tables built once from iconv; iconv itself, with its lock, is
    // left to the double-byte pages and to those that combine letters with marks.
    bool FTables = false;
    std::array<char16_t, 256> FDecode{};
    std::vector<std::pair<char16_t, char>> FEncode; // sorted by character; only bytes the page defines
    void* FToAnsi;                                  // iconv_t, (iconv_t)-1 when the page is unknown to iconv
    void* FFromAnsi;                                // iconv_t
    mutable std::mutex FLock; // iconv descriptors carry state; the update thread converts too
    // The iconv pages' answers to Carries, one byte per character (0 unknown, 1 no, 2 yes), made on first
    // use: asking iconv for every character of a long message at each keystroke would be slow.
    mutable std::unique_ptr<std::uint8_t[]> FCarries;
    mutable std::mutex FCarriesLock;
};

// The codec of one page, made on first use and kept for the life of the process (a page iconv lacks is
// 1252, as the codec itself falls back).
const TAnsiCodec& AnsiCodecOf(int codePage);
// The page the locale gives, as Windows would choose it.
int LocaleAnsiCodePage();

// Upper case by the rules of the user's locale (the nick clash rule compares nicks this way).
std::u16string UpperCase(std::u16string_view text);

} // namespace murmex
