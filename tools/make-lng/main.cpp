// Turns the UTF-8 source of a language file into the ".lng" the program reads: the mark FF FE, then the same
// text as UTF-16LE with CR LF line ends. Usage: murmex-make-lng SOURCE.txt OUTPUT.lng
//
// The source stays plain UTF-8 so that translations can be reviewed and diffed; the conversion changes
// nothing else, so the reader sees exactly the lines the translator wrote.
#include "platform/Utf8.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace {

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// The line ends become CR LF here; a CR of its own in the source would end a value early in the reader,
// and a CR LF already there would double, so the source has LF line ends only.
std::optional<std::size_t> LineWithCarriageReturn(const std::string& text) {
    std::size_t line = 1;
    for (char c : text) {
        if (c == '\r')
            return line;
        if (c == '\n')
            ++line;
    }
    return std::nullopt;
}

std::string LanguageFileBytes(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + 2 * text.size() + 2 * 144);
    auto put = [&bytes](char16_t unit) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    };
    for (char16_t unit : text) {
        if (unit == u'\n')
            put(u'\r');
        put(unit);
    }
    return bytes;
}

// Written beside the target and renamed over it, so that a failed run never leaves half a file that the
// build would then take as up to date.
bool WriteFile(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " SOURCE.txt OUTPUT.lng\n";
        return 2;
    }
    const std::string source = argv[1];
    const std::string output = argv[2];
    std::optional<std::string> bytes = ReadFile(source);
    if (!bytes) {
        std::cerr << source << ": cannot read\n";
        return 1;
    }
    if (bytes->starts_with("\xEF\xBB\xBF")) {
        std::cerr << source
                  << ": starts with a UTF-8 byte order mark, which would become part of the first "
                     "line\n";
        return 1;
    }
    if (std::optional<std::size_t> line = LineWithCarriageReturn(*bytes)) {
        std::cerr << source << ":" << *line << ": carriage return; the source must have LF line ends\n";
        return 1;
    }
    std::optional<std::u16string> text = murmex::Utf8ToUtf16Strict(*bytes);
    if (!text) {
        std::cerr << source << ": not well-formed UTF-8\n";
        return 1;
    }
    if (!WriteFile(output, LanguageFileBytes(*text))) {
        std::cerr << output << ": cannot write\n";
        return 1;
    }
    return 0;
}
