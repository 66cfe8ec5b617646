#pragma once
// The name a received file gets in the download folder, made from whatever name the sender offered: one
// plain name inside the folder, never a path, a hidden file, something that reads as an option, or a name
// with control characters in it.
#include <cstddef>
#include <string>
#include <string_view>

namespace murmex {

// Room is left within the file system's 255 bytes for " (999)" and ".part".
inline constexpr std::size_t kSafeNameBytes = 200;

// Only the part after the last "/" or "\" counts; broken UTF-8 and control characters (C0, DEL, C1) become
// "_"; leading dots, dashes and white space go, and trailing white space; a name longer than kSafeNameBytes
// is cut on a character boundary, keeping a short extension; what is left empty becomes "file".
std::string SafeFileName(std::string_view offered);
// The n-th choice for a safe name (n from 1): the name itself, then "name (2).ext", "name (3).ext", ...
std::string NumberedName(const std::string& safeName, int n);

} // namespace murmex
