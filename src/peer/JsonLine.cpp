#include "peer/JsonLine.h"

#include "platform/Utf8.h"

#include <array>
#include <charconv>

namespace murmex {
namespace {

// Whether an ASCII character goes out as it is: everything but the quote, the backslash and the control
// characters.
constexpr bool PlainAscii(unsigned c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

constexpr std::array<bool, 128> kPlain = [] {
    std::array<bool, 128> plain{};
    for (unsigned c = 0; c < plain.size(); ++c)
        plain[c] = PlainAscii(c);
    return plain;
}();

constexpr bool Plain(char16_t c) {
    return c < 0x80 && kPlain[c];
}

void AppendEscapedAscii(std::string& out, unsigned char c) {
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(escaped, sizeof escaped);
    }
    }
}

// A peer's bytes go out as they are when they are UTF-8; a broken sequence becomes U+FFFD for its first
// byte, so the output is always valid UTF-8. Runs that need no escape are appended whole: a line is mostly
// one such run.
void AppendString(std::string& out, std::string_view utf8) {
    out.push_back('"');
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t end = i;
        while (end < utf8.size() && Plain(static_cast<unsigned char>(utf8[end])))
            ++end;
        out.append(utf8, i, end - i);
        if (end == utf8.size())
            break;
        i = end;
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            AppendEscapedAscii(out, c);
            ++i;
        } else if (const std::size_t length = Utf8SequenceLength(utf8, i); length > 0) {
            out.append(utf8, i, length);
            i += length;
        } else {
            out += kUtf8Replacement;
            ++i;
        }
    }
    out.push_back('"');
}

// UTF-16 straight to escaped UTF-8; a lone surrogate becomes U+FFFD.
void AppendString(std::string& out, std::u16string_view text) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        if (Plain(text[i])) {
            // A run of plain ASCII: found first, then narrowed in one pass into room made for it at once.
            std::size_t end = i;
            while (end < text.size() && Plain(text[end]))
                ++end;
            const std::size_t at = out.size();
            out.resize(at + (end - i));
            char* into = out.data() + at;
            for (std::size_t k = i; k < end; ++k)
                *into++ = static_cast<char>(text[k]);
            i = end;
            continue;
        }
        if (text[i] < 0x80) {
            AppendEscapedAscii(out, static_cast<unsigned char>(text[i++]));
            continue;
        }
        // A run of other characters keeps its surrogate pairs together.
        std::size_t end = i;
        while (end < text.size() && text[end] >= 0x80)
            ++end;
        out += Utf16ToUtf8(text.substr(i, end - i));
        i = end;
    }
    out.push_back('"');
}

} // namespace

std::string JsonString(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 2);
    AppendString(out, utf8);
    return out;
}

std::string JsonObject(std::initializer_list<std::pair<std::string_view, TJsonValue>> fields) {
    // Room for the whole line at once: the names, the texts as they are, and a little for quotes and escapes.
    std::size_t size = 2;
    for (const auto& [name, value] : fields) {
        size += name.size() + 8;
        if (const auto* text = std::get_if<std::string_view>(&value))
            size += text->size();
        else if (const auto* wide = std::get_if<std::u16string_view>(&value))
            size += wide->size() + wide->size() / 2;
        else
            size += 24;
    }
    std::string out;
    out.reserve(size);
    out.push_back('{');
    bool first = true;
    for (const auto& [name, value] : fields) {
        out.append(first ? "\"" : ",\"", first ? 1 : 2);
        first = false;
        out.append(name);
        out.append("\":", 2);
        if (const auto* text = std::get_if<std::string_view>(&value)) {
            AppendString(out, *text);
        } else if (const auto* wide = std::get_if<std::u16string_view>(&value)) {
            AppendString(out, *wide);
        } else if (const auto* number = std::get_if<long long>(&value)) {
            char digits[24];
            const auto result = std::to_chars(digits, digits + sizeof digits, *number);
            out.append(digits, result.ptr);
        } else if (const auto* flag = std::get_if<bool>(&value)) {
            out += *flag ? "true" : "false";
        } else {
            out.push_back('[');
            const auto& items = std::get<std::vector<std::u16string>>(value);
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i > 0)
                    out.push_back(',');
                AppendString(out, std::u16string_view(items[i]));
            }
            out.push_back(']');
        }
    }
    out.push_back('}');
    return out;
}

} // namespace murmex
