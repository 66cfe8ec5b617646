// The typed groups: each member bound to the key its name says, every key bound, a wrong kind refused.
#include "persist/Settings.h"
#include "platform/CodePageInUse.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace murmex {
namespace {

// Pairs a key's stored name with a way to reach the member that should be bound to it.
struct TBindingRow {
    const char* Key;
    // A function and not a member pointer, because the members sit in different groups and have
    // different setting types; what they share is the TConfigId that Id() returns.
    std::function<TConfigId(TSettings&)> Bound;
};

// One row for each key of the store, 46 in all. A new setting needs a row here, or the count at
// the end of the binding test no longer matches. The order of the rows does not matter, since the
// keys are looked up by id.
const TBindingRow kBindings[] = {
    {"window_x", [](TSettings& s) { return s.Window.X.Id(); }},
    {"window_y", [](TSettings& s) { return s.Window.Y.Id(); }},
    {"window_width", [](TSettings& s) { return s.Window.Width.Id(); }},
    {"window_height", [](TSettings& s) { return s.Window.Height.Id(); }},
    {"window_maximized", [](TSettings& s) { return s.Window.Maximized.Id(); }},
    {"active_page", [](TSettings& s) { return s.Window.ActivePage.Id(); }},
    {"msg_editor_height", [](TSettings& s) { return s.Window.MsgEditorHeight.Id(); }},
    {"contact_list_hidden", [](TSettings& s) { return s.Window.ContactListHidden.Id(); }},
    {"contact_list_width", [](TSettings& s) { return s.Window.ContactListWidth.Id(); }},
    {"send_key", [](TSettings& s) { return s.Window.SendKey.Id(); }},
    {"blink_inactive_tab_on_msg", [](TSettings& s) { return s.Window.BlinkInactiveTabOnMsg.Id(); }},
    {"blink_tab_count", [](TSettings& s) { return s.Window.BlinkTabCount.Id(); }},
    {"snap_enabled", [](TSettings& s) { return s.Desktop.SnapEnabled.Id(); }},
    {"snap_threshold", [](TSettings& s) { return s.Desktop.SnapThreshold.Id(); }},
    {"move_inside_desktop", [](TSettings& s) { return s.Desktop.MoveInsideDesktop.Id(); }},
    {"hot_key", [](TSettings& s) { return s.Desktop.HotKey.Id(); }},
    {"antiboss_enabled", [](TSettings& s) { return s.Desktop.AntibossEnabled.Id(); }},
    {"antiboss_action", [](TSettings& s) { return s.Desktop.AntibossAction.Id(); }},
    {"antiboss_hotkey_enabled", [](TSettings& s) { return s.Desktop.AntibossHotkeyEnabled.Id(); }},
    {"antiboss_hotkey", [](TSettings& s) { return s.Desktop.AntibossHotkey.Id(); }},
    {"notify_enabled", [](TSettings& s) { return s.Desktop.NotifyEnabled.Id(); }},
    {"tray_icon_enabled", [](TSettings& s) { return s.Desktop.TrayIconEnabled.Id(); }},
    {"minimize_to_tray", [](TSettings& s) { return s.Desktop.MinimizeToTray.Id(); }},
    {"msg_color", [](TSettings& s) { return s.Fonts.MsgColor.Id(); }},
    {"font_name", [](TSettings& s) { return s.Fonts.Name.Id(); }},
    {"font_pitch", [](TSettings& s) { return s.Fonts.Pitch.Id(); }},
    {"font_size", [](TSettings& s) { return s.Fonts.Size.Id(); }},
    {"font_charset", [](TSettings& s) { return s.Fonts.Charset.Id(); }},
    {"font_is_bold", [](TSettings& s) { return s.Fonts.Bold.Id(); }},
    {"font_is_italic", [](TSettings& s) { return s.Fonts.Italic.Id(); }},
    {"font_is_underline", [](TSettings& s) { return s.Fonts.Underline.Id(); }},
    {"first_run", [](TSettings& s) { return s.Nick.FirstRun.Id(); }},
    {"user_name", [](TSettings& s) { return s.Nick.UserName.Id(); }},
    {"user_gender", [](TSettings& s) { return s.Nick.UserGender.Id(); }},
    {"save_settings", [](TSettings& s) { return s.Nick.SaveSettings.Id(); }},
    {"show_nic_at_statusbar", [](TSettings& s) { return s.Nick.ShowNicAtStatusbar.Id(); }},
    {"history_enabled", [](TSettings& s) { return s.History.Enabled.Id(); }},
    {"history_file_name", [](TSettings& s) { return s.History.FileName.Id(); }},
    {"history_limited", [](TSettings& s) { return s.History.Limited.Id(); }},
    {"history_fsize_limit", [](TSettings& s) { return s.History.FsizeLimit.Id(); }},
    {"broadcast_ip", [](TSettings& s) { return s.Network.BroadcastIp.Id(); }},
    {"udp_port", [](TSettings& s) { return s.Network.UdpPort.Id(); }},
    {"code_page", [](TSettings& s) { return s.Network.CodePage.Id(); }},
    {"ext_port", [](TSettings& s) { return s.Network.ExtPort.Id(); }},
    {"download_folder", [](TSettings& s) { return s.Transfers.DownloadFolder.Id(); }},
    {"language_file_name", [](TSettings& s) { return s.LanguageFileName.Id(); }},
};

// Works in two steps. The loop proves that each listed member leads to the key of the expected
// name and that no id occurs twice; the count after it then proves that no key was left out.
TEST(Settings, EachMemberIsBoundToItsOwnKeyAndEveryKeyIsBound) {
    TCodePageInUse codePage;
    TConfigStore store("/nonexistent/settings.reg", codePage);
    TSettings settings(store);
    std::set<int> bound;
    for (const TBindingRow& row : kBindings) {
        const TConfigId id = row.Bound(settings);
        // The id serves as the index into the store's values. If Window.X and Window.Y were
        // swapped, the ids would still be distinct and the count right, so only this comparison
        // would notice.
        EXPECT_EQ(store.Values()[id].Name, row.Key);
        // The second part of what insert returns is false when the id is already in the set, which
        // means two rows led to one key.
        EXPECT_TRUE(bound.insert(id).second) << row.Key << " bound twice";
    }
    // Distinct ids that each index the store can equal its size only if they cover it completely.
    EXPECT_EQ(bound.size(), store.Values().size());
}

// Writes through the typed members and reads back from the store by id, so a member that kept the
// value to itself would fail. The second half builds settings over keys of another kind.
TEST(Settings, WritesGoThroughTheStoreAndAWrongKindIsRefused) {
    TCodePageInUse codePage;
    TConfigStore store("/nonexistent/settings.reg", codePage);
    TSettings settings(store);
    settings.Network.UdpPort.Set(20555);
    // 300 characters are meant to exceed kMaxSettingLength, so that the size checked below can
    // come only from cutting.
    settings.Nick.UserName.Set(std::u16string(300, u'a'));
    settings.Desktop.NotifyEnabled.Set(false);
    EXPECT_EQ(store.GetInt(ciUdpPort), 20555);
    // Read through the member this time: it must show the cut text the store holds, not the longer
    // one passed to Set.
    EXPECT_EQ(settings.Nick.UserName().size(), kMaxSettingLength) << "cut as the store cuts";
    EXPECT_FALSE(store.GetBool(ciNotifyEnabled));

    // The kind is checked when the setting is constructed, so a wrong binding shows at once and
    // not at the first read or write. Here a text key is bound as an integer, and below an integer
    // key as a boolean.
    EXPECT_THROW((void)TIntSetting(store, ciUserName), std::logic_error);
    EXPECT_THROW((void)TBoolSetting(store, ciUdpPort), std::logic_error);
    // With 46 keys, 200 names none of them, and it must be refused with the same exception instead
    // of indexing past the values.
    EXPECT_THROW((void)TTextSetting(store, static_cast<TConfigId>(200)), std::logic_error);
}

} // namespace
} // namespace murmex
