#pragma once
// Our own temporary files that a killed write left behind (a name of the form prefix + the random suffix
// that mkstemp makes), found and removed before they pile up.
#include <ctime>
#include <string>

namespace murmex {

// The number of random characters mkstemp puts in place of "XXXXXX".
inline constexpr std::size_t kTemporarySuffixLength = 6;

// True when name is prefix followed by exactly kTemporarySuffixLength letters or digits.
bool IsTemporaryName(const std::string& name, const std::string& prefix);

// Removes every regular file of the folder that IsTemporaryName accepts, belongs to this user and was last
// changed at least minAgeSeconds before now. Links, folders and anyone else's files stay. The count removed.
int RemoveStaleTemporaries(const std::string& folder, const std::string& prefix, std::time_t now,
                           int minAgeSeconds);

} // namespace murmex
