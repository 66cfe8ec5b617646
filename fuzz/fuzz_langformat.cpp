// Filling a translator's text: any text and argument, the result must be what the two rules give ("%s"
// once, "%%"), or no value for anything else; the argument is never read as a directive.
#include "lang/LangFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Up to the first zero unit: the text; after it: the argument. Units are two bytes, little-endian.
    std::u16string text, argument;
    bool inArgument = false;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0 && !inArgument) {
            inArgument = true;
            continue;
        }
        (inArgument ? argument : text).push_back(unit);
    }
    std::optional<std::u16string> filled = murmex::FormatLangText(text, argument);
    std::u16string expected;
    bool valid = true, used = false;
    for (std::size_t i = 0; i < text.size() && valid; ++i) {
        if (text[i] != u'%') {
            expected.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == u'%') {
            expected.push_back(u'%');
            ++i;
        } else if (i + 1 < text.size() && text[i + 1] == u's' && !used) {
            expected += argument;
            used = true;
            ++i;
        } else {
            valid = false;
        }
    }
    if (filled.has_value() != valid || (valid && *filled != expected))
        __builtin_trap();
    if (murmex::FormatLangTextOrRaw(text, argument) != (valid ? expected : text))
        __builtin_trap();
    return 0;
}
