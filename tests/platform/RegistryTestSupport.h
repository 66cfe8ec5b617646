#pragma once
// Helpers for the settings-file tests that need another user or a private mount: they run the case in a
// forked child and hand back its exit code, so nothing in the test process itself changes identity.
#include <functional>
#include <initializer_list>
#include <string>

namespace murmex::test {

// The child's exit code when the case cannot be arranged here (no privileges to drop, no namespaces).
inline constexpr int kCannotArrange = 77;

// Runs body in a forked child and returns its exit code (128 + the signal when it died of one).
int RunInChild(const std::function<int()>& body);

// For use inside RunInChild: makes the given paths belong to the unprivileged user 65534 and becomes that
// user, so that file permissions apply even when the tests run as root. Returns false when it cannot.
// Does nothing but return true when the process is not root to begin with.
bool BecomeUnprivileged(const std::initializer_list<std::string>& ownedPaths);

// For use inside RunInChild: a private mount namespace with a small tmpfs of `size` (e.g. "64k") on folder.
bool MountSmallTmpfs(const std::string& folder, const char* size);

// Names of the entries of a folder, sorted.
std::string FolderListing(const std::string& folder);

} // namespace murmex::test
