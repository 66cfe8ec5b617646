/*
 * Reduces an offered name to one plain file name, and numbers it when another choice is needed.
 * SafeFileName walks the text character by character, then trims the ends, then shortens, so the
 * later steps work on well-formed UTF-8. NumberedName shares its idea of an extension, so the
 * number lands before the same suffix that the shortening keeps.
 */
#include "transfer/SafeFileName.h"

#include "platform/Utf8.h"

namespace murmex {
namespace {

constexpr std::size_t kMaxKeptExtension = 16;

// The limit counts the dot, so at most 15 bytes may follow it; a longer tail, a leading dot or no
// dot gives name.size(), meaning no extension. "a.tar.gz" yields the index of ".gz".
std::size_t ExtensionStart(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.size() - dot > kMaxKeptExtension)
        return name.size();
    return dot;
}

// Back to the start of the character at or before at: the text is well-formed UTF-8 by now.
bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string SafeFileName(std::string_view offered) {
    std::string name;
    for (std::size_t at = 0; at < offered.size();) {
        const std::size_t length = Utf8SequenceLength(offered, at);
        if (length == 0) {
            // Stepping a single byte lets the scan pick up again at the next valid character.
            name += '_';
            ++at;
            continue;
        }
        const char lead = offered[at];
        if (length == 1 && (lead == '/' || lead == '\\')) {
            // Clearing at each separator turns "../a/b.txt" into "b.txt", and "dir/" into nothing,
            // which ends as "file".
            name.clear(); // only the last part of a path is a name
            ++at;
            continue;
        }
        const auto byte = static_cast<unsigned char>(lead);
        const bool c0 = length == 1 && (byte < 0x20 || byte == 0x7F);
        // U+0080-U+009F: C2 80 to C2 9F.
        const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(offered[at + 1]) < 0xA0;
        if (c0 || c1)
            name += '_';
        else
            name.append(offered.substr(at, length));
        at += length;
    }
    std::size_t start = 0;
    while (start < name.size() && (name[start] == '.' || name[start] == '-' || IsSpace(name[start])))
        ++start;
    name.erase(0, start);
    while (!name.empty() && IsSpace(name.back()))
        name.pop_back();
    if (name.size() > kSafeNameBytes) {
        const std::size_t dot = ExtensionStart(name);
        const std::string extension = name.substr(dot);
        // The extension has at most 16 bytes, so the subtraction cannot wrap. With ".txt" the stem
        // gets up to 196 of the 200 bytes.
        const std::size_t stem = Utf8CutBefore(name, kSafeNameBytes - extension.size());
        name = name.substr(0, stem) + extension;
    }
    return name.empty() ? std::string("file") : name;
}

std::string NumberedName(const std::string& safeName, int n) {
    if (n <= 1)
        return safeName;
    const std::size_t dot = ExtensionStart(safeName);
    // "a.tar.gz" with n = 2 becomes "a.tar (2).gz". The suffix comes on top of kSafeNameBytes.
    return safeName.substr(0, dot) + " (" + std::to_string(n) + ")" + safeName.substr(dot);
}

} // namespace murmex
