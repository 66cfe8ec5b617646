#pragma once
// The program's own version as text, built from the process-wide version numbers. Pure functions of their
// arguments, so that any thread may call them.
#include "persist/ProcessValues.h"

#include <cstdint>
#include <string>

namespace murmex {

// Major, minor, release and build, in the order versions are compared.
struct TVersionNumbers {
    std::int32_t Major = 0;
    std::int32_t Minor = 0;
    std::int32_t Release = 0;
    std::int32_t Build = 0;
    bool operator==(const TVersionNumbers&) const = default;
};

// "1.0 (build 211)": the release number is never shown.
std::string FormatVersion(int major, int minor, int build);
TVersionNumbers OwnVersion(const TProcessValues& globals);
// FormatVersion of the program's own major, minor and build.
std::string OwnVersionText(const TProcessValues& globals);

} // namespace murmex
