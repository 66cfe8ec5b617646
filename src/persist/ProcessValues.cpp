/*
 * Fills the caller's TProcessValues in separate steps (data folder, button size, version numbers)
 * and keeps nothing between calls.
 */
#include "persist/ProcessValues.h"

#include "platform/Folders.h"

namespace murmex {

bool SetUpExeFolder(TProcessValues& globals) {
    globals.ExeFolder = AppDataFolder();
    // EnsureFolder gets the path without its last character, the trailing "/" that ExeFolder
    // itself keeps so that names can be appended to it directly.
    return EnsureFolder(globals.ExeFolder.substr(0, globals.ExeFolder.size() - 1));
}

void ClearExeFolder(TProcessValues& globals) {
    globals.ExeFolder.clear();
}

TButtonSize ButtonSizeFor(bool normalDpi) {
    return normalDpi ? TButtonSize{92, 24} : TButtonSize{116, 30};
}

void SetButtonSize(TProcessValues& globals, int logicalDpiX) {
    const TButtonSize size = ButtonSizeFor(logicalDpiX == 96);
    globals.ButtonWidth = size.Width;
    globals.ButtonHeight = size.Height;
}

void ReadOwnVersion(TProcessValues& globals) {
    globals.VersionMajor = MURMEX_VERSION_MAJOR;
    globals.VersionMinor = MURMEX_VERSION_MINOR;
    globals.VersionRelease = MURMEX_VERSION_RELEASE;
    globals.VersionBuild = MURMEX_VERSION_BUILD;
}

} // namespace murmex
