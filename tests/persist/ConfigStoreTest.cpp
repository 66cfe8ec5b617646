/*
 * Checks the part of the settings store that needs no file: the table of defaults, the functions
 * that take a definition string apart, and the setters and getters. The stores here are given a
 * path that does not exist and never open a key, so what they answer comes from the defaults they
 * were built with and from what the test sets. Definitions flow one way: a string such as
 * "I/udp_port/9567" yields kind, name and default, and these fill the record found at the
 * setting's id.
 */
#include "persist/ConfigStore.h"

#include "platform/CodePageInUse.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

// Spells the table out a second time by hand, so that a changed name, kind, default or order in
// the program fails here. Names and kinds decide how a value is found and read in files that users
// already have. A new setting needs a row here too, at the place its id gives it.
TEST(DefaultSettings, TableHoldsEverySettingInIdOrder) {
    const struct {
        int id;
        const char* key;
        TConfigKind kind;
        const char* fallback; // the default as written
    } rows[] = {
        {ciWindowX, "window_x", ckInteger, "0"},
        {ciWindowY, "window_y", ckInteger, "0"},
        {ciWindowWidth, "window_width", ckInteger, "580"},
        {ciWindowHeight, "window_height", ckInteger, "470"},
        {ciWindowMaximized, "window_maximized", ckBoolean, "0"},
        {ciSnapEnabled, "snap_enabled", ckBoolean, "1"},
        {ciSnapThreshold, "snap_threshold", ckInteger, "5"},
        {ciMoveInsideDesktop, "move_inside_desktop", ckBoolean, "0"},
        {ciContactListWidth, "contact_list_width", ckInteger, "120"},
        {ciContactListHidden, "contact_list_hidden", ckBoolean, "0"},
        {ciMsgEditorHeight, "msg_editor_height", ckInteger, "120"},
        {ciActivePage, "active_page", ckInteger, "0"},
        {ciFirstRun, "first_run", ckBoolean, "1"},
        {ciUserName, "user_name", ckString, "Quib"},
        {ciUserGender, "user_gender", ckInteger, "0"},
        {ciSaveSettings, "save_settings", ckBoolean, "1"},
        {ciHistoryEnabled, "history_enabled", ckBoolean, "1"},
        {ciHistoryFileName, "history_file_name", ckString, ""},
        {ciHistoryLimited, "history_limited", ckBoolean, "1"},
        {ciHistoryFsizeLimit, "history_fsize_limit", ckInteger, "500"},
        {ciBlinkInactiveTabOnMsg, "blink_inactive_tab_on_msg", ckBoolean, "1"},
        {ciBlinkTabCount, "blink_tab_count", ckInteger, "0"},
        {ciHotKey, "hot_key", ckInteger, "24666"},
        {ciSendKey, "send_key", ckInteger, "0"},
        {ciShowNicAtStatusbar, "show_nic_at_statusbar", ckBoolean, "1"},
        {ciMsgColor, "msg_color", ckInteger, "0"},
        {ciFontName, "font_name", ckString, "0"},
        {ciFontPitch, "font_pitch", ckInteger, "0"},
        {ciFontSize, "font_size", ckInteger, "0"},
        {ciFontCharset, "font_charset", ckInteger, "0"},
        {ciFontIsBold, "font_is_bold", ckBoolean, "0"},
        {ciFontIsItalic, "font_is_italic", ckBoolean, "0"},
        {ciFontIsUnderline, "font_is_underline", ckBoolean, "0"},
        {ciLanguageFileName, "language_file_name", ckString, ""},
        {ciBroadcastIp, "broadcast_ip", ckString, "255.255.255.255"},
        {ciUdpPort, "udp_port", ckInteger, "9567"},
        {ciAntibossEnabled, "antiboss_enabled", ckBoolean, "1"},
        {ciAntibossAction, "antiboss_action", ckInteger, "0"},
        {ciAntibossHotkeyEnabled, "antiboss_hotkey_enabled", ckBoolean, "1"},
        {ciAntibossHotkey, "antiboss_hotkey", ckInteger, "0"},
        {ciNotifyEnabled, "notify_enabled", ckBoolean, "1"},
        {ciTrayIconEnabled, "tray_icon_enabled", ckBoolean, "0"},
        {ciMinimizeToTray, "minimize_to_tray", ckBoolean, "0"},
        {ciCodePage, "code_page", ckInteger, "0"},
        {ciExtPort, "ext_port", ckInteger, "0"},
        {ciDownloadFolder, "download_folder", ckString, ""},
    };
    // Has to stop the test on a mismatch: the loop below indexes DefaultSettings by row number and
    // would run past its end if the table were shorter.
    ASSERT_EQ(std::size(rows), DefaultSettings.size());
    TCodePageInUse codePage;
    TConfigStore store("/nonexistent/never-read.reg", codePage);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        const TDefaultSetting& def = DefaultSettings[i];
        // Ids must run from 0 without gaps, because Values() is indexed directly by id.
        EXPECT_EQ(row.id, static_cast<int>(i));
        EXPECT_EQ(def.Id, i);
        EXPECT_EQ(NameOf(def.Definition), row.key);
        EXPECT_EQ(KindOf(def.Definition), row.kind) << row.key;
        const TConfigValue& value = store.Values()[i];
        EXPECT_EQ(value.Name, row.key);
        // The default is compared as the getter of its kind returns it. Widening char by char in
        // the text branch is enough because the text defaults in the rows are plain ASCII.
        std::string fallback = row.fallback;
        if (row.kind == ckInteger)
            EXPECT_EQ(store.GetInt(row.id), std::stoi(fallback)) << row.key;
        else if (row.kind == ckBoolean)
            EXPECT_EQ(store.GetBool(row.id), fallback != "0") << row.key;
        else
            EXPECT_EQ(store.GetStr(row.id), std::u16string(fallback.begin(), fallback.end())) << row.key;
    }
}

TEST(DefaultSettings, ParsersReadAnyDefinition) {
    const struct {
        const char* definition;
        TConfigKind kind;
        const char* name;
        std::int32_t integer;
        bool boolean;
        const char16_t* text;
    } rows[] = {
        {"I/udp_port/9567", ckInteger, "udp_port", 9567, true, u"9567"},
        {"I/offset/-12", ckInteger, "offset", -12, true, u"-12"},
        {"I/plus/+7", ckInteger, "plus", 7, true, u"+7"},
        {"I/huge/99999999999", ckInteger, "huge", 0, true, u"99999999999"},
        {"I/word/abc", ckInteger, "word", 0, true, u"abc"},
        {"I/empty/", ckInteger, "empty", 0, true, u""},
        {"B/off/0", ckBoolean, "off", 0, false, u"0"},
        {"B/zero_first/01", ckBoolean, "zero_first", 1, false, u"01"},
        {"B/any/x", ckBoolean, "any", 0, true, u"x"},
        {"S/path/a/b/c", ckString, "path", 0, true, u"a/b/c"},
        {"X/odd/kind", ckString, "odd", 0, true, u"kind"},
        {"i/lower/1", ckString, "lower", 1, true, u"1"},
        {"S/no_default", ckString, "no_default", 0, true, u""},
        {"S/", ckString, "", 0, true, u""},
        {"", ckString, "", 0, true, u""},
    };
    // Each row goes through all the parsers, whatever its kind, since none of them looks at the
    // kind first. As an integer, a default that is no number or does not fit, like 99999999999,
    // gives 0. As a boolean, a leading 0 means false, so 01 is false although its integer is 1; x
    // and the empty default are true.
    for (const auto& row : rows) {
        EXPECT_EQ(KindOf(row.definition), row.kind) << row.definition;
        EXPECT_EQ(NameOf(row.definition), row.name) << row.definition;
        EXPECT_EQ(DefaultIntOf(row.definition), row.integer) << row.definition;
        EXPECT_EQ(DefaultBoolOf(row.definition), row.boolean) << row.definition;
        EXPECT_EQ(DefaultStrOf(row.definition, AnsiCodecOf(1252)), row.text) << row.definition;
    }
    // A text default is 8-bit text of the code page it is read with.
    EXPECT_EQ(DefaultStrOf("S/nick/\xC0", AnsiCodecOf(1252)), u"\u00C0");
    EXPECT_EQ(DefaultStrOf("S/nick/\xC0", AnsiCodecOf(1251)), u"\u0410");
}

TEST(ConfigStoreAccessors, SetGetResetAndTheLengthCut) {
    TCodePageInUse codePage;
    TConfigStore store("/nonexistent/never-read.reg", codePage);
    // No range is enforced: a port of -5 is kept and given back as it is, so whoever uses a
    // setting has to check it.
    store.SetInt(ciUdpPort, -5);
    store.SetBool(ciFirstRun, false);
    store.SetStr(ciUserName, u"Алиса");
    EXPECT_EQ(store.GetInt(ciUdpPort), -5);
    EXPECT_FALSE(store.GetBool(ciFirstRun));
    EXPECT_EQ(store.GetStr(ciUserName), u"Алиса");
    // The defaults come from the table, not from the current values, so they are the same after
    // the setters have run.
    EXPECT_EQ(store.DefaultInt(ciUdpPort), 9567);
    EXPECT_EQ(store.DefaultStr(ciUserName), u"Quib");

    // The limit counts UTF-16 units, not bytes: this letter takes two bytes, and still 255 of the
    // 300 remain. The cut is made when the value is set, so the getter shows it before anything is
    // saved.
    std::u16string longText(300, u'ж');
    store.SetStr(ciHistoryFileName, longText);
    EXPECT_EQ(store.GetStr(ciHistoryFileName), longText.substr(0, 255));
    store.SetStr(ciBroadcastIp, u"");
    EXPECT_EQ(store.GetStr(ciBroadcastIp), u"");
    EXPECT_EQ(store.DefaultStr(ciBroadcastIp), u"255.255.255.255");

    // Resets one setting; the port and first_run keep their changed values until ResetAll.
    store.ResetValue(ciUserName);
    EXPECT_EQ(store.GetStr(ciUserName), u"Quib");
    store.ResetAll();
    EXPECT_EQ(store.GetInt(ciUdpPort), 9567);
    EXPECT_TRUE(store.GetBool(ciFirstRun));
    EXPECT_EQ(store.GetStr(ciBroadcastIp), u"255.255.255.255");
}

TEST(ConfigStoreAccessors, WrongIdsAndKindsAreHarmless) {
    TCodePageInUse codePage;
    TConfigStore store("/nonexistent/never-read.reg", codePage);
    // Takes ids on both sides of the range: one below 0, kConfigCount as the first past the end,
    // and two further out. Setters, reset, load and save must ignore them, and the getters answer
    // 0, false or an empty text.
    for (int id : {-1, kConfigCount, 255, 100000}) {
        store.SetInt(id, 1);
        store.SetBool(id, true);
        store.SetStr(id, u"x");
        store.ResetValue(id);
        store.LoadValue(id);
        store.SaveValue(id);
        EXPECT_EQ(store.GetInt(id), 0);
        EXPECT_FALSE(store.GetBool(id));
        EXPECT_EQ(store.GetStr(id), u"");
    }
    // A setter of the wrong kind changes nothing, and nothing is converted: u"1" does not become
    // port 1.
    store.SetInt(ciUserName, 5);
    store.SetStr(ciUdpPort, u"1");
    store.SetBool(ciUdpPort, false);
    EXPECT_EQ(store.GetStr(ciUserName), u"Quib");
    EXPECT_EQ(store.GetInt(ciUdpPort), 9567);
    EXPECT_EQ(store.GetInt(ciUserName), 0);
    // The port is 9567, not 0, yet the answer is false: a getter asked about another kind gives
    // its empty answer and does not convert the value.
    EXPECT_FALSE(store.GetBool(ciUdpPort));
    // Without an open key nothing is read or written.
    EXPECT_FALSE(store.LoadAll());
    // OpenKey was never called, so both calls return false, and the settings in memory stay as
    // they were.
    EXPECT_FALSE(store.SaveAll());
    EXPECT_EQ(store.GetInt(ciUdpPort), 9567);
}

} // namespace
} // namespace murmex
