/*
 * Reads and writes registry export text for one key. ParseRegFile checks the size, decodes the
 * bytes to UTF-16, splits them into lines and hands those to TParser, which checks the syntax of
 * every section but keeps only the values of the requested key. Parsing is all or nothing: the
 * first bad line gives a result with an error and none of the values read before it. FormatRegFile
 * goes the other way and writes strings, dwords and hex lists in the forms the parser reads. Value
 * data is raw bytes in both directions, numbers and UTF-16 units low byte first.
 */
#include "platform/RegFile.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <optional>

namespace murmex {
namespace {

// Both headers are accepted and lead to the same parsing; FormatRegFile writes the version 5 one.
constexpr std::u16string_view kHeader5 = u"Windows Registry Editor Version 5.00";
constexpr std::u16string_view kHeader4 = u"REGEDIT4";
// regedit wraps hex lists near 80 columns; we do the same so the file reads the same in an editor.
constexpr std::size_t kHexLineWidth = 77;

// Folds ASCII letters only, so any other letter in a key path must match exactly.
char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool SameText(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

bool StartsWithText(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string_view TrimLeft(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::u16string_view TrimRight(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::u16string_view Trim(std::u16string_view text) {
    return TrimRight(TrimLeft(text));
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    c = AsciiLower(c);
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// 1 to maxDigits hex digits and nothing else.
std::optional<std::uint32_t> ParseHex(std::u16string_view text, std::size_t maxDigits) {
    // The length limit also bounds the shifting below: eight digits, the most a caller here
    // allows, fill the 32 bits exactly.
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char16_t c : text) {
        int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The byte order mark picks the encoding: FF FE or FE FF means UTF-16, anything else is read as
// UTF-8 with an optional mark of its own. After FF FE, the bytes 41 04 become the unit 0x0441.
bool DecodeText(std::string_view bytes, std::u16string& out, std::string& error) {
    auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    bool littleEndian = bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE;
    bool bigEndian = bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF;
    if (littleEndian || bigEndian) {
        // An odd count leaves half a code unit at the end, and the loop below reads bytes in
        // pairs.
        if (bytes.size() % 2 != 0) {
            error = "odd length for UTF-16";
            return false;
        }
        out.reserve(bytes.size() / 2);
        for (std::size_t i = 2; i < bytes.size(); i += 2) {
            unsigned first = byteAt(i), second = byteAt(i + 1);
            out.push_back(
                static_cast<char16_t>(littleEndian ? first | (second << 8) : (first << 8) | second));
        }
    } else {
        if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF)
            bytes.remove_prefix(3);
        auto decoded = Utf8ToUtf16Strict(bytes);
        if (!decoded) {
            error = "not UTF-8";
            return false;
        }
        out = std::move(*decoded);
    }
    // StringData adds the terminating zero itself; a NUL inside the text would look like an
    // earlier end.
    if (out.find(u'\0') != std::u16string::npos) {
        error = "NUL character in text";
        return false;
    }
    return true;
}

// The views point into the caller's text, which must outlive them. CR LF, a lone CR and a lone LF
// each end one line, and a break at the very end adds no empty line: "a\r\nb\n" gives "a" and "b".
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// A quoted text at the front of `text` with \\ and \" escapes; `text` is left after the closing quote.
std::optional<std::u16string> TakeQuoted(std::u16string_view& text) {
    if (text.empty() || text.front() != u'"')
        return std::nullopt;
    std::u16string out;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'"') {
            text.remove_prefix(i + 1);
            return out;
        }
        // A backslash before any other character is kept as it stands, so a\b reads as three
        // characters.
        if (c == u'\\' && i + 1 < text.size() && (text[i + 1] == u'\\' || text[i + 1] == u'"'))
            c = text[++i];
        out.push_back(c);
    }
    // No closing quote was found; text is still untouched, since it moves only on success.
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ParseHexList(std::u16string_view text) {
    std::vector<std::uint8_t> data;
    text = Trim(text);
    // An empty list is valid and gives no bytes, so a value with no data can be read.
    while (!text.empty()) {
        std::size_t comma = text.find(u',');
        std::u16string_view item = Trim(text.substr(0, comma));
        auto byte = ParseHex(item, 2);
        if (!byte)
            return std::nullopt;
        data.push_back(static_cast<std::uint8_t>(*byte));
        if (comma == std::u16string_view::npos)
            break;
        text = TrimLeft(text.substr(comma + 1));
        // regedit never ends a list with a comma; a write cut short does.
        if (text.empty())
            return std::nullopt;
    }
    return data;
}

// UTF-16, low byte first, with a terminating zero unit: "A" becomes 41 00 00 00.
std::vector<std::uint8_t> StringData(std::u16string_view units) {
    std::vector<std::uint8_t> data;
    data.reserve(2 * (units.size() + 1));
    for (char16_t unit : units) {
        data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return data;
}

// The last of several values with one name wins, but it keeps the place of the first in the order.
void PutValue(std::vector<TRegValue>& values, TRegValue value) {
    auto same = [&](const TRegValue& v) { return SameRegName(v.Name, value.Name); };
    if (auto it = std::find_if(values.begin(), values.end(), same); it != values.end())
        *it = std::move(value);
    else
        values.push_back(std::move(value));
}

void RemoveValue(std::vector<TRegValue>& values, std::string_view name) {
    std::erase_if(values, [&](const TRegValue& v) { return SameRegName(v.Name, name); });
}

// Goes through the lines once: the header, then sections and values. Section and ValueLine return
// false after setting FError, which Run turns into a failed result. An instance serves one Run,
// because the result is moved out of it, and it holds only views of the lines and the key, so the
// caller must keep both texts alive.
class TParser {
public:
    // endsWithBreak: the text ends with a line break, as every file written whole does.
    TParser(std::vector<std::u16string_view> lines, std::u16string_view key, bool endsWithBreak)
        : FLines(std::move(lines)), FKey(key), FEndsWithBreak(endsWithBreak) {}

    TRegParseResult Run() {
        std::size_t i = 0;
        while (i < FLines.size() && Trim(FLines[i]).empty())
            ++i;
        if (i == FLines.size())
            return Fail(0, "empty file");
        std::u16string_view header = Trim(FLines[i]);
        // Unlike key paths, the header must match in case too.
        if (header != kHeader5 && header != kHeader4)
            return Fail(i, "no registry export header");
        for (++i; i < FLines.size(); ++i) {
            std::u16string_view line = Trim(FLines[i]);
            if (line.empty() || line.front() == u';')
                continue;
            // ValueLine may move i over continuation lines, so errors are reported against the
            // line where the value began.
            std::size_t first = i;
            if (line.front() == u'[' ? !Section(line) : !ValueLine(line, i))
                return Fail(first, FError);
            // A value on an unfinished last line may have lost its tail ("Keeper" cut to "K"), and
            // writing it back would make the loss permanent.
            if (line.front() != u'[' && i + 1 == FLines.size() && !FEndsWithBreak)
                return Fail(first, "value cut off at the end of the file");
        }
        FResult.Parsed = true;
        return std::move(FResult);
    }

private:
    // Starts from a fresh result, so values collected before the error are dropped. The index
    // counts from 0 and ErrorLine from 1.
    TRegParseResult Fail(std::size_t index, std::string why) {
        TRegParseResult failed;
        failed.Error = std::move(why);
        failed.ErrorLine = index + 1;
        return failed;
    }

    bool Section(std::u16string_view line) {
        if (line.back() != u']') {
            FError = "unclosed key";
            return false;
        }
        // The line starts with '[' and ends with ']', so it has at least two characters and the
        // subtraction cannot wrap.
        std::u16string_view path = line.substr(1, line.size() - 2);
        FInSection = true;
        // A minus before the path deletes the key. If it names the requested key, the values read
        // so far go, though a later section for the same key can fill it again. Values below a
        // deletion are checked but not kept.
        bool removal = !path.empty() && path.front() == u'-';
        if (removal)
            path.remove_prefix(1);
        FInKey = !removal && SameText(path, FKey);
        if (removal && SameText(path, FKey)) {
            FResult.KeyFound = false;
            FResult.Values.clear();
        }
        // The key counts as found even without values. Its section may appear more than once, and
        // the values then merge through PutValue.
        if (FInKey)
            FResult.KeyFound = true;
        return true;
    }

    // `index` moves past continuation lines of a hex list.
    bool ValueLine(std::u16string_view line, std::size_t& index) {
        if (!FInSection)
            return Error("value outside any key");
        std::u16string name;
        // An @ stands for the key's default value, which has the empty name here and in
        // FormatRegFile.
        if (line.front() == u'@') {
            line.remove_prefix(1);
        } else if (auto quoted = TakeQuoted(line)) {
            name = std::move(*quoted);
        } else {
            return Error("bad value name");
        }
        line = TrimLeft(line);
        if (line.empty() || line.front() != u'=')
            return Error("no '=' after the value name");
        line = TrimLeft(line.substr(1));

        TRegValue value;
        value.Name = Utf16ToUtf8(name);
        // A bare minus deletes the value: "Nick"=- drops a Nick read earlier, and a later line may
        // set it again.
        if (line == u"-") {
            if (FInKey)
                RemoveValue(FResult.Values, value.Name);
            return true;
        }
        if (!line.empty() && line.front() == u'"') {
            auto text = TakeQuoted(line);
            // TakeQuoted leaves line after the closing quote, where only blanks may follow.
            if (!text || !Trim(line).empty())
                return Error("bad string value");
            value.Type = kRegSz;
            value.Data = StringData(*text);
        } else if (StartsWithText(line, u"dword:")) {
            auto number = ParseHex(Trim(line.substr(6)), 8);
            if (!number)
                return Error("bad dword value");
            value.Type = kRegDword;
            // Stored low byte first: dword:0000000a becomes 0a 00 00 00.
            for (int shift = 0; shift < 32; shift += 8)
                value.Data.push_back(static_cast<std::uint8_t>(*number >> shift));
        } else if (StartsWithText(line, u"hex")) {
            if (!HexValue(line.substr(3), index, value))
                return false;
        } else {
            return Error("unknown value type");
        }
        // Values of other keys are parsed in full before being dropped: this checks them and moves
        // index past their continuation lines, which Run would otherwise take for values.
        if (FInKey)
            PutValue(FResult.Values, std::move(value));
        return true;
    }

    // Reads what follows "hex": an optional type in parentheses, a colon and the bytes. Without a
    // type the value is binary.
    bool HexValue(std::u16string_view rest, std::size_t& index, TRegValue& value) {
        value.Type = kRegBinary;
        if (!rest.empty() && rest.front() == u'(') {
            std::size_t close = rest.find(u')');
            // The type is itself hexadecimal, so hex(10) means type 16.
            auto type =
                close == std::u16string_view::npos ? std::nullopt : ParseHex(rest.substr(1, close - 1), 8);
            if (!type)
                return Error("bad hex(type)");
            value.Type = *type;
            rest.remove_prefix(close + 1);
        }
        if (rest.empty() || rest.front() != u':')
            return Error("no ':' after hex");
        std::u16string list(rest.substr(1));
        // A backslash at the end continues the list on the next line: "01,02,\" followed by "  03"
        // joins to "01,02,03". The lines are trimmed, so blanks after the backslash do not hide
        // it.
        while (!list.empty() && list.back() == u'\\') {
            list.pop_back();
            // index is Run's own loop counter, so the lines joined here are not visited again.
            if (++index >= FLines.size())
                return Error("continued line at the end of the file");
            list += Trim(FLines[index]);
        }
        auto data = ParseHexList(list);
        if (!data)
            return Error("bad hex list");
        value.Data = std::move(*data);
        return true;
    }

    bool Error(const char* why) {
        FError = why;
        return false;
    }

    std::vector<std::u16string_view> FLines;
    std::u16string_view FKey;
    TRegParseResult FResult;
    std::string FError;
    bool FEndsWithBreak = true;
    // Set by the first section of any kind and never cleared, while FInKey follows the current
    // section and is true only under the requested key.
    bool FInSection = false;
    bool FInKey = false;
};

// Escapes what TakeQuoted unescapes. Going byte by byte is enough in UTF-8, where neither
// character's byte occurs inside a longer sequence.
void PutQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
}

// The data as a plain string when it is one: UTF-16 that survives UTF-8, one final zero, nothing that would
// break the line. Anything else goes out as hex(1) so that no byte is lost.
std::optional<std::string> PlainString(const std::vector<std::uint8_t>& data) {
    if (data.size() < 2 || data.size() % 2 != 0)
        return std::nullopt;
    std::u16string units;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    if (units.back() != 0)
        return std::nullopt;
    units.pop_back();
    // The length 3 is needed: without it the view would end at the leading NUL and search for
    // nothing.
    if (units.find_first_of(std::u16string_view(u"\0\r\n", 3)) != std::u16string::npos)
        return std::nullopt;
    std::string utf8 = Utf16ToUtf8(units);
    // Converting back and comparing shows whether any unit was altered; a failed decoding is an
    // empty optional and compares unequal too.
    if (Utf8ToUtf16Strict(utf8) != units)
        return std::nullopt;
    return utf8;
}

void PutHexList(std::string& out, const std::vector<std::uint8_t>& data) {
    static const char kDigits[] = "0123456789abcdef";
    // Counts what the name and type tag already take up on this line. With no break in out, npos +
    // 1 wraps to 0 and the whole text counts.
    std::size_t column = out.size() - (out.rfind('\n') + 1);
    for (std::size_t i = 0; i < data.size(); ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
        column += 2;
        // No comma follows the last byte, since ParseHexList takes a trailing one as a sign of a
        // cut list.
        if (i + 1 == data.size())
            break;
        out += ',';
        ++column;
        // Wraps only after a comma, with a backslash that HexValue joins again. After "K"=hex: (8
        // columns) each byte with its comma adds 3, so the first line holds 23 bytes (8 + 69 = 77)
        // and full lines after the two-space indent hold 25.
        if (column >= kHexLineWidth) {
            out += "\\\n  ";
            column = 2;
        }
    }
}

} // namespace

// Compares value names in UTF-8 as SameText compares key paths: ASCII letters ignore case, all
// other bytes must be equal.
bool SameRegName(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

TRegParseResult ParseRegFile(std::string_view bytes, std::string_view fullKeyPath) {
    // Checked before decoding, so an oversized input is never expanded to UTF-16.
    if (bytes.size() > kMaxRegFileBytes) {
        TRegParseResult tooLarge;
        tooLarge.Error = "file too large";
        return tooLarge;
    }
    std::u16string text;
    std::string error;
    if (!DecodeText(bytes, text, error)) {
        TRegParseResult undecodable;
        undecodable.Error = error;
        return undecodable;
    }
    std::u16string key = Utf8ToUtf16(fullKeyPath);
    // Lets the parser tell a file written whole from one cut within its last line.
    bool endsWithBreak = !text.empty() && (text.back() == u'\n' || text.back() == u'\r');
    // text and key are locals that the parser only views; both outlive the temporary.
    return TParser(SplitLines(text), key, endsWithBreak).Run();
}

std::string RegHexTypeTag(std::uint32_t regType) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Digits are put in front, lowest first. The empty() test lets type 0 give "hex(0)" instead of
    // no digit at all.
    for (std::uint32_t rest = regType; hex.empty() || rest != 0; rest >>= 4)
        hex.insert(hex.begin(), kDigits[rest & 15]);
    return "hex(" + hex + ")";
}

std::string FormatRegFile(std::string_view fullKeyPath, const std::vector<TRegValue>& values) {
    std::string out = "Windows Registry Editor Version 5.00\n\n[";
    out += fullKeyPath;
    out += "]\n";
    for (const TRegValue& value : values) {
        if (value.Name.empty())
            out += '@';
        else
            PutQuoted(out, value.Name);
        out += '=';
        std::optional<std::string> plain = value.Type == kRegSz ? PlainString(value.Data) : std::nullopt;
        // Only four bytes fit the dword form; a dword value of another size goes out as a tagged
        // hex list and keeps its length.
        if (value.Type == kRegDword && value.Data.size() == 4) {
            static const char kDigits[] = "0123456789abcdef";
            out += "dword:";
            // The highest byte is last in the data but first in the text: 0a 00 00 00 is written
            // as 0000000a.
            for (int i = 3; i >= 0; --i) {
                out += kDigits[value.Data[static_cast<std::size_t>(i)] >> 4];
                out += kDigits[value.Data[static_cast<std::size_t>(i)] & 15];
            }
        } else if (plain) {
            PutQuoted(out, *plain);
        } else {
            if (value.Type == kRegBinary) {
                out += "hex:";
            } else {
                out += RegHexTypeTag(value.Type) + ':';
            }
            PutHexList(out, value.Data);
        }
        // This break marks the value as complete: Run refuses a value on a last line that has
        // none.
        out += '\n';
    }
    out += '\n';
    return out;
}

} // namespace murmex
