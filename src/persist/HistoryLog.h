#pragma once
// The message history log: appends the chat's messages and session events to one text file across runs,
// keeps that file below a size limit, and proposes, checks and offers history file names to the dialogs.
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace murmex {

// One entry of the history file chooser's type list: what the user reads and the name patterns it stands for.
struct THistoryFileFilter {
    std::u16string Description;
    std::vector<std::string> Patterns; // "*.history", "*.txt", ...
};

// Everything the window needs to show the history file chooser.
struct THistoryFileChoice {
    std::u16string Title;
    std::string InitialFolder; // with its trailing "/"
    std::string InitialName;   // the current FileName
    std::string DefaultExtension;
    std::vector<THistoryFileFilter> Filters;
    std::u16string FilterText; // the same list as one "description|patterns|..." text
};

// History files hold 8-bit text in the user's ANSI code page with CR LF lines. File names are paths as the
// file system takes them (UTF-8 bytes), not code-page text: a Linux desktop names its files in UTF-8.
class THistoryLog {
public:
    using TClock = std::function<std::time_t()>;
    using TTextLookup = std::function<std::u16string(int)>; // language texts by number
    using TUserName = std::function<std::u16string()>;      // the user_name setting

    static constexpr const char* kExtension = ".history";
    static constexpr const char* kHistoryFolder = "History/";

    // exeFolder is the per-user data folder with its trailing "/".
    THistoryLog(std::string exeFolder, TClock clock, TTextLookup texts, TUserName userName);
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
    void LogMessage(std::string_view nick, std::string_view text);
    void TrimToLimit();

    std::string HistoryFileForNick(std::u16string_view nick) const;
    std::string DefaultHistoryFile() const;
    // True when the file exists or can be created; a probe file it creates is removed again.
    static bool IsUsableFileName(const std::string& name);

    std::string InitialFolder() const;
    THistoryFileChoice FileChoice() const;
    // The chooser's result: taken as FileName only when IsUsableFileName accepts it.
    bool AcceptChosenFile(const std::string& name);
    // Shows the chooser through OnChooseFile (unbound: nothing happens) and takes an accepted choice.
    void ChooseHistoryFile();
    // Hands FileName to OnOpenFile, which opens it in the user's editor.
    void OpenInNotepad();

    std::function<void()> OnFirstWrite;
    std::function<std::optional<std::string>(const THistoryFileChoice&)> OnChooseFile;
    std::function<void(const std::string&)> OnOpenFile;

private:
    bool OpenNamed(const std::string& name);
    std::u16string Text(int id) const;

    std::string FExeFolder;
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
