#pragma once
// What the history log's tests share: a log wired to a settable clock and the language control's built-in
// texts, and the line rule of the trim, written out plainly so the tests can check the log against it.
#include "lang/LangControl.h"
#include "persist/HistoryLog.h"
#include "platform/CodePageInUse.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace murmex::test {

struct TLogRig {
    explicit TLogRig(const std::string& exeFolder, std::u16string nick = u"1alpha")
        : Nick(std::move(nick)), Lang(exeFolder, CodePage.Codec()),
          Log(
              exeFolder, CodePage, [this] { return Now; }, [this](int id) { return Lang.GetLangText(id); },
              [this] { return Nick; }) {}
    TCodePageInUse CodePage; // the locale's
    std::time_t Now = 0;
    std::u16string Nick;
    TLangControl Lang; // no language file loaded: the built-in texts
    THistoryLog Log;
};

// The content left after cutting the first `lines` CR LF lines (all of it gone when it has fewer).
inline std::string AfterCrLfLines(const std::string& content, std::uint64_t lines) {
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < lines; ++i) {
        std::size_t end = content.find("\r\n", at);
        if (end == std::string::npos)
            return {};
        at = end + 2;
    }
    return content.substr(at);
}

// CR LF lines of varied length, `total` bytes in all, numbered so that any cut shows where it fell.
inline std::string NumberedLines(std::size_t total) {
    std::string out;
    out.reserve(total);
    for (std::size_t i = 0; out.size() < total; ++i) {
        std::string line = "[12:00:00] <peer" + std::to_string(i % 7) + "> message " + std::to_string(i) +
                           " " + std::string(i % 53, 'x') + "\r\n";
        std::size_t room = total - out.size();
        if (line.size() > room || room - line.size() < 2) // the last line takes exactly the rest
            line = std::string(room - 2, 'z') + "\r\n";
        out += line;
    }
    return out;
}

} // namespace murmex::test
