#pragma once
// The messages of an update check, each built from the language texts when it is shown: progress lines
// joined by a lone CR, result lines by CR LF.
#include "net/UpdateInfo.h"

#include <functional>
#include <string>

namespace murmex {

class TUpdateTexts {
public:
    using TTextLookup = std::function<std::u16string(int)>;

    // ownVersionText: OwnVersionText; serverRoot: the address that texts 128 and 130 name.
    TUpdateTexts(TTextLookup text, std::string ownVersionText, std::u16string serverRoot);

    std::u16string Started() const;      // 126 own version CR 127
    std::u16string Connecting() const;   // 128 with the server's address
    std::u16string Getting() const;      // 129
    std::u16string ConnectError() const; // 130 with the server's address, CR LF, 131
    // 134 + 131, 132 + the reply's version, or 133 + the own version; empty for an incomplete reply.
    std::u16string Result(const TUpdateResult& result) const;

    // Text numbers of the check.
    static constexpr int kCurrentVersion = 126;
    static constexpr int kStarted = 127;
    static constexpr int kConnecting = 128;
    static constexpr int kGetting = 129;
    static constexpr int kCannotConnect = 130;
    static constexpr int kCheckConnection = 131;
    static constexpr int kNewVersion = 132;
    static constexpr int kLatestVersion = 133;
    static constexpr int kCorrupted = 134;

private:
    TTextLookup FText;
    std::u16string FOwnVersion;
    std::u16string FServerRoot;
};

} // namespace murmex
