#pragma once
// The settings as typed groups, one a part of the program; every key is bound here, once. The groups read
// and write the store, which keeps the values for the run and puts them on disk.
#include "persist/Setting.h"

namespace murmex {

// Where the window stands and how its pages behave.
struct TWindowSettings {
    explicit TWindowSettings(TConfigStore& store);
    TIntSetting X, Y, Width, Height;
    TBoolSetting Maximized;
    TIntSetting ActivePage;
    TIntSetting MsgEditorHeight;
    TBoolSetting ContactListHidden;
    TIntSetting ContactListWidth;
    TIntSetting SendKey; // 0 Ctrl+Enter, 1 Enter, 2 Shift+Enter
    TBoolSetting BlinkInactiveTabOnMsg;
    TIntSetting BlinkTabCount;
};

// The window's manners on the desktop: snapping, the system hot key, the antiboss command, notifications
// and the tray.
struct TDesktopSettings {
    explicit TDesktopSettings(TConfigStore& store);
    TBoolSetting SnapEnabled;
    TIntSetting SnapThreshold;
    TBoolSetting MoveInsideDesktop;
    TIntSetting HotKey;
    TBoolSetting AntibossEnabled;
    TIntSetting AntibossAction;
    TBoolSetting AntibossHotkeyEnabled;
    TIntSetting AntibossHotkey;
    TBoolSetting NotifyEnabled;
    TBoolSetting TrayIconEnabled;
    TBoolSetting MinimizeToTray;
};

// The editor's font and colour, as a Windows font describes them.
struct TFontSettings {
    explicit TFontSettings(TConfigStore& store);
    TIntSetting MsgColor; // 0x00BBGGRR
    TTextSetting Name;    // "0": none stored yet
    TIntSetting Pitch;    // 0 default, 1 variable, 2 fixed
    TIntSetting Size;
    TIntSetting Charset;
    TBoolSetting Bold, Italic, Underline;
};

// Who the user is in the chat, and whether the nick dialog asks again.
struct TNickSettings {
    explicit TNickSettings(TConfigStore& store);
    TBoolSetting FirstRun;
    TTextSetting UserName;
    TIntSetting UserGender; // 0 male, 1 female, 2 undefined
    TBoolSetting SaveSettings;
    TBoolSetting ShowNicAtStatusbar;
};

struct THistorySettings {
    explicit THistorySettings(TConfigStore& store);
    TBoolSetting Enabled;
    TTextSetting FileName;
    TBoolSetting Limited;
    TIntSetting FsizeLimit; // KB
};

struct TNetworkSettings {
    explicit TNetworkSettings(TConfigStore& store);
    TTextSetting BroadcastIp;
    TIntSetting UdpPort;
    TIntSetting CodePage; // 0: from the locale
    TIntSetting ExtPort;  // as on the wire, unconverted; 0 (or no port): the chat's wire port + 1
};

// Files from our peers.
struct TTransferSettings {
    explicit TTransferSettings(TConfigStore& store);
    TTextSetting DownloadFolder; // empty: the user's XDG download folder (else ~/Downloads)
};

class TSettings {
public:
    explicit TSettings(TConfigStore& store);
    TSettings(const TSettings&) = delete;
    TSettings& operator=(const TSettings&) = delete;

    TConfigStore& Store() { return FStore; }
    const TConfigStore& Store() const { return FStore; }

private:
    TConfigStore& FStore;

public:
    TWindowSettings Window;
    TDesktopSettings Desktop;
    TFontSettings Fonts;
    TNickSettings Nick;
    THistorySettings History;
    TNetworkSettings Network;
    TTransferSettings Transfers;
    TTextSetting LanguageFileName; // the loaded language file's name; empty: the built-in texts
};

} // namespace murmex
