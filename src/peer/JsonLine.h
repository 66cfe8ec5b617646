#pragma once
// One JSON object per line on standard output: what the headless peer reports to its script.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace murmex {

// A field's value; a text is looked at where it is, so it must outlive the JsonObject call (the temporaries
// of the call's own expression do).
using TJsonValue =
    std::variant<std::string_view, std::u16string_view, long long, bool, std::vector<std::u16string>>;

// Strings in UTF-8 or UTF-16; anything a peer sent (control characters, quotes, broken UTF-8) is escaped. The
// names are the program's own, plain ASCII without quotes or backslashes, and go out as they are.
std::string JsonObject(std::initializer_list<std::pair<std::string_view, TJsonValue>> fields);
std::string JsonString(std::string_view utf8);

} // namespace murmex
