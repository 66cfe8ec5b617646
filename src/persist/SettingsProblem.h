#pragma once
// What went wrong with the settings file, as the store found it, for the front end to tell the user.
#include <cstddef>
#include <cstdint>
#include <string>

namespace murmex {

enum TSettingsProblemKind : std::uint8_t {
    spBadMovedAside,  // the file could not be read; it was kept under Path, defaults are in use
    spBadKeptInPlace, // as spBadMovedAside, but it stays at Path and is not written over
    spReadOnly,       // the user made Path read-only: it is not written
    spWriteFailed,    // writing Path failed with errno Error; the old file is intact
    spValueSkipped, // the value ValueName in Path cannot be the setting's (its type or size); the default is
                    // used
};

struct TSettingsProblem {
    TSettingsProblemKind Kind = spWriteFailed;
    std::string Path;
    int Error = 0;
    // spValueSkipped: the value's name, registry type and size in bytes.
    std::string ValueName = {};
    std::uint32_t ValueType = 0;
    std::size_t ValueBytes = 0;
    friend bool operator==(const TSettingsProblem&, const TSettingsProblem&) = default;
};

} // namespace murmex
