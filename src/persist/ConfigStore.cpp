#include "persist/ConfigStore.h"

#include "platform/CodePageInUse.h"
#include "platform/RegFile.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <utility>

namespace murmex {
namespace {

// The most data a text value may hold: its longest text and a zero. Longer data is refused.
constexpr std::size_t kTextBufferBytes = 2 * (kMaxSettingLength + 1);

// Shared by defaults, setters and loading, so a text in the store stays within the limit whichever
// way it came in: 300 code units become the first 255.
std::u16string Cut(std::u16string_view text) {
    return std::u16string(text.substr(0, std::min(text.size(), kMaxSettingLength)));
}

} // namespace

TConfigStore::TConfigStore(std::string settingsFile, const TCodePageInUse& codePage)
    : FCodePage(codePage), FRegistry(std::move(settingsFile)) {
    FValues.reserve(kConfigCount);
    for (const TDefaultSetting& row : DefaultSettings) {
        TConfigValue record;
        record.Id = row.Id;
        record.Name = NameOf(row.Definition);
        record.ValueKind = KindOf(row.Definition);
        if (record.ValueKind == ckInteger)
            record.Default = DefaultIntOf(row.Definition);
        else if (record.ValueKind == ckBoolean)
            record.BoolDefault = DefaultBoolOf(row.Definition);
        else
            record.StrDefault = Cut(DefaultStrOf(row.Definition, codePage.Codec()));
        FValues.push_back(std::move(record));
    }
    std::stable_sort(FValues.begin(), FValues.end(),
                     [](const TConfigValue& a, const TConfigValue& b) { return a.Id < b.Id; });
    ResetAll();
}

// Null stands for both a bad id and a wrong kind. Setting 13, user_name, is a text, so GetInt(13)
// finds no integer record and returns 0, and SetInt(13, 5) changes nothing.
const TConfigValue* TConfigStore::Record(int id, TConfigKind kind) const {
    if (id < 0 || id >= static_cast<int>(FValues.size()))
        return nullptr;
    const TConfigValue& record = FValues[static_cast<std::size_t>(id)];
    return record.ValueKind == kind ? &record : nullptr;
}

TConfigValue* TConfigStore::Record(int id, TConfigKind kind) {
    // The cast only takes back the const added for the call; this overload runs on a store that is
    // not const.
    return const_cast<TConfigValue*>(static_cast<const TConfigStore*>(this)->Record(id, kind));
}

std::int32_t TConfigStore::GetInt(int id) const {
    const TConfigValue* record = Record(id, ckInteger);
    return record != nullptr ? record->Value : 0;
}

bool TConfigStore::GetBool(int id) const {
    const TConfigValue* record = Record(id, ckBoolean);
    return record != nullptr && record->BoolValue;
}

std::u16string TConfigStore::GetStr(int id) const {
    const TConfigValue* record = Record(id, ckString);
    return record != nullptr ? record->StrValue : std::u16string();
}

void TConfigStore::SetInt(int id, std::int32_t value) {
    if (TConfigValue* record = Record(id, ckInteger))
        record->Value = value;
}

void TConfigStore::SetBool(int id, bool value) {
    if (TConfigValue* record = Record(id, ckBoolean))
        record->BoolValue = value;
}

void TConfigStore::SetStr(int id, std::u16string_view value) {
    if (TConfigValue* record = Record(id, ckString))
        record->StrValue = Cut(value);
}

std::int32_t TConfigStore::DefaultInt(int id) const {
    const TConfigValue* record = Record(id, ckInteger);
    return record != nullptr ? record->Default : 0;
}

std::u16string TConfigStore::DefaultStr(int id) const {
    const TConfigValue* record = Record(id, ckString);
    return record != nullptr ? record->StrDefault : std::u16string();
}

void TConfigStore::ResetValue(int id) {
    if (id < 0 || id >= static_cast<int>(FValues.size()))
        return;
    TConfigValue& record = FValues[static_cast<std::size_t>(id)];
    record.Value = record.Default;
    record.BoolValue = record.BoolDefault;
    record.StrValue = record.StrDefault;
}

void TConfigStore::ResetAll() {
    for (int id = 0; id < static_cast<int>(FValues.size()); ++id)
        ResetValue(id);
}

// The registry file holds UTF-8 names; the keys are 8-bit text of the code page.
std::string TConfigStore::RegName(const TConfigValue& record) const {
    return Utf16ToUtf8(FCodePage.FromAnsi(record.Name));
}

bool TConfigStore::OpenKey(const std::string& keyPath) {
    FKeyPath = keyPath;
    bool opened = FRegistry.OpenKey(Utf16ToUtf8(FCodePage.FromAnsi(keyPath)), true);
    if (FRegistry.FileState() == fsBad)
        Note({spBadMovedAside, FRegistry.BadFilePath(), 0});
    else if (FRegistry.FileState() == fsBadKept)
        Note({spBadKeptInPlace, FRegistry.FilePath(), 0});
    return opened;
}

void TConfigStore::Note(TSettingsProblem problem) {
    if (problem.Kind == spValueSkipped) {
        // Each skipped value once, whatever else was said.
        auto same = [&](const std::string& name) { return SameRegName(name, problem.ValueName); };
        if (std::any_of(FSkippedValues.begin(), FSkippedValues.end(), same))
            return;
        FSkippedValues.push_back(problem.ValueName);
    } else {
        const unsigned bit = 1u << problem.Kind;
        if ((FNotedKinds & bit) != 0)
            return;
        FNotedKinds |= bit;
    }
    FProblems.push_back(std::move(problem));
}

std::vector<TSettingsProblem> TConfigStore::TakeProblems() {
    // The list is emptied but FNotedKinds is kept; clearing it as well would let the same problem
    // be reported again at the next save.
    return std::exchange(FProblems, {});
}

// A bad file kept in place was noted when it was found; a missing key cannot be written anyway.
bool TConfigStore::Flush() {
    if (FRegistry.Flush())
        return true;
    if (FRegistry.LastFlushFailure() == ffReadOnly)
        Note({spReadOnly, FRegistry.FilePath(), 0});
    else if (FRegistry.LastFlushFailure() == ffWriteFailed)
        Note({spWriteFailed, FRegistry.FilePath(), FRegistry.LastFlushError()});
    return false;
}

void TConfigStore::LoadValue(int id) {
    if (id < 0 || id >= static_cast<int>(FValues.size()) || !FRegistry.IsOpen())
        return;
    TConfigValue& record = FValues[static_cast<std::size_t>(id)];
    std::string name = RegName(record);
    if (!FRegistry.ValueExists(name)) {
        ResetValue(id);
        SaveValue(id);
        return;
    }
    bool read = false;
    if (record.ValueKind == ckInteger || record.ValueKind == ckBoolean) {
        std::int32_t data = 0;
        read = FRegistry.ReadInteger(name, data);
        if (read && record.ValueKind == ckInteger)
            record.Value = data;
        else if (read)
            record.BoolValue = data != 0;
    } else {
        read = LoadText(record, name);
    }
    if (!read) {
        ResetValue(id);
        const TRegValue& value = *FRegistry.FindValue(name);
        Note({spValueSkipped, FRegistry.FilePath(), 0, value.Name, value.Type, value.Data.size()});
    }
}

// The store writes texts as REG_BINARY, as the Windows program does; a person or a registry editor writes
// them as strings (REG_SZ), and those are texts as well. Either way the data must fit kTextBufferBytes.
bool TConfigStore::LoadText(TConfigValue& record, const std::string& name) {
    const TRegValue& value = *FRegistry.FindValue(name);
    if (RegDataTypeOf(value.Type) == rdInteger || value.Data.size() > kTextBufferBytes)
        return false;
    record.StrValue = Cut(RegDataText(value.Data));
    return true;
}

void TConfigStore::SaveValue(int id) {
    if (id < 0 || id >= static_cast<int>(FValues.size()) || !FRegistry.IsOpen())
        return;
    const TConfigValue& record = FValues[static_cast<std::size_t>(id)];
    std::string name = RegName(record);
    switch (record.ValueKind) {
    case ckInteger:
        FRegistry.WriteInteger(name, record.Value);
        break;
    case ckBoolean:
        FRegistry.WriteInteger(name, record.BoolValue ? 1 : 0);
        break;
    case ckString: {
        std::vector<std::uint8_t> data;
        data.reserve(2 * (record.StrValue.size() + 1));
        // Splitting by shifts fixes the byte order in the file independently of the machine,
        // matching how LoadValue joins the bytes.
        for (char16_t unit : record.StrValue) {
            data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            data.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        // The closing zero unit is part of the stored size: a text of 10 units takes 22 bytes, an
        // empty one 2.
        data.insert(data.end(), {0, 0});
        FRegistry.WriteBinaryData(name, data.data(), data.size());
        break;
    }
    }
}

bool TConfigStore::LoadAll() {
    if (!FRegistry.IsOpen())
        return false;
    for (int id = 0; id < static_cast<int>(FValues.size()); ++id)
        LoadValue(id);
    // Defaults written for missing values are kept, as they would be in the registry.
    return !FRegistry.Modified() || Flush();
}

bool TConfigStore::SaveAll() {
    if (!FRegistry.IsOpen())
        return false;
    for (int id = 0; id < static_cast<int>(FValues.size()); ++id)
        SaveValue(id);
    // The values are first changed in the key in memory, so one flush at the end puts the whole
    // set on disk.
    return Flush();
}

} // namespace murmex
