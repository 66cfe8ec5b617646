#include "persist/HistoryLog.h"

#include "persist/HistoryTrim.h"
#include "platform/CodePageInUse.h"
#include "platform/Folders.h"
#include "platform/LocaleTime.h"
#include "platform/Utf8.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace murmex {
namespace {

// A NUL would silently shorten the path the system sees, so such a name names no file at all.
bool IsPlainPath(const std::string& name) {
    return !name.empty() && name.find('\0') == std::string::npos;
}

// Appends all of it or nothing: a line cut short by a full disk would glue itself to the next one.
// Returns whether it was appended.
bool AppendWhole(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        done += static_cast<std::size_t>(written);
    }
    if (done == bytes.size())
        return true;
    if (done == 0)
        return false;
    struct stat info {};
    if (fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) >= done)
        (void)ftruncate(fd, info.st_size - static_cast<off_t>(done));
    return false;
}

// The locale's date and time texts come in its own encoding, UTF-8 on any current desktop; the history
// file is code-page text throughout. Bytes that are no UTF-8 are the locale's own 8-bit text and stay.
std::string StampText(const std::string& localeText, const TCodePageInUse& codePage) {
    std::optional<std::u16string> wide = Utf8ToUtf16Strict(localeText);
    return wide ? codePage.ToAnsi(*wide) : localeText;
}

bool IsControlByte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value < 0x20 || value == 0x7F;
}

// Bytes below 0x20 are never the second half of a double-byte character in a Windows code page, and 0x7F
// not in those that matter, so replacing them one by one cannot cut a character.
void AppendField(std::string& line, std::string_view field) {
    for (char byte : field)
        line += IsControlByte(byte) ? '?' : byte;
}

void AppendText(std::string& line, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            line += "\r\n";
            line += THistoryLog::kContinuationIndent;
        } else {
            line += IsControlByte(byte) && byte != '\t' ? '?' : byte;
        }
    }
}

} // namespace

THistoryLog::THistoryLog(std::string exeFolder, const TCodePageInUse& codePage, TClock clock,
                         TTextLookup texts, TUserName userName)
    : FExeFolder(std::move(exeFolder)), FCodePage(codePage), FClock(std::move(clock)),
      FTexts(std::move(texts)), FUserName(std::move(userName)) {}

THistoryLog::~THistoryLog() {
    CloseLog();
}

void THistoryLog::SetEnabled(bool enabled) {
    if (enabled) {
        FEnabled = OpenLog();
    } else {
        FEnabled = false;
        CloseLog();
    }
}

bool THistoryLog::OpenLog() {
    if (IsOpen())
        return true;
    return OpenNamed(FFileName);
}

bool THistoryLog::OpenNamed(const std::string& name) {
    if (!IsPlainPath(name))
        return false;
    // Non-blocking only for the open itself: a FIFO under the history name must not hang the program. A link
    // under the history name could send private lines anywhere the user can write: it is refused.
    int fd = open(name.c_str(),
                  O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, O_APPEND) != 0) {
        close(fd);
        return false;
    }
    FFd = fd;
    FOpenName = name;
    FKnownSize = static_cast<std::uint64_t>(info.st_size);
    FLinesSinceStat = 0;
    return true;
}

void THistoryLog::CloseLog() {
    if (!IsOpen())
        return;
    close(FFd);
    FFd = -1;
}

void THistoryLog::WriteLine(std::string_view text) {
    if (!FEnabled || !OpenLog())
        return;
    std::string line(text);
    line += "\r\n";
    if (AppendWhole(FFd, line))
        FKnownSize += line.size();
    if (FFirstWrite) {
        FFirstWrite = false;
        if (OnFirstWrite)
            OnFirstWrite();
    }
    if (FSizeLimitKB > 0)
        TrimToLimit();
}

void THistoryLog::LogEvent(std::string_view text, bool blankLine) {
    if (!FEnabled)
        return;
    std::time_t now = FClock();
    std::string line =
        StampText(ShortDateText(now), FCodePage) + " " + StampText(LongTimeText(now), FCodePage) + " ";
    line += text;
    WriteLine(line);
    if (blankLine)
        WriteLine("");
}

void THistoryLog::LogMessage(std::string_view nick, std::string_view text) {
    if (!FEnabled)
        return;
    std::string line = "[" + StampText(LongTimeText(FClock()), FCodePage) + "] <";
    AppendField(line, nick);
    line += "> ";
    AppendText(line, text);
    WriteLine(line);
}

void THistoryLog::TrimToLimit() {
    if (!IsOpen())
        return;
    // The size is counted from what this program appended; another writer of the same file (a second
    // copy of the program) is caught by asking the kernel now and then, not at every line.
    if (FKnownSize / 1024 < FSizeLimitKB && ++FLinesSinceStat < kLinesPerSizeCheck)
        return;
    FLinesSinceStat = 0;
    struct stat info {};
    // Appends go straight to the kernel, so the open handle already knows the size every reader would see.
    if (fstat(FFd, &info) != 0)
        return;
    FKnownSize = static_cast<std::uint64_t>(info.st_size);
    if (FKnownSize / 1024 < FSizeLimitKB)
        return;
    std::string name = FOpenName;
    CloseLog();
    TrimHistoryFile(name, FSizeLimitKB);
    OpenNamed(name);
}

std::string THistoryLog::HistoryFileForNick(std::u16string_view nick) const {
    std::string folder = FExeFolder + kHistoryFolder;
    if (!FolderExists(folder))
        folder = FExeFolder;
    return folder + Utf16ToUtf8(nick) + kExtension;
}

std::string THistoryLog::DefaultHistoryFile() const {
    return HistoryFileForNick(FUserName ? FUserName() : std::u16string());
}

bool THistoryLog::IsUsableFileName(const std::string& name) {
    if (!IsPlainPath(name))
        return false;
    if (FileExists(name))
        return true;
    // Exclusive creation: a file that appears between the check and the probe is someone else's and stays.
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return false;
    close(fd);
    unlink(name.c_str());
    return true;
}

std::string THistoryLog::InitialFolder() const {
    std::string folder = FExeFolder + kHistoryFolder;
    return FolderExists(folder) ? folder : FExeFolder;
}

std::u16string THistoryLog::Text(int id) const {
    return FTexts ? FTexts(id) : std::u16string();
}

bool THistoryLog::AcceptChosenFile(const std::string& name) {
    if (!IsUsableFileName(name))
        return false;
    FFileName = name;
    return true;
}

} // namespace murmex
