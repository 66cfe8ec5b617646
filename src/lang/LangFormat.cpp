/*
 * Fills a text in one left-to-right pass, giving up at the first directive it does not know.
 */
#include "lang/LangFormat.h"

namespace murmex {

std::optional<std::u16string> FormatLangText(std::u16string_view text, std::u16string_view argument) {
    std::u16string result;
    result.reserve(text.size() + argument.size());
    bool argumentUsed = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            result.push_back(text[i]);
            continue;
        }
        if (i + 1 == text.size())
            return std::nullopt;
        // Steps past the directive too, so the second "%" of a pair starts nothing new: "100%% %s"
        // with "x" gives "100% x".
        char16_t directive = text[++i];
        if (directive == u'%') {
            result.push_back(u'%');
        } else if (directive == u's' && !argumentUsed) {
            // Appended without scanning, so a "%" inside the argument stays literal.
            result.append(argument);
            argumentUsed = true;
        } else {
            return std::nullopt;
        }
    }
    return result;
}

std::u16string FormatLangTextOrRaw(std::u16string_view text, std::u16string_view argument) {
    if (auto filled = FormatLangText(text, argument))
        return *std::move(filled);
    return std::u16string(text);
}

} // namespace murmex
