#pragma once
// Reading and writing the text of a Windows registry export ("Windows Registry Editor Version 5.00"), for the
// one key the settings live in. Pure functions over bytes: no file access here.
#include "platform/Registry.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace murmex {

// Larger settings files are refused unread: ours is a few kilobytes, and a runaway file must not stall start.
inline constexpr std::size_t kMaxRegFileBytes = 4 * 1024 * 1024;

struct TRegParseResult {
    bool Parsed = false;   // false: not a registry export, or broken somewhere
    bool KeyFound = false; // the wanted key has a section in the file
    std::vector<TRegValue> Values;
    std::string Error; // why it was not parsed, for tests and debugging
    std::size_t ErrorLine = 0;
};

// fullKeyPath: "HKEY_CURRENT_USER\\SOFTWARE\\..." as it appears between the brackets. Accepts UTF-16LE or
// UTF-16BE with a byte order mark and UTF-8 with or without one; other keys are checked and skipped.
TRegParseResult ParseRegFile(std::string_view bytes, std::string_view fullKeyPath);

// The whole file, UTF-8 without a byte order mark, LF line ends.
std::string FormatRegFile(std::string_view fullKeyPath, const std::vector<TRegValue>& values);

// How the file writes a type it has no word of its own for: "hex(N)", N in lowercase hex digits.
std::string RegHexTypeTag(std::uint32_t regType);
// Registry names compare by ASCII letters without case.
bool SameRegName(std::string_view a, std::string_view b);

} // namespace murmex
