/*
 * Converts text between UTF-16 and the Windows ANSI code pages with iconv, and works out which
 * page a locale name calls for. A TAnsiCodec opens one converter for each direction. For a
 * single-byte page without combining marks it then runs all 256 bytes through them once, and from
 * there Encode, Decode and Carries work from the tables without a lock. For other pages they call
 * iconv under FLock, as a converter carries state between calls. AnsiCodecOf builds the codec of a
 * page at its first request and hands the same one to later callers.
 */
#include "platform/AnsiCodec.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <iconv.h>
#include <locale.h>
#include <map>
#include <string>

namespace murmex {
namespace {

// iconv_open reports failure as -1, not as null, so a null test would take a failed converter for
// a good one.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

struct LanguagePage {
    std::string_view language;
    int codePage;
};

// Windows picks the ANSI page from the system locale's language; these are its choices.
constexpr LanguagePage kPages[] = {
    {"cs", 1250}, {"hu", 1250}, {"pl", 1250}, {"ro", 1250}, {"sk", 1250}, {"sl", 1250},
    {"hr", 1250}, {"sq", 1250}, {"bs", 1250}, {"sr", 1250}, {"ru", 1251}, {"uk", 1251},
    {"be", 1251}, {"bg", 1251}, {"mk", 1251}, {"kk", 1251}, {"ky", 1251}, {"tt", 1251},
    {"mn", 1251}, {"el", 1253}, {"tr", 1254}, {"az", 1254}, {"uz", 1254}, {"he", 1255},
    {"iw", 1255}, {"yi", 1255}, {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"et", 1257},
    {"lv", 1257}, {"lt", 1257}, {"vi", 1258}, {"th", 874},  {"ja", 932},  {"ko", 949},
};

// Tells whether b opens a two-byte character. In page 932 the range has a gap, 0xA0 to 0xDF,
// because the half-width katakana there are single bytes.
bool IsLeadByte(int codePage, unsigned char b) {
    switch (codePage) {
    case 932:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    default:
        return false;
    }
}

// Joins low and high byte into one unit: 0x30 0x04 becomes U+0430. The casts to unsigned char keep
// a byte from 0x80 up from being sign-extended over the other half. An odd last byte is dropped.
void AppendUtf16Le(std::u16string& out, const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i + 1 < count; i += 2)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
}

// Runs one iconv step, converting as much as it can; returns false on a character it cannot convert.
bool ConvertSome(iconv_t cd, const char*& in, std::size_t& inLeft, std::string& out, int& error) {
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(cd, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // E2BIG only means that the buffer is full: its content is already appended, and the next
        // round goes on from where iconv moved `in`. On any other error `in` stands at the
        // character that failed, which the callers rely on to step over it.
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            error = errno;
            return false;
        }
    }
    return true;
}

void Flush(iconv_t cd, std::string& out) {
    char buffer[64];
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    // Without input, iconv writes out what it still holds back, such as a letter waiting for a
    // possible combining mark, and returns to its initial state. Without this the last character
    // of a text could be lost or turn up in the next one.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
}

} // namespace

// Follows the POSIX precedence of the three variables; one set to empty text counts as unset.
std::string UserCtypeLocaleName() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "C";
}

// "zh_TW.UTF-8" splits into "zh" and "TW" and gives 950, while "zh" alone has no territory and
// gives 936. A language missing from the table, "C" included, gives 1252.
int AnsiCodePageForLocale(std::string_view localeName) {
    std::string_view language = localeName.substr(0, localeName.find_first_of("_.@"));
    std::string_view territory;
    if (auto underscore = localeName.find('_'); underscore != std::string_view::npos) {
        territory = localeName.substr(underscore + 1);
        territory = territory.substr(0, territory.find_first_of(".@"));
    }
    if (language == "zh")
        return (territory == "TW" || territory == "HK" || territory == "MO") ? 950 : 936;
    // This must come before the table, where "sr" is 1250: "sr_RS" returns here, and "sr_RS@latin"
    // goes on to the table.
    if (language == "sr" && localeName.find("@latin") == std::string_view::npos)
        return 1251; // Serbian in Cyrillic script; its Latin form stays Central European
    for (const auto& entry : kPages)
        if (entry.language == language)
            return entry.codePage;
    return 1252;
}

int WindowsCharsetOfCodePage(int codePage) {
    struct TCharset {
        int CodePage;
        int Charset;
    };
    static constexpr TCharset kCharsets[] = {
        {1252, 0},   {1250, 238}, {1251, 204}, {1253, 161}, {1254, 162}, {1255, 177}, {1256, 178},
        {1257, 186}, {1258, 163}, {874, 222},  {932, 128},  {936, 134},  {949, 129},  {950, 136},
    };
    for (const TCharset& entry : kCharsets)
        if (entry.CodePage == codePage)
            return entry.Charset;
    // For a page not in the table: 1 is Windows' DEFAULT_CHARSET.
    return 1;
}

TAnsiCodec::TAnsiCodec(int codePage) : FCodePage(codePage) {
    const std::string name = "CP" + std::to_string(codePage);
    // Naming the byte order keeps iconv from writing or expecting a byte order mark, and matches
    // the low-byte-first order used when encoding and decoding.
    FToAnsi = iconv_open(name.c_str(), "UTF-16LE");
    FFromAnsi = iconv_open("UTF-16LE", name.c_str());
    // One missing direction is enough to give up both, so that encoding and decoding keep to the
    // same page.
    if (FToAnsi == kNoConverter || FFromAnsi == kNoConverter) {
        if (FToAnsi != kNoConverter)
            iconv_close(static_cast<iconv_t>(FToAnsi));
        if (FFromAnsi != kNoConverter)
            iconv_close(static_cast<iconv_t>(FFromAnsi));
        // The page number has to follow the converters, since IsDoubleByte and CutToBytes judge by
        // it. If 1252 cannot be opened either, no tables are built and the conversions use their
        // plain fallbacks.
        FCodePage = 1252;
        FToAnsi = iconv_open("CP1252", "UTF-16LE");
        FFromAnsi = iconv_open("UTF-16LE", "CP1252");
    }
    // Hebrew and Vietnamese combine a letter with its marks, so a byte alone does not tell the character.
    const bool combining = FCodePage == 1255 || FCodePage == 1258;
    if (!IsDoubleByte() && !combining && FToAnsi != kNoConverter && FFromAnsi != kNoConverter)
        BuildSingleByteTables();
}

void TAnsiCodec::BuildSingleByteTables() {
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        const std::u16string decoded = DecodeWithIconv(std::string_view(&byte, 1));
        FDecode[static_cast<std::size_t>(value)] = decoded.size() == 1 ? decoded[0] : char16_t(value);
        // A byte the page leaves undefined decodes to its own value but is no encoding of that character.
        if (decoded.size() == 1 && EncodeWithIconv(decoded) == std::string(1, byte))
            FEncode.emplace_back(decoded[0], byte);
    }
    // The binary searches in Encode and Carries need the pairs ordered by character, and byte
    // order is not that: in page 1251 byte 0x80 is U+0402 but 0xA8 is U+0401.
    std::sort(FEncode.begin(), FEncode.end());
    FTables = true;
}

TAnsiCodec::~TAnsiCodec() {
    if (FToAnsi != kNoConverter)
        iconv_close(static_cast<iconv_t>(FToAnsi));
    if (FFromAnsi != kNoConverter)
        iconv_close(static_cast<iconv_t>(FFromAnsi));
}

bool TAnsiCodec::IsDoubleByte() const {
    // 0x81 is a lead byte in all four double-byte pages that IsLeadByte knows, so this one probe
    // is enough.
    return IsLeadByte(FCodePage, 0x81);
}

std::string TAnsiCodec::Encode(std::u16string_view text) const {
    if (!FTables)
        return EncodeWithIconv(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        auto found =
            std::lower_bound(FEncode.begin(), FEncode.end(), c,
                             [](const auto& entry, char16_t wanted) { return entry.first < wanted; });
        if (found != FEncode.end() && found->first == c) {
            out.push_back(found->second);
            continue;
        }
        // A pair of surrogates is one character outside the page: one "?", as for any other.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
        out.push_back('?');
    }
    return out;
}

std::string TAnsiCodec::EncodeWithIconv(std::u16string_view text) const {
    std::string out;
    // With no converter only ASCII can be written.
    if (FToAnsi == kNoConverter) {
        for (char16_t c : text)
            out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        return out;
    }
    std::string wide;
    wide.reserve(text.size() * 2);
    for (char16_t c : text) {
        wide.push_back(static_cast<char>(c & 0xFF));
        wide.push_back(static_cast<char>(c >> 8));
    }
    // Held for the whole text, because the converter's state runs from one step to the next and
    // another thread's text must not come between them.
    std::lock_guard lock(FLock);
    auto cd = static_cast<iconv_t>(FToAnsi);
    const char* in = wide.data();
    std::size_t inLeft = wide.size();
    int error = 0;
    while (!ConvertSome(cd, in, inLeft, out, error)) {
        // One unconvertible character (or a lone surrogate): "?" in its place, then carry on.
        std::size_t skip = 2;
        if (inLeft >= 4) {
            auto unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) |
                                              (static_cast<unsigned char>(in[1]) << 8));
            auto next = static_cast<char16_t>(static_cast<unsigned char>(in[2]) |
                                              (static_cast<unsigned char>(in[3]) << 8));
            if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF)
                skip = 4;
        }
        if (skip > inLeft)
            skip = inLeft;
        // What the converter holds back belongs before the "?", so it is written out first; this
        // also resets the converter after the error.
        Flush(cd, out);
        out.push_back('?');
        in += skip;
        inLeft -= skip;
    }
    Flush(cd, out);
    return out;
}

std::u16string TAnsiCodec::Decode(std::string_view bytes) const {
    if (!FTables)
        return DecodeWithIconv(bytes);
    std::u16string out(bytes.size(), u'\0');
    // The cast matters where char is signed: a byte from 0x80 up would otherwise become an index
    // far outside the table.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = FDecode[static_cast<unsigned char>(bytes[i])];
    return out;
}

std::u16string TAnsiCodec::DecodeWithIconv(std::string_view bytes) const {
    std::u16string out;
    out.reserve(bytes.size());
    if (FFromAnsi == kNoConverter) {
        for (char c : bytes)
            out.push_back(static_cast<unsigned char>(c));
        return out;
    }
    std::lock_guard lock(FLock);
    auto cd = static_cast<iconv_t>(FFromAnsi);
    const char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    std::string wide;
    int error = 0;
    // Only one byte is given up per failure, and the next is tried afresh: in page 932 the broken
    // pair 0x81 0x20 becomes U+0081 and a space.
    while (!ConvertSome(cd, in, inLeft, wide, error)) {
        // An undefined byte (or a broken double-byte pair): Windows keeps the byte's value as the character.
        Flush(cd, wide);
        auto value = static_cast<unsigned char>(*in);
        wide.push_back(static_cast<char>(value));
        wide.push_back('\0');
        ++in;
        --inLeft;
    }
    Flush(cd, wide);
    AppendUtf16Le(out, wide.data(), wide.size());
    return out;
}

// Returns a view into the caller's bytes, no longer than maxBytes and without half a character at
// its end.
std::string_view TAnsiCodec::CutToBytes(std::string_view bytes, std::size_t maxBytes) const {
    if (bytes.size() <= maxBytes)
        return bytes;
    if (!IsDoubleByte())
        return bytes.substr(0, maxBytes);
    // A trail byte can have the value of a lead byte, so the cut is found by walking from the
    // start. In page 932, 0x41 0x81 0x40 cut to 2 bytes leaves just 0x41, as the pair would end at
    // 3.
    std::size_t pos = 0;
    while (pos < maxBytes) {
        std::size_t width = IsLeadByte(FCodePage, static_cast<unsigned char>(bytes[pos])) ? 2 : 1;
        if (pos + width > maxBytes)
            break;
        pos += width;
    }
    return bytes.substr(0, pos);
}

bool TAnsiCodec::Carries(char16_t c) const {
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    if (FTables) {
        auto found =
            std::lower_bound(FEncode.begin(), FEncode.end(), c,
                             [](const auto& entry, char16_t wanted) { return entry.first < wanted; });
        return found != FEncode.end() && found->first == c;
    }
    {
        // FCarries remembers one answer per code unit: 0 not asked yet, 1 no, 2 yes. Its 64 KB are
        // allocated, zeroed, at the first question.
        std::lock_guard lock(FCarriesLock);
        if (!FCarries)
            FCarries = std::make_unique<std::uint8_t[]>(0x10000);
        if (FCarries[c] != 0)
            return FCarries[c] == 2;
    }
    // "?" is also what an unconvertible character becomes, so the real one needs its own test.
    // FCarriesLock is free during the conversion; two threads may work out the same character, but
    // they store the same answer.
    const bool carried = c == u'?' || EncodeWithIconv(std::u16string_view(&c, 1)) != "?";
    std::lock_guard lock(FCarriesLock);
    FCarries[c] = carried ? 2 : 1;
    return carried;
}

bool IsAnsiCodePage(int codePage) {
    return std::find(std::begin(kAnsiCodePages), std::end(kAnsiCodePages), codePage) !=
           std::end(kAnsiCodePages);
}

const TAnsiCodec& AnsiCodecOf(int codePage) {
    // Never freed: a codec handed out once may be held by anyone, on any thread.
    static std::mutex lock;
    static std::map<int, std::unique_ptr<TAnsiCodec>> codecs;
    std::lock_guard guard(lock);
    // The key is the page asked for, even if its codec fell back to 1252. The lock stays held
    // while the codec is built, so threads asking together get one object, and its address does
    // not change as the map grows.
    auto& codec = codecs[codePage];
    if (!codec)
        codec = std::make_unique<TAnsiCodec>(codePage);
    return *codec;
}

int LocaleAnsiCodePage() {
    return AnsiCodePageForLocale(UserCtypeLocaleName());
}

std::u16string UpperCase(std::u16string_view text) {
    // Set up once, at the first call; later changes to the environment have no effect. It is null
    // if C.UTF-8 was needed and is not installed, and std::towupper then works by the program's
    // current locale.
    static const locale_t userLocale = [] {
        locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
        const std::string name = UserCtypeLocaleName();
        // The plain C locale upper-cases only ASCII; Windows upper-cases every letter.
        if (loc == nullptr || name == "C" || name == "POSIX") {
            if (loc != nullptr)
                freelocale(loc);
            loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        }
        return loc;
    }();
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue; // Windows leaves characters outside the basic plane as they are
        wint_t upper = userLocale ? towupper_l(c, userLocale) : std::towupper(c);
        // A result that does not fit one UTF-16 unit leaves the character unchanged. Units are
        // replaced in place, so the text keeps its length.
        if (upper <= 0xFFFF)
            c = static_cast<char16_t>(upper);
    }
    return out;
}

} // namespace murmex
