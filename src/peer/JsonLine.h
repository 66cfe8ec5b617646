#pragma once
// One JSON object per line on standard output: what the headless peer reports to its script.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace murmex {

using TJsonValue = std::variant<std::string, std::u16string, long long, bool, std::vector<std::u16string>>;

// Strings in UTF-8 or UTF-16; anything a peer sent (control characters, quotes, broken UTF-8) is escaped.
std::string JsonObject(std::initializer_list<std::pair<std::string_view, TJsonValue>> fields);
std::string JsonString(std::string_view utf8);

} // namespace murmex
