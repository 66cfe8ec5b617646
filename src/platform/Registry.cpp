/*
 * Keeps one registry key in memory and carries it to and from a text file. OpenKey reads the file,
 * hands the bytes to the parser and takes over the values it returns; lookups and edits then work
 * on that list alone, and Flush formats the list and replaces the file. The state OpenKey leaves
 * limits Flush: a bad file that could not be renamed away blocks it until another OpenKey finds
 * otherwise. Links are resolved first, so cleaning and writing happen in the real file's folder.
 */
#include "platform/Registry.h"

#include "platform/Folders.h"
#include "platform/RegFile.h"
#include "platform/StaleTemporaries.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace murmex {
namespace {

enum class TReadOutcome { roMissing, roRead, roUnusable };

// Never more than the cap, never blocking on a FIFO someone put in the file's place.
TReadOutcome ReadCapped(const std::string& path, std::string& bytes) {
    // With O_NONBLOCK, opening a FIFO returns at once instead of waiting for a writer; the S_ISREG
    // test below then turns it away.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? TReadOutcome::roMissing : TReadOutcome::roUnusable;
    struct stat info {};
    TReadOutcome outcome = TReadOutcome::roRead;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > kMaxRegFileBytes)
        outcome = TReadOutcome::roUnusable;
    char chunk[16384];
    while (outcome == TReadOutcome::roRead) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            outcome = TReadOutcome::roUnusable;
        else if (got == 0)
            break;
        else if (bytes.size() + static_cast<std::size_t>(got) > kMaxRegFileBytes)
            outcome = TReadOutcome::roUnusable; // grew after fstat
        else
            bytes.append(chunk, static_cast<std::size_t>(got));
    }
    close(fd);
    return outcome;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr char kTemporaryTail[] = ".tmp.";

// Temporary file beside the target, written and synced, then renamed over it: a crash at any moment leaves
// either the old file or the new one. The folder is synced too so the rename itself survives a power cut.
// 0 or the errno of the step that failed.
int WriteFileAtomically(const std::string& path, const std::string& bytes) {
    std::string folder = FolderOf(path);
    // 0 means success to the caller, so a failure that left errno at 0 is reported as EIO.
    if (!EnsureFolder(folder))
        return errno != 0 ? errno : EIO;
    // The temporary sits in the target's own folder because rename cannot cross file systems.
    // mkostemp fills in the X's in place, so temp holds the real name afterwards; the part before
    // them must match the prefix OpenKey gives to RemoveStaleTemporaries.
    std::string temp = path + kTemporaryTail + "XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (!WriteAll(fd, bytes) || fsync(fd) != 0)
        error = errno != 0 ? errno : EIO;
    // close can report a write error that came late; the first error seen is the one kept.
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temp.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temp.c_str());
        return error;
    }
    // The new file is already in place here, so a folder that cannot be opened or synced does not
    // turn the write into a failure.
    if (int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

// Never onto an existing name, so no earlier bad file is lost; false when every name is taken or the
// rename fails.
bool MoveAside(const std::string& path, std::string& keptAs) {
    // Tries ".bad", then ".bad.1" up to ".bad.4". RENAME_NOREPLACE makes the check for a taken
    // name and the rename one step. If path is a link, the link itself is moved, not the file it
    // points to.
    for (int n = 0; n < kMaxBadFiles; ++n) {
        std::string candidate = path + ".bad" + (n == 0 ? std::string() : "." + std::to_string(n));
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
            keptAs = candidate;
            return true;
        }
        if (errno == EINVAL) { // a file system without RENAME_NOREPLACE
            struct stat taken {};
            if (lstat(candidate.c_str(), &taken) == 0)
                continue;
            if (rename(path.c_str(), candidate.c_str()) != 0)
                return false;
            keptAs = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// A settings file kept as a link into a dotfiles folder stays a link: the rename goes to where it points.
std::string WriteTarget(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    // A link whose target is missing cannot be resolved; path then comes back as it is, and a
    // write replaces the link itself. The buffer realpath allocates is the caller's to free.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

std::string FullKeyPath(const std::string& keyPath) {
    return "HKEY_CURRENT_USER\\" + keyPath;
}

} // namespace

std::string RegTypeName(std::uint32_t regType) {
    // The index is the type number, so the order must not change: 11 gives "REG_QWORD", and 12,
    // past the end, gives "hex(c)".
    static constexpr const char* kNames[] = {"REG_NONE",
                                             "REG_SZ",
                                             "REG_EXPAND_SZ",
                                             "REG_BINARY",
                                             "REG_DWORD",
                                             "REG_DWORD_BIG_ENDIAN",
                                             "REG_LINK",
                                             "REG_MULTI_SZ",
                                             "REG_RESOURCE_LIST",
                                             "REG_FULL_RESOURCE_DESCRIPTOR",
                                             "REG_RESOURCE_REQUIREMENTS_LIST",
                                             "REG_QWORD"};
    if (regType < std::size(kNames))
        return kNames[regType];
    return RegHexTypeTag(regType);
}

std::u16string RegDataText(const std::vector<std::uint8_t>& data) {
    std::u16string text;
    // Pairs come low byte first: 41 00 42 00 00 00 gives "AB". Comparing i + 1 with size(), rather
    // than i with size() - 1, keeps empty data from wrapping below zero.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

TRegDataType RegDataTypeOf(std::uint32_t regType) {
    switch (regType) {
    case kRegSz:
        return rdString;
    case kRegExpandSz:
        return rdExpandString;
    case kRegDword:
        return rdInteger;
    case kRegBinary:
        return rdBinary;
    default:
        return rdUnknown;
    }
}

TRegistry::TRegistry(std::string filePath) : FFilePath(std::move(filePath)) {}

bool TRegistry::OpenKey(const std::string& keyPath, bool canCreate) {
    CloseKey();
    const std::string target = WriteTarget(FFilePath);
    RemoveStaleTemporaries(FolderOf(target), BaseNameOf(target) + kTemporaryTail, std::time(nullptr),
                           kStaleTemporarySeconds);
    FBadFilePath.clear();
    std::string bytes;
    TReadOutcome outcome = ReadCapped(FFilePath, bytes);
    TRegParseResult parsed;
    if (outcome == TReadOutcome::roRead)
        parsed = ParseRegFile(bytes, FullKeyPath(keyPath));
    if (outcome == TReadOutcome::roMissing) {
        FFileState = fsMissing;
    } else if (outcome == TReadOutcome::roRead && parsed.Parsed) {
        FFileState = fsLoaded;
    } else {
        // Kept for the user to look at or repair; the next Flush starts a fresh file in its place.
        FFileState = MoveAside(FFilePath, FBadFilePath) ? fsBad : fsBadKept;
    }
    // The file state is already set, so a caller can tell a missing file from a missing key even
    // though no key is open.
    if (!parsed.KeyFound && !canCreate)
        return false;
    FValues = std::move(parsed.Values);
    FKeyPath = keyPath;
    FOpen = true;
    // A key created here exists only in memory, so it counts as a change still to be flushed.
    FModified = !parsed.KeyFound;
    return true;
}

// Drops changes not yet flushed without writing them. The file state and the bad file's path stay
// readable afterwards.
void TRegistry::CloseKey() {
    FOpen = false;
    FModified = false;
    FKeyPath.clear();
    FValues.clear();
}

const TRegValue* TRegistry::FindValue(std::string_view name) const {
    auto it = std::find_if(FValues.begin(), FValues.end(),
                           [&](const TRegValue& value) { return SameRegName(value.Name, name); });
    // The pointer leads into FValues, so adding or deleting a value, closing or reopening can
    // invalidate it.
    return it == FValues.end() ? nullptr : &*it;
}

TRegValue* TRegistry::Find(std::string_view name) {
    return const_cast<TRegValue*>(static_cast<const TRegistry*>(this)->FindValue(name));
}

bool TRegistry::ValueExists(std::string_view name) const {
    return FindValue(name) != nullptr;
}

TRegDataType TRegistry::GetDataType(std::string_view name) const {
    const TRegValue* value = FindValue(name);
    return value == nullptr ? rdUnknown : RegDataTypeOf(value->Type);
}

std::uint32_t TRegistry::GetRegType(std::string_view name) const {
    const TRegValue* value = FindValue(name);
    return value == nullptr ? kRegNone : value->Type;
}

int TRegistry::GetDataSize(std::string_view name) const {
    const TRegValue* value = FindValue(name);
    // -1 sets a missing value apart from one with empty data, which gives 0.
    return value == nullptr ? -1 : static_cast<int>(value->Data.size());
}

bool TRegistry::ReadInteger(std::string_view name, std::int32_t& result) const {
    const TRegValue* value = FindValue(name);
    if (value == nullptr || value->Type != kRegDword || value->Data.size() != 4)
        return false;
    std::uint32_t bits = 0;
    // Data is little-endian, so the loop starts at the last byte: 2C 01 00 00 becomes 0x12C, which
    // is 300. The final cast turns FF FF FF FF into -1.
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | value->Data[static_cast<std::size_t>(i)];
    result = static_cast<std::int32_t>(bits);
    return true;
}

bool TRegistry::ReadString(std::string_view name, std::u16string& result) const {
    const TRegValue* value = FindValue(name);
    if (value == nullptr || (value->Type != kRegSz && value->Type != kRegExpandSz))
        return false;
    result = RegDataText(value->Data);
    return true;
}

bool TRegistry::WriteValue(TRegValue value) {
    if (!FOpen)
        return false;
    // The whole record is replaced, so the type and the spelling of the name follow the new value,
    // while its place in the list stays. Writing equal data still marks the key modified.
    if (TRegValue* existing = Find(value.Name))
        *existing = std::move(value);
    else
        FValues.push_back(std::move(value));
    FModified = true;
    return true;
}

bool TRegistry::WriteInteger(std::string_view name, std::int32_t value) {
    // Unsigned, so the shifts take plain bits: 300 is stored as 2C 01 00 00 and -1 as four FF
    // bytes, matching ReadInteger.
    auto bits = static_cast<std::uint32_t>(value);
    return WriteValue({std::string(name),
                       kRegDword,
                       {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                        static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)}});
}

bool TRegistry::WriteBinaryData(std::string_view name, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return WriteValue({std::string(name), kRegBinary, std::vector<std::uint8_t>(bytes, bytes + size)});
}

bool TRegistry::WriteString(std::string_view name, std::u16string_view text) {
    std::vector<std::uint8_t> data;
    for (char16_t unit : text) {
        data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // The closing zero unit: "A" is stored as 41 00 00 00. A zero inside the text is stored too,
    // but ReadString stops there.
    data.insert(data.end(), {0, 0});
    return WriteValue({std::string(name), kRegSz, std::move(data)});
}

bool TRegistry::DeleteValue(std::string_view name) {
    if (!FOpen)
        return false;
    std::size_t before = FValues.size();
    std::erase_if(FValues, [&](const TRegValue& value) { return SameRegName(value.Name, name); });
    // A name that was not found must not clear the mark of an earlier change, hence the or.
    FModified = FModified || FValues.size() != before;
    return FValues.size() != before;
}

bool TRegistry::Flush() {
    FFlushError = 0;
    FFlushFailure = !FOpen ? ffNoKey : FFileState == fsBadKept ? ffBadKept : ffNone;
    // Never overwrite a file we could neither read nor move aside: it may hold the user's settings.
    if (FFlushFailure != ffNone)
        return false;
    const std::string target = WriteTarget(FFilePath);
    struct stat info {};
    // rename needs write permission on the folder, not on the file, so without this test a
    // read-only file would be replaced. When stat fails, as on a first run, the write goes ahead.
    if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
        FFlushFailure = ffReadOnly;
        return false;
    }
    // The file is built anew from the open key's values alone. If the write fails, FModified stays
    // as it was, so the caller can try again.
    FFlushError = WriteFileAtomically(target, FormatRegFile(FullKeyPath(FKeyPath), FValues));
    if (FFlushError != 0) {
        FFlushFailure = ffWriteFailed;
        return false;
    }
    FModified = false;
    return true;
}

} // namespace murmex
