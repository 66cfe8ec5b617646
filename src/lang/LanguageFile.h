#pragma once
// One language file (".lng", UTF-16LE with a byte order mark, one "key = value" text per CR LF line) held in
// memory and indexed once, answering which text it holds for a number. Knows nothing of folders or defaults.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace murmex {

// How a Load ended. Only lfLoaded replaces what the object held.
enum class TLangFileLoad {
    lfLoaded,    // the file had the mark FF FE; its content is now the object's
    lfMissing,   // no regular file of that name
    lfNoMark,    // shorter than two bytes, or not starting with FF FE
    lfReadError, // it exists but could not be opened or read (permissions, I/O, out of memory)
    lfTooLarge,  // larger than kMaxLangFileBytes: refused unread
};

// Real language files hold a few kilobytes; a runaway file must not take the program's memory.
inline constexpr std::size_t kMaxLangFileBytes = 4 * 1024 * 1024;

class TLanguageFile {
public:
    // The width every language file of the program is read with.
    static constexpr int kProgramKeyDigits = 4;

    TLanguageFile() = default;
    // SetKeyDigits(keyDigits), then Load(fileName); the outcome of the load is LastLoad().
    TLanguageFile(const std::string& fileName, int keyDigits);

    // Clamped to 2..10.
    void SetKeyDigits(int width);
    int KeyDigits() const { return FKeyDigits; }

    // Reads and indexes the file. On anything but lfLoaded the object keeps what it had.
    // Never blocks on a special file (a FIFO or device is simply not a language file).
    TLangFileLoad Load(const std::string& fileName);
    // The same for a file's bytes already in memory (mark included); false, object unchanged, without the
    // mark or above kMaxLangFileBytes.
    bool LoadFromBytes(std::string_view fileBytes, const std::string& path);
    TLangFileLoad LastLoad() const { return FLastLoad; }

    // The value of the first entry whose key is the number with KeyDigits digits; empty if none.
    std::u16string FindText(std::uint32_t number) const;

    // Empty while nothing is loaded.
    const std::string& Path() const { return FPath; }
    std::uint32_t EntryCount() const { return static_cast<std::uint32_t>(FEntryStarts.size()); }
    // The code units after the mark, and the position of the first character of every entry line.
    const std::u16string& Content() const { return FContent; }
    const std::vector<std::uint32_t>& EntryStarts() const { return FEntryStarts; }

    // The number in decimal, padded with "0" in front to KeyDigits characters (longer numbers stay as they
    // are).
    std::u16string MakeKey(std::uint32_t number) const;

private:
    void TakeContent(std::u16string content, const std::string& path);
    void IndexEntries();
    std::u16string ValueAt(std::uint32_t entryStart) const;

    std::u16string FContent;
    std::vector<std::uint32_t> FEntryStarts;
    // (key, entry start) for every entry whose key is all digits, sorted by key, first entry of a key only:
    // a lookup is a binary search instead of a walk over every entry of the file.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> FKeyIndex;
    std::string FPath;
    int FKeyDigits = kProgramKeyDigits;
    TLangFileLoad FLastLoad = TLangFileLoad::lfMissing;
};

} // namespace murmex
