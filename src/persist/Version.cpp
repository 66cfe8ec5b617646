/*
 * Turns the version fields of a TProcessValues into a comparable struct or a display text; until
 * ReadOwnVersion has filled them the text is "0.0 (build 0)".
 */
#include "persist/Version.h"

namespace murmex {

std::string FormatVersion(int major, int minor, int build) {
    return std::to_string(major) + "." + std::to_string(minor) + " (build " + std::to_string(build) + ")";
}

TVersionNumbers OwnVersion(const TProcessValues& globals) {
    return {globals.VersionMajor, globals.VersionMinor, globals.VersionRelease, globals.VersionBuild};
}

std::string OwnVersionText(const TProcessValues& globals) {
    return FormatVersion(globals.VersionMajor, globals.VersionMinor, globals.VersionBuild);
}

} // namespace murmex
