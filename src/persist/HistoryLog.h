#pragma once
// The message history log: appends the chat's messages and session events to one text file across runs,
// keeps that file below a size limit, and proposes and checks history file names for the dialogs.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace murmex {

class TCodePageInUse;

// History files hold 8-bit text in the user's ANSI code page with CR LF lines. File names are paths as the
// file system takes them (UTF-8 bytes), not code-page text: a Linux desktop names its files in UTF-8.
class THistoryLog {
public:
    using TClock = std::function<std::time_t()>;
    using TTextLookup = std::function<std::u16string(int)>; // language texts by number
    using TUserName = std::function<std::u16string()>;      // the user_name setting

    static constexpr const char* kExtension = ".history";
    static constexpr const char* kHistoryFolder = "History/";
    // The start of every further line of a message that holds line breaks: no line a peer wrote can then
    // begin like a time stamp or a session event.
    static constexpr std::string_view kContinuationIndent = "    ";

    // exeFolder is the per-user data folder with its trailing "/"; codePage, the page of the file's text,
    // must outlive the log.
    THistoryLog(std::string exeFolder, const TCodePageInUse& codePage, TClock clock, TTextLookup texts,
                TUserName userName);
    ~THistoryLog();
    THistoryLog(const THistoryLog&) = delete;
    THistoryLog& operator=(const THistoryLog&) = delete;

    bool Enabled() const { return FEnabled; }
    bool IsOpen() const { return FFd >= 0; }
    bool FirstWrite() const { return FFirstWrite; }
    const std::string& FileName() const { return FFileName; }
    void SetFileName(std::string name) { FFileName = std::move(name); }
    std::uint32_t SizeLimitKB() const { return FSizeLimitKB; }
    void SetSizeLimitKB(std::uint32_t limit) { FSizeLimitKB = limit; }
    // The name the open file was opened under; a new FileName takes effect at the next opening.
    const std::string& OpenFileName() const { return FOpenName; }

    void SetEnabled(bool enabled);
    bool OpenLog();
    void CloseLog();
    void WriteLine(std::string_view text);
    void LogEvent(std::string_view text, bool blankLine);
    // Control characters of the nick become "?", and those of the text too, except tab and its line
    // breaks: each of these starts a continuation line (CR LF, then kContinuationIndent).
    void LogMessage(std::string_view nick, std::string_view text);
    void TrimToLimit();

    std::string HistoryFileForNick(std::u16string_view nick) const;
    std::string DefaultHistoryFile() const;
    // True when the file exists or can be created; a probe file it creates is removed again.
    static bool IsUsableFileName(const std::string& name);

    // Where a chooser of history files starts: the History folder when it exists, else the data folder.
    std::string InitialFolder() const;
    // A chosen name: taken as FileName only when IsUsableFileName accepts it.
    bool AcceptChosenFile(const std::string& name);

    std::function<void()> OnFirstWrite;

private:
    bool OpenNamed(const std::string& name);
    std::u16string Text(int id) const;

    std::string FExeFolder;
    const TCodePageInUse& FCodePage;
    TClock FClock;
    TTextLookup FTexts;
    TUserName FUserName;

    bool FEnabled = false;
    int FFd = -1;
    std::string FOpenName;
    std::string FFileName;
    std::uint32_t FSizeLimitKB = 0;
    bool FFirstWrite = true;
    static constexpr int kLinesPerSizeCheck = 64;
    std::uint64_t FKnownSize = 0; // of the open file
    int FLinesSinceStat = 0;
};

} // namespace murmex
