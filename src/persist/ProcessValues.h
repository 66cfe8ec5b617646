#pragma once
// The few process-wide values: the program's data folder, the standard dialog button size and the program's
// own version. The entry module owns one TProcessValues and hands it to whoever needs it.
#include <cstdint>
#include <string>

namespace murmex {

struct TProcessValues {
    // The per-user data folder that stands in for the program's folder, with its trailing "/";
    // "History/" and "Language/" live in it. Empty until SetUpExeFolder.
    std::string ExeFolder;
    std::int32_t ButtonWidth = 92;
    std::int32_t ButtonHeight = 24;
    std::int32_t VersionMajor = 0;
    std::int32_t VersionMinor = 0;
    std::int32_t VersionRelease = 0;
    std::int32_t VersionBuild = 0;
};

// ExeFolder := AppDataFolder(), creating it when missing. False when it cannot be created (ExeFolder is set
// all the same, so that file operations below it fail quietly as missing files do).
bool SetUpExeFolder(TProcessValues& globals);
void ClearExeFolder(TProcessValues& globals);
// The standard dialog button: 92 x 24 at the normal 96 logical dots per inch horizontally, else 116 x 30.
struct TButtonSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};
TButtonSize ButtonSizeFor(bool normalDpi);
void SetButtonSize(TProcessValues& globals, int logicalDpiX);
// The project version the build was made from.
void ReadOwnVersion(TProcessValues& globals);

} // namespace murmex
