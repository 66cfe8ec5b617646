#include "lang/LanguageFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace murmex {
namespace {

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';
constexpr char16_t kQuote = u'"';

// Closes the descriptor on every way out of Load.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : FFd(fd) {}
    ~TFileDescriptor() {
        if (FFd >= 0)
            close(FFd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// Appends everything up to the end of the file, but stops once the bytes exceed kMaxLangFileBytes; false on
// a read error. The size from fstat is only a hint: the file may grow or shrink while it is read.
bool ReadAll(int fd, std::string& bytes, std::size_t sizeHint) {
    std::size_t filled = bytes.size();
    bytes.resize(filled + sizeHint + 1);
    for (;;) {
        if (filled > kMaxLangFileBytes)
            break;
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return true;
}

bool HasUnicodeMark(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

// The code units after the mark; an odd last byte is dropped.
std::u16string UnitsAfterMark(std::string_view bytes) {
    std::size_t units = bytes.size() / 2 - 1;
    std::u16string content(units, u'\0');
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(content.data(), bytes.data() + 2, units * 2);
    } else {
        const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data()) + 2;
        for (std::size_t i = 0; i < units; ++i)
            content[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    }
    return content;
}

bool IsBlankOrControl(char16_t c) {
    return c <= u' ';
}

} // namespace

TLanguageFile::TLanguageFile(const std::string& fileName, int keyDigits) {
    SetKeyDigits(keyDigits);
    Load(fileName);
}

void TLanguageFile::SetKeyDigits(int width) {
    FKeyDigits = std::clamp(width, 2, 10);
}

TLangFileLoad TLanguageFile::Load(const std::string& fileName) {
    FLastLoad = [&] {
        struct stat info {};
        if (stat(fileName.c_str(), &info) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return TLangFileLoad::lfMissing;
            return TLangFileLoad::lfReadError;
        }
        if (!S_ISREG(info.st_mode))
            return TLangFileLoad::lfMissing;
        // O_NONBLOCK: should the name be swapped for a FIFO after the check, opening it must not wait.
        TFileDescriptor fd(open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (fd.Get() < 0)
            return TLangFileLoad::lfReadError;
        if (fstat(fd.Get(), &info) != 0)
            return TLangFileLoad::lfReadError;
        if (!S_ISREG(info.st_mode))
            return TLangFileLoad::lfMissing;
        if (static_cast<std::uint64_t>(info.st_size) > kMaxLangFileBytes)
            return TLangFileLoad::lfTooLarge;
        char mark[2];
        ssize_t got;
        do {
            got = read(fd.Get(), mark, sizeof mark);
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            return TLangFileLoad::lfReadError;
        if (!HasUnicodeMark(std::string_view(mark, static_cast<std::size_t>(got))))
            return TLangFileLoad::lfNoMark;
        try {
            std::string bytes(mark, 2);
            if (!ReadAll(fd.Get(), bytes, static_cast<std::size_t>(std::max<off_t>(info.st_size, 2)) - 2))
                return TLangFileLoad::lfReadError;
            if (bytes.size() > kMaxLangFileBytes) // it grew while it was read
                return TLangFileLoad::lfTooLarge;
            // Entry positions are 32-bit.
            if (bytes.size() / 2 > std::numeric_limits<std::uint32_t>::max())
                return TLangFileLoad::lfReadError;
            TakeContent(UnitsAfterMark(bytes), fileName);
        } catch (const std::bad_alloc&) {
            return TLangFileLoad::lfReadError;
        }
        return TLangFileLoad::lfLoaded;
    }();
    return FLastLoad;
}

bool TLanguageFile::LoadFromBytes(std::string_view fileBytes, const std::string& path) {
    if (!HasUnicodeMark(fileBytes) || fileBytes.size() > kMaxLangFileBytes)
        return false;
    TakeContent(UnitsAfterMark(fileBytes), path);
    return true;
}

void TLanguageFile::TakeContent(std::u16string content, const std::string& path) {
    FContent = std::move(content);
    FPath = path;
    IndexEntries();
}

void TLanguageFile::IndexEntries() {
    FEntryStarts.clear();
    FKeyIndex.clear();
    const std::size_t length = FContent.size();
    const char16_t* text = FContent.data();

    // A line starting within the last two units cannot hold a key of four digits, so it is not looked at.
    bool atLineStart = true;
    bool lineDone = false;
    std::size_t i = 0;
    while (i + 2 < length) {
        if (text[i] == kCR && text[i + 1] == kLF) {
            i += 2;
            atLineStart = true;
            lineDone = false;
        } else if (atLineStart && text[i] == kCR) {
            // A lone CR at the start of a line (CR-only line ends) is passed over, so the scan moves on and
            // the characters after it still count as the start of the line.
            ++i;
        } else if (atLineStart) {
            atLineStart = false;
        } else if (lineDone || text[i] == u' ') {
            ++i;
        } else if (text[i] == u';') {
            lineDone = true;
        } else {
            FEntryStarts.push_back(static_cast<std::uint32_t>(i));
            lineDone = true;
        }
    }
    FEntryStarts.shrink_to_fit();

    // Only keys of KeyDigits decimal digits can equal a padded number, and only the first entry of a key
    // ever answers, so an index of those reproduces the walk over the entries exactly.
    FKeyIndex.reserve(FEntryStarts.size());
    const auto digits = static_cast<std::size_t>(FKeyDigits);
    for (std::uint32_t start : FEntryStarts) {
        if (start + digits > length)
            continue;
        std::uint64_t key = 0;
        bool allDigits = true;
        for (std::size_t k = 0; k < digits && allDigits; ++k) {
            char16_t c = text[start + k];
            allDigits = c >= u'0' && c <= u'9';
            key = key * 10 + static_cast<std::uint64_t>(c - u'0');
        }
        if (allDigits && key <= std::numeric_limits<std::uint32_t>::max())
            FKeyIndex.emplace_back(static_cast<std::uint32_t>(key), start);
    }
    std::stable_sort(FKeyIndex.begin(), FKeyIndex.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    FKeyIndex.erase(std::unique(FKeyIndex.begin(), FKeyIndex.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    FKeyIndex.end());
    FKeyIndex.shrink_to_fit();
}

std::u16string TLanguageFile::MakeKey(std::uint32_t number) const {
    std::u16string key;
    for (char c : std::to_string(number))
        key.push_back(static_cast<char16_t>(c));
    if (key.size() < static_cast<std::size_t>(FKeyDigits))
        key.insert(0, static_cast<std::size_t>(FKeyDigits) - key.size(), u'0');
    return key;
}

std::u16string TLanguageFile::FindText(std::uint32_t number) const {
    // A number with more than KeyDigits digits has a key that no entry can match.
    int digits = 1;
    for (std::uint32_t rest = number / 10; rest != 0; rest /= 10)
        ++digits;
    if (digits > FKeyDigits)
        return {};
    auto found = std::lower_bound(FKeyIndex.begin(), FKeyIndex.end(), number,
                                  [](const auto& entry, std::uint32_t key) { return entry.first < key; });
    if (found == FKeyIndex.end() || found->first != number)
        return {};
    return ValueAt(found->second);
}

std::u16string TLanguageFile::ValueAt(std::uint32_t entryStart) const {
    const std::size_t length = FContent.size();
    const char16_t* text = FContent.data();
    std::size_t j = entryStart + static_cast<std::size_t>(FKeyDigits);
    while (j < length && (text[j] == u' ' || text[j] == u'='))
        ++j;
    if (j >= length)
        return {};

    if (text[j] == kQuote) {
        std::u16string value;
        std::size_t k = j + 1;
        while (k < length && text[k] != kCR) {
            if (text[k] == kQuote) {
                if (k + 1 < length && text[k + 1] == kQuote) {
                    value.push_back(kQuote);
                    k += 2;
                    continue;
                }
                break;
            }
            value.push_back(text[k]);
            ++k;
        }
        return value;
    }

    std::size_t end = j;
    while (end < length && text[end] != kCR)
        ++end;
    std::size_t begin = j;
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    return FContent.substr(begin, end - begin);
}

} // namespace murmex
