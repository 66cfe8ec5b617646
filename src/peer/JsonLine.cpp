#include "peer/JsonLine.h"

#include "platform/AnsiCodec.h"

#include <cstdio>

namespace murmex {

std::string JsonString(std::string_view utf8) {
    // A round trip through UTF-16 replaces broken sequences, so the output is always valid UTF-8.
    const std::string clean = Utf16ToUtf8(Utf8ToUtf16(utf8));
    std::string out = "\"";
    for (unsigned char c : clean) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return out + "\"";
}

std::string JsonObject(std::initializer_list<std::pair<std::string_view, TJsonValue>> fields) {
    std::string out = "{";
    bool first = true;
    for (const auto& [name, value] : fields) {
        if (!first)
            out += ",";
        first = false;
        out += JsonString(name) + ":";
        if (const auto* text = std::get_if<std::string>(&value))
            out += JsonString(*text);
        else if (const auto* wide = std::get_if<std::u16string>(&value))
            out += JsonString(Utf16ToUtf8(*wide));
        else if (const auto* number = std::get_if<long long>(&value))
            out += std::to_string(*number);
        else if (const auto* flag = std::get_if<bool>(&value))
            out += *flag ? "true" : "false";
        else {
            out += "[";
            const auto& items = std::get<std::vector<std::u16string>>(value);
            for (std::size_t i = 0; i < items.size(); ++i)
                out += (i > 0 ? "," : "") + JsonString(Utf16ToUtf8(items[i]));
            out += "]";
        }
    }
    return out + "}";
}

} // namespace murmex
