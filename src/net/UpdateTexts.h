#pragma once
// The messages of an update check, each built from the language texts when it is shown: progress lines
// joined by a lone CR, result lines by CR LF.
#include "net/UpdateInfo.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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
    // 130 with the server's address, CR LF, 183 with the status and as much of the server's reason as
    // is plain printable ASCII, at most kReasonShown characters of it.
    std::u16string ServerError(int status, std::string_view reason) const;
    static constexpr std::size_t kReasonShown = 40;
    // 134 + 131, 132 + the reply's version, or 133 + the own version; empty for an incomplete reply.
    std::u16string Result(const TUpdateResult& result) const;

private:
    TTextLookup FText;
    std::u16string FOwnVersion;
    std::u16string FServerRoot;
};

} // namespace murmex
