/*
 * Keeps one compact text row per setting and cuts the kind, key and default back out of it on
 * demand. The parsers share no state and take the whole definition, in any order. The three
 * default readers ignore the kind letter, so a caller has to pick the one that matches KindOf. A
 * malformed definition raises no error but yields a fallback value.
 */
#include "persist/DefaultSettings.h"

#include "platform/AnsiCodec.h"

#include <charconv>

namespace murmex {

// Rows stay in id order. A row too many does not compile, but one too few leaves a null Definition
// at the end.
const std::array<TDefaultSetting, kConfigCount> DefaultSettings = {{
    {0, "I/window_x/0"},
    {1, "I/window_y/0"},
    {2, "I/window_width/580"},
    {3, "I/window_height/470"},
    {4, "B/window_maximized/0"},
    {5, "B/snap_enabled/1"},
    {6, "I/snap_threshold/5"},
    {7, "B/move_inside_desktop/0"},
    {8, "I/contact_list_width/120"},
    {9, "B/contact_list_hidden/0"},
    {10, "I/msg_editor_height/120"},
    {11, "I/active_page/0"},
    {12, "B/first_run/1"},
    {13, "S/user_name/Quib"},
    {14, "I/user_gender/0"},
    {15, "B/save_settings/1"},
    {16, "B/history_enabled/1"},
    {17, "S/history_file_name/"},
    {18, "B/history_limited/1"},
    {19, "I/history_fsize_limit/500"},
    {20, "B/blink_inactive_tab_on_msg/1"},
    {21, "I/blink_tab_count/0"},
    {22, "I/hot_key/24666"},
    {23, "I/send_key/0"},
    {24, "B/show_nic_at_statusbar/1"},
    {25, "I/msg_color/0"},
    {26, "S/font_name/0"},
    {27, "I/font_pitch/0"},
    {28, "I/font_size/0"},
    {29, "I/font_charset/0"},
    {30, "B/font_is_bold/0"},
    {31, "B/font_is_italic/0"},
    {32, "B/font_is_underline/0"},
    {33, "S/language_file_name/"},
    {34, "S/broadcast_ip/255.255.255.255"},
    {35, "I/udp_port/9567"},
    {36, "B/antiboss_enabled/1"},
    {37, "I/antiboss_action/0"},
    {38, "B/antiboss_hotkey_enabled/1"},
    {39, "I/antiboss_hotkey/0"},
    {40, "B/notify_enabled/1"},
    {41, "B/tray_icon_enabled/0"},
    {42, "B/minimize_to_tray/0"},
    {43, "I/code_page/0"},
    {44, "I/ext_port/0"},
    {45, "S/download_folder/"},
}};

namespace {

// The first "/" at or after the third character ends the key; the default follows it.
constexpr std::size_t kKeyStart = 2;

std::string_view DefaultPart(std::string_view definition) {
    if (definition.size() <= kKeyStart)
        return {};
    std::size_t slash = definition.find('/', kKeyStart);
    // For "I/udp_port/9567" the slash is at 10, giving "9567"; later slashes stay in the default.
    // The view points into the definition's own characters.
    return slash == std::string_view::npos ? std::string_view() : definition.substr(slash + 1);
}

} // namespace

TConfigKind KindOf(std::string_view definition) {
    if (definition.starts_with('B'))
        return ckBoolean;
    if (definition.starts_with('I'))
        return ckInteger;
    return ckString;
}

std::string NameOf(std::string_view definition) {
    if (definition.size() <= kKeyStart)
        return {};
    std::string_view rest = definition.substr(kKeyStart);
    // Without a second slash, find gives npos and the whole rest is the key.
    return std::string(rest.substr(0, rest.find('/')));
}

std::int32_t DefaultIntOf(std::string_view definition) {
    std::string_view text = DefaultPart(definition);
    // from_chars accepts a minus sign but no plus.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters or a value beyond 32 bits also give 0: "12x" is not read as 12.
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : 0;
}

bool DefaultBoolOf(std::string_view definition) {
    // An empty or missing default therefore reads as true.
    return !DefaultPart(definition).starts_with('0');
}

std::u16string DefaultStrOf(std::string_view definition, const TAnsiCodec& codec) {
    return codec.Decode(DefaultPart(definition));
}

} // namespace murmex
