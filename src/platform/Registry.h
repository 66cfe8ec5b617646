#pragma once
// A registry accessor of our own: one key of HKEY_CURRENT_USER kept in a per-user file in the text format of
// a Windows registry export, so each value keeps its registry type and a Windows export can be dropped in.
// Values live in memory between OpenKey and Flush; only Flush touches the disk, and it writes atomically.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace murmex {

// Registry value types, numbered as Windows numbers them (they appear as hex(N) in the file).
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

// The registry's own name of a type ("REG_SZ", "REG_QWORD"), or "hex(N)" as the file writes a type it has
// none for.
std::string RegTypeName(std::uint32_t regType);

// The types the class library's accessor names; every other type is rdUnknown.
enum TRegDataType : std::uint8_t { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };
TRegDataType RegDataTypeOf(std::uint32_t regType);

// Text data as the registry holds it: UTF-16LE code units up to the first zero; a stray odd byte is no code
// unit and is dropped.
std::u16string RegDataText(const std::vector<std::uint8_t>& data);

// One value: its name (UTF-8), its registry type and its raw data (UTF-16LE with a zero for strings).
struct TRegValue {
    std::string Name;
    std::uint32_t Type = kRegNone;
    std::vector<std::uint8_t> Data;
    friend bool operator==(const TRegValue&, const TRegValue&) = default;
};

// What OpenKey found on disk.
enum TRegFileState : std::uint8_t {
    fsNotRead, // OpenKey has not run yet
    fsMissing, // no settings file: first run
    fsLoaded,  // the file was read (the key may still have been absent from it)
    fsBad,     // unreadable, unparseable or too large: moved aside to BadFilePath(), defaults follow
    fsBadKept, // as fsBad, but it could not be moved aside; Flush refuses to overwrite it
};

// Why the last Flush wrote nothing.
enum TRegFlushFailure : std::uint8_t {
    ffNone,        // it wrote the file (or has not run)
    ffNoKey,       // no open key
    ffBadKept,     // the bad file is still in the settings file's place (fsBadKept)
    ffReadOnly,    // the user made the settings file read-only
    ffWriteFailed, // the file system refused; LastFlushError() says why
};

// A bad file is kept as ".bad", then ".bad.1" and so on; with this many kept, the next one stays in place.
inline constexpr int kMaxBadFiles = 5;
// A temporary file of a write is stale once it is this old: a live write takes milliseconds.
inline constexpr int kStaleTemporarySeconds = 60;

class TRegistry {
public:
    // filePath: the settings file, e.g. SettingsFilePath(); its folder is created by Flush when missing.
    explicit TRegistry(std::string filePath);

    const std::string& FilePath() const { return FFilePath; }
    // Where OpenKey moved a bad file (fsBad); empty when it moved none.
    const std::string& BadFilePath() const { return FBadFilePath; }

    // Reads the file and opens keyPath below HKEY_CURRENT_USER (e.g. "SOFTWARE\\Quorvane Software\\Murmex
    // Chat"). A key absent from the file is created in memory when canCreate, else OpenKey fails.
    // Temporary files that killed writes left beside the file are removed first.
    // Key and value names compare without regard to ASCII case, as the registry compares them.
    bool OpenKey(const std::string& keyPath, bool canCreate);
    void CloseKey();
    bool IsOpen() const { return FOpen; }
    const std::string& CurrentPath() const { return FKeyPath; }
    TRegFileState FileState() const { return FFileState; }

    bool ValueExists(std::string_view name) const;
    // rdUnknown also when the value does not exist.
    TRegDataType GetDataType(std::string_view name) const;
    // The registry type number; kRegNone when the value does not exist.
    std::uint32_t GetRegType(std::string_view name) const;
    // Data size in bytes, -1 when the value does not exist.
    int GetDataSize(std::string_view name) const;
    const TRegValue* FindValue(std::string_view name) const;
    const std::vector<TRegValue>& Values() const { return FValues; }

    // A REG_DWORD of exactly 4 bytes; false for anything else.
    bool ReadInteger(std::string_view name, std::int32_t& value) const;
    // A REG_SZ or REG_EXPAND_SZ, up to its first zero; false for other types.
    bool ReadString(std::string_view name, std::u16string& value) const;

    // Writing replaces a value of any type. Without an open key the writes do nothing and return false.
    bool WriteInteger(std::string_view name, std::int32_t value);
    bool WriteBinaryData(std::string_view name, const void* data, std::size_t size);
    bool WriteString(std::string_view name, std::u16string_view value);
    bool WriteValue(TRegValue value);
    bool DeleteValue(std::string_view name);

    // True when a write happened since OpenKey or the last successful Flush.
    bool Modified() const { return FModified; }
    // Writes the open key to the file atomically (old file or new file, never a mix). False when there is
    // no open key, the file system refuses, or a bad file could not be moved out of the way. A settings file
    // without the owner's write permission is the user's "do not touch": it is never replaced.
    bool Flush();
    TRegFlushFailure LastFlushFailure() const { return FFlushFailure; }
    // The errno of an ffWriteFailed.
    int LastFlushError() const { return FFlushError; }

private:
    TRegValue* Find(std::string_view name);

    std::string FFilePath;
    std::string FBadFilePath;
    std::string FKeyPath;
    bool FOpen = false;
    bool FModified = false;
    TRegFileState FFileState = fsNotRead;
    TRegFlushFailure FFlushFailure = ffNone;
    int FFlushError = 0;
    std::vector<TRegValue> FValues;
};

} // namespace murmex
