/*
 * Binds ids of the store to typed members, group by group, with one TSettings passing the same
 * store to all its groups. Binding checks the id and its kind against store.Values(), so the store
 * must have its table of values before a TSettings is built, and a mismatch leaves the constructor
 * as std::logic_error. The members keep a reference and no value of their own: reads and writes go
 * to the store at the time of the call, so it must outlive these objects.
 */
#include "persist/Settings.h"

namespace murmex {

TWindowSettings::TWindowSettings(TConfigStore& store)
    : X(store, ciWindowX), Y(store, ciWindowY), Width(store, ciWindowWidth), Height(store, ciWindowHeight),
      Maximized(store, ciWindowMaximized), ActivePage(store, ciActivePage),
      MsgEditorHeight(store, ciMsgEditorHeight), ContactListHidden(store, ciContactListHidden),
      ContactListWidth(store, ciContactListWidth), SendKey(store, ciSendKey),
      BlinkInactiveTabOnMsg(store, ciBlinkInactiveTabOnMsg), BlinkTabCount(store, ciBlinkTabCount) {}

TDesktopSettings::TDesktopSettings(TConfigStore& store)
    : SnapEnabled(store, ciSnapEnabled), SnapThreshold(store, ciSnapThreshold),
      MoveInsideDesktop(store, ciMoveInsideDesktop), HotKey(store, ciHotKey),
      AntibossEnabled(store, ciAntibossEnabled), AntibossAction(store, ciAntibossAction),
      AntibossHotkeyEnabled(store, ciAntibossHotkeyEnabled), AntibossHotkey(store, ciAntibossHotkey),
      NotifyEnabled(store, ciNotifyEnabled), TrayIconEnabled(store, ciTrayIconEnabled),
      MinimizeToTray(store, ciMinimizeToTray) {}

TFontSettings::TFontSettings(TConfigStore& store)
    : MsgColor(store, ciMsgColor), Name(store, ciFontName), Pitch(store, ciFontPitch),
      Size(store, ciFontSize), Charset(store, ciFontCharset), Bold(store, ciFontIsBold),
      Italic(store, ciFontIsItalic), Underline(store, ciFontIsUnderline) {}

TNickSettings::TNickSettings(TConfigStore& store)
    : FirstRun(store, ciFirstRun), UserName(store, ciUserName), UserGender(store, ciUserGender),
      SaveSettings(store, ciSaveSettings), ShowNicAtStatusbar(store, ciShowNicAtStatusbar) {}

THistorySettings::THistorySettings(TConfigStore& store)
    : Enabled(store, ciHistoryEnabled), FileName(store, ciHistoryFileName), Limited(store, ciHistoryLimited),
      FsizeLimit(store, ciHistoryFsizeLimit) {}

TNetworkSettings::TNetworkSettings(TConfigStore& store)
    : BroadcastIp(store, ciBroadcastIp), UdpPort(store, ciUdpPort), CodePage(store, ciCodePage),
      ExtPort(store, ciExtPort) {}

TTransferSettings::TTransferSettings(TConfigStore& store) : DownloadFolder(store, ciDownloadFolder) {}

// Members are initialised in the order the class declares them, FStore first and LanguageFileName
// last, whatever order stands here. The groups take the parameter rather than FStore, so they do
// not depend on that order.
TSettings::TSettings(TConfigStore& store)
    : FStore(store), Window(store), Desktop(store), Fonts(store), Nick(store), History(store), Network(store),
      Transfers(store), LanguageFileName(store, ciLanguageFileName) {}

} // namespace murmex
