#pragma once
// Filling the one "%s" of a language text. A translator's text is outside input, so it never reaches
// printf-style formatting: this knows "%s" and "%%" only and refuses anything else.
#include <optional>
#include <string>
#include <string_view>

namespace murmex {

// The text with its "%s" replaced by the argument and every "%%" by "%". No value when the text holds any
// other directive, a second "%s" or a lone "%" at its end; the caller then shows the text as it stands.
// A text without "%s" is fine (a translation may leave the argument out).
std::optional<std::u16string> FormatLangText(std::u16string_view text, std::u16string_view argument);

// FormatLangText, or the text unformatted when it cannot be filled.
std::u16string FormatLangTextOrRaw(std::u16string_view text, std::u16string_view argument);

} // namespace murmex
