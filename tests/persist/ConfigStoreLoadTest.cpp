/*
 * Runs a TConfigStore against real .reg files in a temporary folder and checks both sides: what
 * the store answers and what bytes lie on disk. A test puts a file in place, or none, opens the
 * key, calls LoadAll, asks the getters, and often calls SaveAll and parses the file again. The
 * disk is read between the two calls because they differ: on a file that parses, LoadAll adds only
 * the settings that are missing, while SaveAll writes the settings from memory over what was
 * there. TakeProblems hands over what went wrong since it was last called, so its place in a test
 * matters.
 */
#include "persist/ConfigStore.h"

#include "platform/CodePageInUse.h"
#include "platform/RegFile.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace murmex {
namespace {

// Heads the files that PutValues and FormatRegFile build here and picks the section OnDisk reads
// back. It has to name the same key that OpenKey(kSettingsKeyPath) opens, or the store would take
// a prepared file for one without its settings.
const char kFullKey[] = "HKEY_CURRENT_USER\\SOFTWARE\\Quorvane Software\\Murmex Chat";

std::string Fixture(const std::string& name) {
    return test::ReadWholeFile(std::string(MURMEX_TEST_DATA) + "/reg/" + name);
}

// Builds the bytes a text has in the registry: each UTF-16 unit low byte first, then a two-byte
// zero unless the caller leaves it out. So u"Bob" gives 42 00 6F 00 62 00 00 00, eight bytes for
// three letters.
std::vector<std::uint8_t> Utf16Data(std::u16string_view text, bool zero = true) {
    std::vector<std::uint8_t> data;
    for (char16_t unit : text) {
        data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    if (zero)
        data.insert(data.end(), {0, 0});
    return data;
}

// What the file on disk holds now, read back by the reader.
TRegParseResult OnDisk(const std::string& path) {
    return ParseRegFile(test::ReadWholeFile(path), kFullKey);
}

// The pointer leads into result.Values, so it lasts only as long as the result does. A call on a
// temporary, as in Find(OnDisk(path), name)->Data, must use it within the same expression. A null
// answer means the file has no such value.
const TRegValue* Find(const TRegParseResult& result, std::string_view name) {
    for (const TRegValue& value : result.Values)
        if (SameRegName(value.Name, name))
            return &value;
    return nullptr;
}

// Gives each test its own folder and settings path. The "Quorvane Software" folder does not exist
// until Put makes it, so a test that never calls Put also checks that the store creates the folder
// itself.
class ConfigStoreFile : public ::testing::Test {
protected:
    std::string Path() const { return FDir.File("Quorvane Software/Murmex Chat.reg"); }
    // Call it once per test at most: mkdir fails on a folder that is already there. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void Put(const std::string& bytes) {
        ASSERT_EQ(mkdir(FDir.File("Quorvane Software").c_str(), 0700), 0);
        test::WriteWholeFile(Path(), bytes);
    }
    void PutValues(const std::vector<TRegValue>& values) { Put(FormatRegFile(kFullKey, values)); }
    test::TTempDir FDir;
    TCodePageInUse CodePage;
};

// With no file at all, LoadAll must succeed and write the whole table. Comparing disk.Values[id]
// with store.Values()[id] also pins the order: a new file lists the settings by id. Texts go out
// as REG_BINARY, integers and booleans as REG_DWORD.
TEST_F(ConfigStoreFile, FirstRunWritesEveryDefaultWithItsType) {
    TConfigStore store(Path(), CodePage);
    ASSERT_TRUE(store.OpenKey(kSettingsKeyPath));
    EXPECT_EQ(store.KeyPath(), kSettingsKeyPath);
    ASSERT_TRUE(store.LoadAll());
    TRegParseResult disk = OnDisk(Path());
    ASSERT_TRUE(disk.Parsed);
    ASSERT_EQ(disk.Values.size(), static_cast<std::size_t>(kConfigCount));
    for (int id = 0; id < kConfigCount; ++id) {
        const TConfigValue& record = store.Values()[static_cast<std::size_t>(id)];
        const TRegValue& value = disk.Values[static_cast<std::size_t>(id)];
        EXPECT_EQ(value.Name, record.Name);
        EXPECT_EQ(value.Type, record.ValueKind == ckString ? kRegBinary : kRegDword) << record.Name;
    }
    EXPECT_EQ(Find(disk, "user_name")->Data, Utf16Data(u"Quib"));
    // An empty default is still written, as the lone closing zero, so the value exists on disk and
    // the next load does not find it missing.
    EXPECT_EQ(Find(disk, "history_file_name")->Data, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(Find(disk, "language_file_name")->Data, (std::vector<std::uint8_t>{0, 0}));
    // The default 24666 is 0x605A, and a dword is stored low byte first: 5A 60 00 00.
    EXPECT_EQ(Find(disk, "hot_key")->Data, (std::vector<std::uint8_t>{0x5A, 0x60, 0, 0}));
    EXPECT_EQ(Find(disk, "snap_enabled")->Data, (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

TEST_F(ConfigStoreFile, WindowsExportLoadsEverySettingAndIsLeftAlone) {
    Put(Fixture("windows_export_utf16.reg"));
    TConfigStore store(Path(), CodePage);
    ASSERT_TRUE(store.OpenKey(kSettingsKeyPath));
    // Taken after OpenKey and before LoadAll: the count of 40 shows that opening the key has added
    // nothing yet.
    const TRegParseResult before = OnDisk(Path());
    ASSERT_TRUE(before.Parsed);
    ASSERT_EQ(before.Values.size(), 40u);
    ASSERT_TRUE(store.LoadAll());
    // The Windows program's forty are left as they were; only the settings it never had are added.
    const TRegParseResult after = OnDisk(Path());
    ASSERT_TRUE(after.Parsed);
    EXPECT_EQ(after.Values.size(), static_cast<std::size_t>(kConfigCount));
    // Compares type and raw bytes, not the loaded settings, because a load may read a value
    // differently from how it is stored: snap_enabled keeps its 7 here although the store answers
    // true.
    for (const TRegValue& value : before.Values) {
        const TRegValue* kept = Find(after, value.Name);
        ASSERT_NE(kept, nullptr) << value.Name;
        EXPECT_EQ(kept->Type, value.Type) << value.Name;
        EXPECT_EQ(kept->Data, value.Data) << value.Name;
    }
    EXPECT_EQ(Find(after, "code_page")->Data, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    // These 35 rows and the five texts checked below them make up the 40 values of the export.
    // Many differ from their defaults, such as udp_port 9568 against 9567, so a value that was
    // silently not read would show.
    const struct {
        int id;
        std::int32_t value;
    } numbers[] = {
        {ciWindowX, 120},
        {ciWindowY, 80},
        {ciWindowWidth, 700},
        {ciWindowHeight, 520},
        {ciWindowMaximized, 1},
        {ciSnapEnabled, 1},
        {ciSnapThreshold, 8},
        {ciMoveInsideDesktop, 0},
        {ciContactListWidth, 150},
        {ciContactListHidden, 0},
        {ciMsgEditorHeight, 90},
        {ciActivePage, 1},
        {ciFirstRun, 0},
        {ciUserGender, 1},
        {ciSaveSettings, 1},
        {ciHistoryEnabled, 1},
        {ciHistoryLimited, 0},
        {ciHistoryFsizeLimit, 2048},
        {ciBlinkInactiveTabOnMsg, 1},
        {ciBlinkTabCount, 10},
        {ciHotKey, 0x6051},
        {ciSendKey, 1},
        {ciShowNicAtStatusbar, 0},
        {ciMsgColor, 0xFF},
        {ciFontPitch, 1},
        {ciFontSize, 10},
        {ciFontCharset, 204},
        {ciFontIsBold, 1},
        {ciFontIsItalic, 0},
        {ciFontIsUnderline, 0},
        {ciUdpPort, 9568},
        {ciAntibossEnabled, 1},
        {ciAntibossAction, 2},
        {ciAntibossHotkeyEnabled, 0},
        {ciAntibossHotkey, 1},
    };
    for (const auto& row : numbers) {
        const TConfigValue& record = store.Values()[row.id];
        // Each getter serves its own kind, so the record's kind picks which one to ask. For a
        // boolean the row holds 0 or 1 and is compared as a truth value.
        if (record.ValueKind == ckBoolean)
            EXPECT_EQ(store.GetBool(row.id), row.value != 0) << record.Name;
        else
            EXPECT_EQ(store.GetInt(row.id), row.value) << record.Name;
    }
    EXPECT_EQ(store.GetStr(ciUserName), u"Алиса");
    EXPECT_EQ(store.GetStr(ciHistoryFileName), u"C:\\Program Files\\Murmex Chat\\History\\alice.txt");
    EXPECT_EQ(store.GetStr(ciFontName), u"Tahoma");
    EXPECT_EQ(store.GetStr(ciLanguageFileName), u"Russian.lng");
    EXPECT_EQ(store.GetStr(ciBroadcastIp), u"192.168.1.255");

    // Written back as UTF-8; a new store reads the same settings, and snap_enabled's 7 became 1.
    ASSERT_TRUE(store.SaveAll());
    std::string rewritten = test::ReadWholeFile(Path());
    // Matching from the very first byte also shows that no byte-order mark comes before the header
    // and that the line ends in a bare line feed.
    EXPECT_TRUE(rewritten.starts_with("Windows Registry Editor Version 5.00\n"));
    EXPECT_EQ(Find(OnDisk(Path()), "snap_enabled")->Data, (std::vector<std::uint8_t>{1, 0, 0, 0}));
    TConfigStore again(Path(), CodePage);
    ASSERT_TRUE(again.OpenKey(kSettingsKeyPath));
    ASSERT_TRUE(again.LoadAll());
    // A file that lacks nothing must come through LoadAll byte for byte the same.
    EXPECT_EQ(test::ReadWholeFile(Path()), rewritten);
    // Asks all three getters for each id, whatever its kind. The answer for a wrong kind does not
    // matter here, only that both stores give the same one.
    for (int id = 0; id < kConfigCount; ++id) {
        EXPECT_EQ(again.GetInt(id), store.GetInt(id)) << id;
        EXPECT_EQ(again.GetBool(id), store.GetBool(id)) << id;
        EXPECT_EQ(again.GetStr(id), store.GetStr(id)) << id;
    }
}

TEST_F(ConfigStoreFile, StringTypedHotKeyLoadsAsDefaultAndStaysUntilSaveAll) {
    Put(Fixture("hot_key_string.reg"));
    TConfigStore store(Path(), CodePage);
    ASSERT_TRUE(store.OpenKey(kSettingsKeyPath));
    ASSERT_TRUE(store.LoadAll());
    // 24666 is the default: a string is never turned into a number, so the text in the file counts
    // for nothing.
    EXPECT_EQ(store.GetInt(ciHotKey), 24666);
    EXPECT_EQ(store.GetStr(ciUserName), u"Bob"); // a string is a text, however it was written
    EXPECT_EQ(store.GetInt(ciUdpPort), 9567);    // REG_BINARY is not an integer's type
    EXPECT_TRUE(store.GetBool(ciFirstRun));      // nor is a QWORD a boolean's
    // A skipped value is reported with its name, the type found and its size in bytes:
    // "Ctrl+Shift+Q" is 12 units and a zero, 13 times 2, hence 26. The vectors are compared whole,
    // so the order of the reports is part of the check.
    EXPECT_EQ(store.TakeProblems(), (std::vector<TSettingsProblem>{
                                        {spValueSkipped, Path(), 0, "first_run", 11, 8},
                                        {spValueSkipped, Path(), 0, "hot_key", kRegSz, 26},
                                        {spValueSkipped, Path(), 0, "udp_port", kRegBinary, 4},
                                    }));

    // LoadAll wrote the missing values but left the mistyped ones as they were.
    TRegParseResult loaded = OnDisk(Path());
    ASSERT_TRUE(loaded.Parsed);
    // The full count shows that a mistyped value counts as present: LoadAll neither replaces it
    // nor adds a second one under the same name.
    EXPECT_EQ(loaded.Values.size(), static_cast<std::size_t>(kConfigCount));
    EXPECT_EQ(Find(loaded, "hot_key")->Type, kRegSz);
    EXPECT_EQ(Find(loaded, "hot_key")->Data, Utf16Data(u"Ctrl+Shift+Q"));
    EXPECT_EQ(Find(loaded, "first_run")->Type, 11u);

    // From here the user's mistyped values are gone: SaveAll writes what the store holds in
    // memory, and for those settings that is the default, now with the proper type.
    ASSERT_TRUE(store.SaveAll());
    TRegParseResult saved = OnDisk(Path());
    EXPECT_EQ(Find(saved, "hot_key")->Type, kRegDword);
    EXPECT_EQ(Find(saved, "hot_key")->Data, (std::vector<std::uint8_t>{0x5A, 0x60, 0, 0}));
    EXPECT_EQ(*Find(saved, "user_name"), (TRegValue{"user_name", kRegBinary, Utf16Data(u"Bob")}));
    EXPECT_EQ(Find(saved, "udp_port")->Type, kRegDword);
    EXPECT_EQ(Find(saved, "first_run")->Type, kRegDword);
    EXPECT_TRUE(store.TakeProblems().empty()) << "each skipped value is said once";
}

// Texts written by hand, as strings, are the texts they say; a number written as a string is skipped, and
// said. What SaveAll writes is what it writes for any text: REG_BINARY, UTF-16LE with its zero.
TEST_F(ConfigStoreFile, HandWrittenStringsAreTextsAndAMistypedNumberIsSaid) {
    Put(Fixture("hand_written_strings.reg"));
    TConfigStore store(Path(), CodePage);
    ASSERT_TRUE(store.OpenKey(kSettingsKeyPath));
    ASSERT_TRUE(store.LoadAll());
    EXPECT_EQ(store.GetStr(ciUserName), u"Regina");
    EXPECT_EQ(store.GetStr(ciBroadcastIp), u"192.168.7.255");
    EXPECT_EQ(store.GetStr(ciHistoryFileName), u"/home/regina/chat.txt");
    EXPECT_FALSE(store.GetBool(ciFirstRun));
    EXPECT_TRUE(store.GetBool(ciSaveSettings));
    EXPECT_EQ(store.GetInt(ciUdpPort), 9567);
    EXPECT_EQ(store.TakeProblems(),
              (std::vector<TSettingsProblem>{{spValueSkipped, Path(), 0, "udp_port", kRegSz, 10}}));

    ASSERT_TRUE(store.SaveAll());
    const TRegParseResult saved = OnDisk(Path());
    ASSERT_TRUE(saved.Parsed);
    for (const auto& [name, text] :
         {std::pair{"user_name", u"Regina"}, std::pair{"broadcast_ip", u"192.168.7.255"},
          std::pair{"history_file_name", u"/home/regina/chat.txt"}})
        EXPECT_EQ(*Find(saved, name), (TRegValue{name, kRegBinary, Utf16Data(text)})) << name;
    // The string did not become the port, so the default 9567 is written in its place: 0x255F, low
    // byte first 5F 25 00 00.
    EXPECT_EQ(*Find(saved, "udp_port"), (TRegValue{"udp_port", kRegDword, {0x5F, 0x25, 0, 0}}));
    const std::string file = test::ReadWholeFile(Path());
    // Looks at the raw text rather than parsing it, to pin the form as well: bare hex: for
    // REG_BINARY, lower-case digits, and the value whole on one line, since the pattern includes
    // both line feeds.
    EXPECT_NE(file.find("\n\"user_name\"=hex:52,00,65,00,67,00,69,00,6e,00,61,00,00,00\n"), std::string::npos)
        << file;
}

// Each row stores one value and says what the store must make of it. A text may take up to 512
// bytes and gives at most 255 units; a longer one is skipped, not cut. A text is taken from
// binary, from both string types and even from type 7, but not from REG_DWORD. Integers and
// booleans need a REG_DWORD of four bytes.
TEST_F(ConfigStoreFile, TypeAndSizeRulesOfEachKind) {
    std::u16string units150;
    for (int i = 0; i < 150; ++i)
        units150.push_back(static_cast<char16_t>(u'a' + i % 26));
    // 150 units without a zero are 300 bytes: the text must end where the data ends. The letters
    // run through the alphabet, so a lost or shifted unit would be seen.
    std::vector<std::uint8_t> noZero300 = Utf16Data(units150, false);
    // 256 units fill the 512 bytes exactly. The size is still accepted, but the last unit gives
    // way to the closing zero, so 255 come back.
    std::vector<std::uint8_t> noZero512 = Utf16Data(std::u16string(256, u'b'), false);
    std::vector<std::uint8_t> bytes600(600, 'c');
    std::vector<std::uint8_t> odd = Utf16Data(u"xy", false);
    // Makes five bytes, two whole units and half of a third. The half is dropped and the text
    // stays "xy", with nothing reported.
    odd.push_back('z');
    const struct {
        const char* what;
        int id;
        // The only value in the row's file. For a skipped row it is chosen to differ from the
        // default: the big-endian bytes 00 00 25 60 would be 9568 if they were read, while the
        // expected answer is 9567.
        TRegValue stored;
        std::int32_t number;  // integers and booleans
        std::u16string text;  // texts
        bool skipped = false; // the stored value is not used, and that is said
    } rows[] = {
        {"text of 300 bytes without zero", ciUserName, {"user_name", kRegBinary, noZero300}, 0, units150},
        {"text of 512 bytes without zero",
         ciUserName,
         {"user_name", kRegBinary, noZero512},
         0,
         std::u16string(255, u'b')},
        {"text of 600 bytes", ciUserName, {"user_name", kRegBinary, bytes600}, 0, u"Quib", true},
        {"text ending at its first zero",
         ciUserName,
         {"user_name", kRegBinary, Utf16Data(std::u16string(u"ab\0cd", 5))},
         0,
         u"ab"},
        {"text with an odd byte", ciUserName, {"user_name", kRegBinary, odd}, 0, u"xy"},
        {"empty text", ciFontName, {"font_name", kRegBinary, {0, 0}}, 0, u""},
        {"no bytes at all", ciFontName, {"font_name", kRegBinary, {}}, 0, u""},
        {"text as REG_SZ", ciUserName, {"user_name", kRegSz, Utf16Data(u"Bob")}, 0, u"Bob"},
        {"text as REG_EXPAND_SZ", ciUserName, {"user_name", kRegExpandSz, Utf16Data(u"Bob")}, 0, u"Bob"},
        {"text as a REG_SZ over 512 bytes",
         ciUserName,
         {"user_name", kRegSz, Utf16Data(std::u16string(300, u'r'))},
         0,
         u"Quib",
         true},
        {"text as REG_DWORD", ciUserName, {"user_name", kRegDword, {0x42, 0, 0, 0}}, 0, u"Quib", true},
        {"text as an unnamed type", ciUserName, {"user_name", 7, Utf16Data(u"Bob")}, 0, u"Bob"},
        {"boolean of 7", ciWindowMaximized, {"window_maximized", kRegDword, {7, 0, 0, 0}}, 1, u""},
        {"boolean of 0", ciSnapEnabled, {"snap_enabled", kRegDword, {0, 0, 0, 0}}, 0, u""},
        {"boolean as binary", ciSnapEnabled, {"snap_enabled", kRegBinary, {0, 0, 0, 0}}, 1, u"", true},
        {"negative integer", ciWindowX, {"window_x", kRegDword, {0xF6, 0xFF, 0xFF, 0xFF}}, -10, u""},
        {"integer name in other case", ciWindowX, {"Window_X", kRegDword, {3, 0, 0, 0}}, 3, u""},
        {"integer of three bytes", ciUdpPort, {"udp_port", kRegDword, {1, 2, 3}}, 9567, u"", true},
        {"integer as big-endian dword", ciUdpPort, {"udp_port", 5, {0, 0, 0x25, 0x60}}, 9567, u"", true},
        {"integer as text", ciHotKey, {"hot_key", kRegSz, Utf16Data(u"24657")}, 24666, u"", true},
    };
    for (const auto& row : rows) {
        // A fresh folder for each row, so that no row finds settings that an earlier LoadAll
        // added.
        test::TTempDir dir;
        std::string path = dir.File("Murmex Chat.reg");
        test::WriteWholeFile(path, FormatRegFile(kFullKey, {row.stored}));
        TConfigStore store(path, CodePage);
        ASSERT_TRUE(store.OpenKey(kSettingsKeyPath));
        // True for the skipped rows too: a value of the wrong type or size is reported, but it
        // does not fail the load.
        ASSERT_TRUE(store.LoadAll()) << row.what;
        const TConfigValue& record = store.Values()[static_cast<std::size_t>(row.id)];
        if (record.ValueKind == ckString)
            EXPECT_EQ(store.GetStr(row.id), row.text) << row.what;
        else if (record.ValueKind == ckBoolean)
            EXPECT_EQ(store.GetBool(row.id), row.number != 0) << row.what;
        else
            EXPECT_EQ(store.GetInt(row.id), row.number) << row.what;
        // A bad value stays as it is on disk until SaveAll.
        EXPECT_EQ(*Find(OnDisk(path), row.stored.Name), row.stored) << row.what;
        // One report at most. The other settings are all missing from the file, and a missing
        // setting is filled in without being reported.
        std::vector<TSettingsProblem> said;
        if (row.skipped)
            said.push_back(
                {spValueSkipped, path, 0, row.stored.Name, row.stored.Type, row.stored.Data.size()});
        EXPECT_EQ(store.TakeProblems(), said) << row.what;
    }
}

TEST_F(ConfigStoreFile, SaveAllWritesTheCutTextAndOneForTrue) {
    PutValues({{"window_maximized", kRegDword, {7, 0, 0, 0}}});
    TConfigStore store(Path(), CodePage);
    ASSERT_TRUE(store.OpenKey(kSettingsKeyPath));
    ASSERT_TRUE(store.LoadAll());
    // 300 units are cut to 255, so with the closing zero the value takes 256 times 2, exactly 512
    // bytes. That is the most LoadAll accepts, so what SaveAll writes can be read back.
    store.SetStr(ciUserName, std::u16string(300, u'q'));
    store.SetStr(ciBroadcastIp, u"");
    ASSERT_TRUE(store.SaveAll());
    TRegParseResult disk = OnDisk(Path());
    EXPECT_EQ(Find(disk, "user_name")->Data.size(), 512u);
    EXPECT_EQ(Find(disk, "user_name")->Data, Utf16Data(std::u16string(255, u'q')));
    EXPECT_EQ(Find(disk, "broadcast_ip")->Data, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(Find(disk, "window_maximized")->Data, (std::vector<std::uint8_t>{1, 0, 0, 0}));

    TConfigStore again(Path(), CodePage);
    ASSERT_TRUE(again.OpenKey(kSettingsKeyPath));
    ASSERT_TRUE(again.LoadAll());
    EXPECT_EQ(again.GetStr(ciBroadcastIp), u""); // an empty stored text is not the default
    EXPECT_EQ(again.DefaultStr(ciBroadcastIp), u"255.255.255.255");
}

// Values whose names are not in the settings table must outlive a full rewrite. SaveAll may
// therefore not build the file from its own settings alone; it has to carry over the rest with
// type and data.
TEST_F(ConfigStoreFile, HandEditedFileKeepsValuesTheProgramDoesNotOwn) {
    Put(Fixture("utf8_export.reg"));
    TConfigStore store(Path(), CodePage);
    ASSERT_TRUE(store.OpenKey(kSettingsKeyPath));
    ASSERT_TRUE(store.LoadAll());
    EXPECT_EQ(store.GetInt(ciWindowX), -10);
    // The last character lies outside the 16-bit range and takes two units, so this also covers
    // surrogate pairs on the way from UTF-8.
    EXPECT_EQ(store.GetStr(ciUserName), u"Zoë\U0001F600");
    EXPECT_EQ(store.GetStr(ciFontName), u"");
    EXPECT_EQ(store.GetInt(ciUdpPort), 9569);
    ASSERT_TRUE(store.SaveAll());
    TRegParseResult disk = OnDisk(Path());
    ASSERT_TRUE(disk.Parsed);
    EXPECT_EQ(disk.Values.size(), kConfigCount + 4u); // and the four of its own
    EXPECT_EQ(Find(disk, "note")->Data, Utf16Data(u"say \"hi\" from C:\\temp"));
    EXPECT_EQ(Find(disk, "paths")->Type, 7u);
    EXPECT_EQ(Find(disk, "")->Type, kRegSz);
    EXPECT_EQ(Find(disk, "empty")->Type, kRegNone);
}

// A file that does not parse is kept byte for byte under the name with ".bad" added, and a new one
// with all defaults takes its place. LoadAll still returns true, as the store ends up with a
// complete file.
TEST_F(ConfigStoreFile, BrokenFileIsKeptAsBadAndDefaultsAreUsed) {
    std::string broken = Fixture("broken_truncated.reg");
    Put(broken);
    TConfigStore store(Path(), CodePage);
    ASSERT_TRUE(store.OpenKey(kSettingsKeyPath));
    ASSERT_TRUE(store.LoadAll());
    EXPECT_EQ(store.GetInt(ciWindowX), 0);
    EXPECT_EQ(store.GetStr(ciUserName), u"Quib");
    EXPECT_EQ(test::ReadWholeFile(Path() + ".bad"), broken);
    EXPECT_EQ(OnDisk(Path()).Values.size(), static_cast<std::size_t>(kConfigCount));
}

// A write cut short in the middle of a value is a broken file, not a shorter value: the nick "Keeper" cut
// after its first letter must not come back as "K" and be written over the user's file at the end.
TEST_F(ConfigStoreFile, ValueCutOffAtTheEndIsABrokenFileKeptAsBad) {
    const std::string whole = FormatRegFile(kFullKey, {{"user_name", kRegBinary, Utf16Data(u"Keeper")}});
    // 4b,00 is the letter K, and the 5 takes in those characters. The cut falls after a whole
    // unit, so the bytes left would pass for a valid one-letter text; only the missing end of the
    // line gives the file away.
    const std::string cut = whole.substr(0, whole.find("4b,00") + 5);
    Put(cut);
    TConfigStore store(Path(), CodePage);
    ASSERT_TRUE(store.OpenKey(kSettingsKeyPath));
    ASSERT_TRUE(store.LoadAll());
    EXPECT_EQ(store.GetStr(ciUserName), u"Quib");
    EXPECT_EQ(test::ReadWholeFile(Path() + ".bad"), cut);
    EXPECT_EQ(store.TakeProblems(), (std::vector<TSettingsProblem>{{spBadMovedAside, Path() + ".bad", 0}}));
    ASSERT_TRUE(store.SaveAll());
    EXPECT_TRUE(store.TakeProblems().empty());
}

// Nothing here drops root as the next test does. Run by root, whom mode 0444 does not stop, it
// passes only if the store looks at the mode bits itself.
TEST_F(ConfigStoreFile, ReadOnlyFileIsNotWrittenAndSaidOnce) {
    PutValues({{"user_gender", kRegDword, {2, 0, 0, 0}}});
    const std::string before = test::ReadWholeFile(Path());
    ASSERT_EQ(chmod(Path().c_str(), 0444), 0);
    TConfigStore store(Path(), CodePage);
    ASSERT_TRUE(store.OpenKey(kSettingsKeyPath));
    EXPECT_FALSE(store.LoadAll()); // the 39 missing defaults are not written
    // LoadAll returned false because of the write alone; what the file holds was still read.
    EXPECT_EQ(store.GetInt(ciUserGender), 2);
    store.SetStr(ciUserName, u"Eve");
    EXPECT_FALSE(store.SaveAll());
    // Two calls have failed by now, yet there is one report. The SaveAll below shows that taking
    // the report does not make the store say it again.
    EXPECT_EQ(store.TakeProblems(), (std::vector<TSettingsProblem>{{spReadOnly, Path(), 0}}));
    EXPECT_FALSE(store.SaveAll());
    EXPECT_TRUE(store.TakeProblems().empty()) << "said once";
    EXPECT_EQ(test::ReadWholeFile(Path()), before);
}

TEST_F(ConfigStoreFile, WriteFailureLeavesTheStoreUsable) {
    std::string folder = FDir.File("Quorvane Software");
    PutValues({{"user_gender", kRegDword, {2, 0, 0, 0}}});
    std::string before = test::ReadWholeFile(Path());
    std::string path = Path();
    // Runs in a child because root ignores folder permissions and the test process must keep its
    // own rights. A failed EXPECT in the child would not reach this process, so each check has its
    // own exit code instead.
    int code = test::RunInChild([&] {
        // Mode 0500 lets the folder be entered and read, but no file can be created or renamed in
        // it. That is where the EACCES expected below comes from.
        if (!test::BecomeUnprivileged({FDir.Path(), folder, path}) || chmod(folder.c_str(), 0500) != 0)
            return test::kCannotArrange;
        TConfigStore store(path, CodePage);
        if (!store.OpenKey(kSettingsKeyPath))
            return 1;
        if (store.LoadAll()) // 39 defaults could not be written
            return 2;
        if (store.GetInt(ciUserGender) != 2 || store.GetStr(ciUserName) != u"Quib")
            return 3;
        store.SetStr(ciUserName, u"Eve");
        // A failed save must not undo the change in memory: the new name stays in use for the rest
        // of the run.
        if (store.SaveAll() || store.GetStr(ciUserName) != u"Eve")
            return 4;
        if (store.TakeProblems() != std::vector<TSettingsProblem>{{spWriteFailed, path, EACCES}})
            return 5;
        return 0;
    });
    if (code == test::kCannotArrange)
        GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(code, 0);
    // Gives the folder its write bit back; without it a user other than root could not delete the
    // file inside.
    chmod(folder.c_str(), 0700);
    EXPECT_EQ(test::ReadWholeFile(path), before);
}

} // namespace
} // namespace murmex
