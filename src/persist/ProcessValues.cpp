#include "persist/ProcessValues.h"

#include "platform/Folders.h"

namespace murmex {

bool SetUpExeFolder(TProcessValues& globals) {
    globals.ExeFolder = AppDataFolder();
    return EnsureFolder(globals.ExeFolder.substr(0, globals.ExeFolder.size() - 1));
}

void ClearExeFolder(TProcessValues& globals) {
    globals.ExeFolder.clear();
}

void SetButtonSize(TProcessValues& globals, int logicalDpiX) {
    bool normal = logicalDpiX == 96;
    globals.ButtonWidth = normal ? 92 : 116;
    globals.ButtonHeight = normal ? 24 : 30;
}

void ReadOwnVersion(TProcessValues& globals) {
    globals.VersionMajor = MURMEX_VERSION_MAJOR;
    globals.VersionMinor = MURMEX_VERSION_MINOR;
    globals.VersionRelease = MURMEX_VERSION_RELEASE;
    globals.VersionBuild = MURMEX_VERSION_BUILD;
}

} // namespace murmex
