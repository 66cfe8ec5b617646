#pragma once
// The settings store: the 40 typed settings in memory for the whole run, filled with the defaults, loaded
// once from the settings key at start and written back as a whole at the end.
#include "persist/DefaultSettings.h"
#include "persist/SettingsProblem.h"
#include "platform/Registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace murmex {

class TCodePageInUse;

// Setting ids; equal to the setting's position in DefaultSettings and in the store.
enum TConfigId : std::uint8_t {
    ciWindowX = 0,
    ciWindowY = 1,
    ciWindowWidth = 2,
    ciWindowHeight = 3,
    ciWindowMaximized = 4,
    ciSnapEnabled = 5,
    ciSnapThreshold = 6,
    ciMoveInsideDesktop = 7,
    ciContactListWidth = 8,
    ciContactListHidden = 9,
    ciMsgEditorHeight = 10,
    ciActivePage = 11,
    ciFirstRun = 12,
    ciUserName = 13,
    ciUserGender = 14,
    ciSaveSettings = 15,
    ciHistoryEnabled = 16,
    ciHistoryFileName = 17,
    ciHistoryLimited = 18,
    ciHistoryFsizeLimit = 19,
    ciBlinkInactiveTabOnMsg = 20,
    ciBlinkTabCount = 21,
    ciHotKey = 22,
    ciSendKey = 23,
    ciShowNicAtStatusbar = 24,
    ciMsgColor = 25,
    ciFontName = 26,
    ciFontPitch = 27,
    ciFontSize = 28,
    ciFontCharset = 29,
    ciFontIsBold = 30,
    ciFontIsItalic = 31,
    ciFontIsUnderline = 32,
    ciLanguageFileName = 33,
    ciBroadcastIp = 34,
    ciUdpPort = 35,
    ciAntibossEnabled = 36,
    ciAntibossAction = 37,
    ciAntibossHotkeyEnabled = 38,
    ciAntibossHotkey = 39,
    // Beyond the Windows program's 40: an older settings file lacks them and reads the defaults.
    ciNotifyEnabled = 40,
    ciTrayIconEnabled = 41,
    ciMinimizeToTray = 42,
    ciCodePage = 43,       // 0: from the locale; else a Windows ANSI code page
    ciExtPort = 44,        // the extension port as on the wire; 0: the chat's wire port + 1
    ciDownloadFolder = 45, // where received files go; empty: the user's XDG download folder
};

// The key the main window opens.
inline constexpr char kSettingsKeyPath[] = "SOFTWARE\\Quorvane Software\\Murmex Chat";
// A text setting holds at most this many UTF-16 code units.
inline constexpr std::size_t kMaxSettingLength = 255;

// One setting. Booleans use BoolValue/BoolDefault, integers Value/Default, texts StrValue/StrDefault.
struct TConfigValue {
    std::uint8_t Id = 0;
    std::string Name; // the key, also the registry value name
    TConfigKind ValueKind = ckString;
    bool BoolValue = false;
    bool BoolDefault = false;
    std::int32_t Value = 0;
    std::int32_t Default = 0;
    std::u16string StrValue;
    std::u16string StrDefault;
};

class TConfigStore {
public:
    // settingsFile: the file behind the registry key, normally SettingsFilePath(); codePage: what the key
    // names and the text defaults are 8-bit text of (it must outlive the store).
    TConfigStore(std::string settingsFile, const TCodePageInUse& codePage);

    // Ids outside 0..39 and accessors of the wrong kind read 0, false or an empty text and change nothing.
    std::int32_t GetInt(int id) const;
    bool GetBool(int id) const;
    std::u16string GetStr(int id) const;
    void SetInt(int id, std::int32_t value);
    void SetBool(int id, bool value);
    // Cut to the first 255 code units.
    void SetStr(int id, std::u16string_view value);
    std::int32_t DefaultInt(int id) const;
    std::u16string DefaultStr(int id) const;

    // Opens (creating when missing) the key below HKEY_CURRENT_USER. False when it cannot be opened; the
    // store then keeps working on its in-memory values.
    bool OpenKey(const std::string& keyPath);
    // Each returns false when the settings could not be written to disk; the values in memory stay good.
    // LoadAll writes the file only when it created missing values (or replaced a bad file).
    bool LoadAll();
    bool SaveAll();
    void ResetAll();
    // These change the key in memory only; LoadAll and SaveAll put it on disk.
    void LoadValue(int id);
    void SaveValue(int id);
    void ResetValue(int id);

    // The problems met since the last call, each kind once per run: a bad file found by OpenKey, a write of
    // LoadAll or SaveAll that did not happen; and each value LoadValue skipped for its type or size, once.
    std::vector<TSettingsProblem> TakeProblems();

    const std::string& KeyPath() const { return FKeyPath; }
    const TRegistry& Registry() const { return FRegistry; }
    const std::vector<TConfigValue>& Values() const { return FValues; }

private:
    const TConfigValue* Record(int id, TConfigKind kind) const;
    TConfigValue* Record(int id, TConfigKind kind);
    std::string RegName(const TConfigValue& record) const;
    // A text setting from its value of any type that can hold one; false when it cannot.
    bool LoadText(TConfigValue& record, const std::string& name);
    bool Flush();
    void Note(TSettingsProblem problem);

    const TCodePageInUse& FCodePage;
    std::vector<TConfigValue> FValues;
    std::string FKeyPath;
    TRegistry FRegistry;
    std::vector<TSettingsProblem> FProblems;
    unsigned FNotedKinds = 0;
    std::vector<std::string> FSkippedValues;
};

} // namespace murmex
