#pragma once
// The numbers of the user-interface texts, by name: the number is what a language file and DefaultTexts
// index. Names follow the English default texts (lang/DefaultTexts.cpp).

namespace murmex {

// The language file's own name and note.
inline constexpr int kTextLanguageName = 0;
inline constexpr int kTextLanguageNote = 1;

// Captions of the main window, its menus and the nick dialog.
inline constexpr int kTextTabConference = 2;
inline constexpr int kTextTabPrivate = 3;
inline constexpr int kTextNickPrompt = 4;
inline constexpr int kTextMenuFile = 5;
inline constexpr int kTextMenuEdit = 6;
inline constexpr int kTextMenuView = 7;
inline constexpr int kTextMenuOptions = 8;
inline constexpr int kTextMenuHelp = 9;
inline constexpr int kTextMenuLanguage = 10;
inline constexpr int kTextChangeUser = 11;
inline constexpr int kTextSaveSession = 12;
inline constexpr int kTextOpenHistory = 13;
inline constexpr int kTextAntiboss = 14;
inline constexpr int kTextExit = 15;
inline constexpr int kTextCut = 16;
inline constexpr int kTextCopy = 17;
inline constexpr int kTextPaste = 18;
inline constexpr int kTextSelectAll = 19;
inline constexpr int kTextClearEditor = 20;
inline constexpr int kTextClearCurrentPage = 21;
inline constexpr int kTextClearAll = 22;
inline constexpr int kTextUpdateContactList = 23;
inline constexpr int kTextIncreaseFontSize = 24;
inline constexpr int kTextDecreaseFontSize = 25;
inline constexpr int kTextShowNickInStatusBar = 26;
inline constexpr int kTextSortByGender = 27;
inline constexpr int kTextSortByNick = 28;
inline constexpr int kTextPreferences = 29;
inline constexpr int kTextHelpContents = 30;
inline constexpr int kTextOnTheWeb = 31;
inline constexpr int kTextCheckForUpdates = 32;
inline constexpr int kTextAbout = 33;
inline constexpr int kTextGenderPrompt = 34;
inline constexpr int kTextGenderUndefined = 35;
inline constexpr int kTextGenderMale = 36;
inline constexpr int kTextGenderFemale = 37;
inline constexpr int kTextMessageHistory = 38;
inline constexpr int kTextEnableHistory = 39;
inline constexpr int kTextHistoryFileName = 40;
inline constexpr int kTextDontAskAgain = 41;
inline constexpr int kTextNickDialogOk = 42;
inline constexpr int kTextNickDialogTitle = 43;

// The Preferences dialog.
inline constexpr int kTextPreferencesTitle = 44;
inline constexpr int kTextPageGeneral = 45;
inline constexpr int kTextPageView = 46;
inline constexpr int kTextPageNetwork = 47;
inline constexpr int kTextPageHistory = 48;
inline constexpr int kTextPageAntiboss = 49;
inline constexpr int kTextPageLanguage = 50;
inline constexpr int kTextSystemHotKey = 51;
inline constexpr int kTextSendMessageBy = 52;
inline constexpr int kTextDontShowRegistration = 53;
inline constexpr int kTextBlinkInactiveTab = 54;
inline constexpr int kTextBlinkSeconds = 55;
inline constexpr int kTextSnapToBorders = 56;
inline constexpr int kTextSnapThreshold = 57;
inline constexpr int kTextMoveInsideDesktop = 58;
inline constexpr int kTextBroadcastIp = 59;
inline constexpr int kTextUdpPort = 60;
inline constexpr int kTextDefaultIp = 61;
inline constexpr int kTextDefaultPort = 62;
inline constexpr int kTextRestartForUdpPort = 63;
inline constexpr int kTextHistorySizeLimit = 64;
inline constexpr int kTextEnableAntiboss = 65;
inline constexpr int kTextAntibossAction = 66;
inline constexpr int kTextAntibossHide = 67;
inline constexpr int kTextAntibossMinimize = 68;
inline constexpr int kTextAntibossClear = 69;
inline constexpr int kTextAntibossHotKey = 70;
inline constexpr int kTextPreferencesOk = 71;
inline constexpr int kTextPreferencesCancel = 72;

// The colour menu.
inline constexpr int kTextColorBlack = 73;
inline constexpr int kTextColorBlue = 74;
inline constexpr int kTextColorDarkGray = 75;
inline constexpr int kTextColorFuchsia = 76;
inline constexpr int kTextColorGreen = 77;
inline constexpr int kTextColorMaroon = 78;
inline constexpr int kTextColorNavy = 79;
inline constexpr int kTextColorOlive = 80;
inline constexpr int kTextColorPurple = 81;
inline constexpr int kTextColorRed = 82;
inline constexpr int kTextColorTeal = 83;
inline constexpr int kTextColorMore = 84;

// More main-window captions, the toolbar's and the status bar's hints.
inline constexpr int kTextMenuMessageColor = 85;
inline constexpr int kTextSelectFont = 86;
inline constexpr int kTextClearWindow = 87;
inline constexpr int kTextIgnore = 88;
inline constexpr int kTextHintDecreaseFontSize = 89;
inline constexpr int kTextHintIncreaseFontSize = 90;
inline constexpr int kTextHintMessageColor = 91;
inline constexpr int kTextHintSelectFont = 92;
inline constexpr int kTextHintPreferences = 93;
inline constexpr int kTextHintChatState = 94;
inline constexpr int kTextHintHotKey = 95;
inline constexpr int kTextHintLocalIp = 96;
inline constexpr int kTextHintHostName = 97;
inline constexpr int kTextHintNick = 98;

// Chat states, in the status bar.
inline constexpr int kTextStateReady = 99;
inline constexpr int kTextStateConnecting = 100;
inline constexpr int kTextStateRegistering = 101;
inline constexpr int kTextStateInterrogating = 102;

// Console lines and the history's session lines.
inline constexpr int kTextNewConference = 103;
inline constexpr int kTextNewPrivate = 104;
inline constexpr int kTextSessionStarted = 105;
inline constexpr int kTextWelcome = 106;
inline constexpr int kTextWelcomeSupport = 107;
inline constexpr int kTextCantCreateSocket = 108;
inline constexpr int kTextSendError = 109;
inline constexpr int kTextReceiveError = 110;
inline constexpr int kTextNetworkError = 111;
inline constexpr int kTextSelectRecipient = 112;
inline constexpr int kTextSessionFinished = 113;
inline constexpr int kTextCantCloseSocket = 114;
inline constexpr int kTextPrivateMark = 115;
inline constexpr int kTextNickUsed = 116;

// The history file name check; entering and leaving notices (one "%s": the nick).
inline constexpr int kTextIncorrectFileNameTitle = 117;
inline constexpr int kTextIncorrectHistoryFileName = 118;
inline constexpr int kTextPleaseReenter = 119;
inline constexpr int kTextEntering = 120;
inline constexpr int kTextLeaving = 121;

// The update check (128 and 130 hold one "%s": the server).
inline constexpr int kTextUpdateTitle = 122;
inline constexpr int kTextUpdateDownload = 123;
inline constexpr int kTextUpdateRetry = 124;
inline constexpr int kTextUpdateCancel = 125;
inline constexpr int kTextUpdateCurrentVersion = 126;
inline constexpr int kTextUpdateStarted = 127;
inline constexpr int kTextUpdateConnecting = 128;
inline constexpr int kTextUpdateGettingInformation = 129;
inline constexpr int kTextUpdateCantConnect = 130;
inline constexpr int kTextUpdateCheckConnection = 131;
inline constexpr int kTextUpdateNewVersion = 132;
inline constexpr int kTextUpdateLatest = 133;
inline constexpr int kTextUpdateCorrupted = 134;

// The about box, the session file and the history file choosers.
inline constexpr int kTextAboutTitle = 135;
inline constexpr int kTextSavingConference = 136;
inline constexpr int kTextSavingPrivate = 137;
inline constexpr int kTextRichText = 138;
inline constexpr int kTextSaveAllFiles = 139;
inline constexpr int kTextSelectHistoryFile = 140;
inline constexpr int kTextHistoryFiles = 141;
inline constexpr int kTextAllFiles = 142;
inline constexpr int kTextTextFiles = 143;

// Files the program could not use: the settings file and a language file.
inline constexpr int kTextSettingsKeptAside = 144;
inline constexpr int kTextSettingsKeptInPlace = 145;
inline constexpr int kTextSettingsReadOnly = 146;
inline constexpr int kTextSettingsNotWritten = 147;
inline constexpr int kTextLangFileTooLarge = 148;

// A repeated error line that stands for the ones held back since the last.
inline constexpr int kTextHeldBackCount = 149;

// The network self-test: the own entering announcement did not come back; the advice (with the port)
// stands on the address panel's tooltip.
inline constexpr int kTextSelfTestFailed = 150;
inline constexpr int kTextSelfTestAdvice = 151;
// A send that failed with "network unreachable", in plain words.
inline constexpr int kTextNetworkUnreachable = 152;
// The empty editor's placeholder, one per send_key value (0 Ctrl+Enter, 1 Enter, 2 Ctrl).
inline constexpr int kTextSendKeyCtrlEnter = 153;
inline constexpr int kTextSendKeyEnter = 154;
inline constexpr int kTextSendKeyCtrl = 155;
// What assistive technology is told about the main window, and Open History without a program for it.
inline constexpr int kTextA11yConferenceConsole = 156;
inline constexpr int kTextA11yPrivateConsole = 157;
inline constexpr int kTextA11yConsoleHint = 158;
inline constexpr int kTextA11yEditor = 159;
inline constexpr int kTextA11yEditorHint = 160;
inline constexpr int kTextA11yContacts = 161;
inline constexpr int kTextA11yContactsHint = 162;
inline constexpr int kTextA11yUnhideContacts = 163;
inline constexpr int kTextA11yUnhideContactsHint = 164;
inline constexpr int kTextA11yPages = 165;
inline constexpr int kTextA11yPagesHint = 166;
inline constexpr int kTextA11yToolBar = 167;
inline constexpr int kTextA11yToolBarHint = 168;
inline constexpr int kTextHistoryNoProgram = 169;
inline constexpr int kTextA11yNewMessage = 170;
// Desktop notifications: the View tab's setting, the summary of a private message, the click's label.
inline constexpr int kTextNotifyEnabled = 171;
inline constexpr int kTextNotifyPrivateFrom = 172;
inline constexpr int kTextNotifyOpen = 173;
// The tray icon's menu item that brings the window back, and the View tab's two tray settings.
inline constexpr int kTextTrayShow = 174;
inline constexpr int kTextTrayIconEnabled = 175;
inline constexpr int kTextMinimizeToTray = 176;

// The code page: a stored code_page that is no ANSI code page ("%s": the value), the Network tab's choice
// ("%s": the locale's page), its restart label (no longer shown: a choice applies at once; the number stays
// so that language files keep their numbering), and the hint before characters the page cannot carry are
// sent ("%s": the page).
inline constexpr int kTextCodePageBad = 177;
inline constexpr int kTextCodePage = 178;
inline constexpr int kTextCodePageAutomatic = 179;
inline constexpr int kTextCodePageRestart = 180;
inline constexpr int kTextCodePageLoss = 181;

// The hot key panel's tooltip, after its hint, where the desktop lets no program register a system hot key:
// what works instead.
inline constexpr int kTextHotKeyUnavailable = 182;

// A settings value whose type or size does not fit its setting ("%s": its name, type and size).
inline constexpr int kTextSettingsValueSkipped = 183;

// The single-instance guard could not trust its runtime folder or lock ("%s": that path): the lock went to
// the cache folder, or nowhere.
inline constexpr int kTextGuardFellBack = 184;
inline constexpr int kTextGuardOff = 185;

// The help window: its title, its button, and what it shows when its page cannot be read ("%s": the page's
// path).
inline constexpr int kTextHelpTitle = 186;
inline constexpr int kTextHelpClose = 187;
inline constexpr int kTextHelpPageUnreadable = 188;

// The update check's line after text 130 when the server answered with an error ("%s": the status and
// the server's reason).
inline constexpr int kTextUpdateServerStatus = 189;

// The port as it goes on the wire: beside the Network tab's udp_port ("%s": the wire port, after the
// setting's value) and in its restart note ("%s": the wire port the socket keeps until the restart).
inline constexpr int kTextWirePort = 190;
inline constexpr int kTextPortUntilRestart = 191;

// The names of the ANSI code pages in the Network tab's list, one text each in the order of kAnsiCodePages
// (874, 932, 936, 949, 950, 1250 ... 1258).
inline constexpr int kTextCodePageNameFirst = 192;
inline constexpr int kCodePageNameCount = 14;

// The first return of the window from the antiboss action in a run, in the Conference console: hidden, the
// hot key ("%s") brings it back; minimized instead, since no hot key is registered, without and with an
// icon in the tray.
inline constexpr int kTextAntibossBackByHotKey = 206;
inline constexpr int kTextAntibossMinimizedBackByStart = 207;
inline constexpr int kTextAntibossMinimizedBackByTray = 208;

// The extension port: the tooltip of a contact that is one of ours ("%s": the extension level it speaks),
// and the Network tab's line for the port ("%s": the port on the wire).
inline constexpr int kTextContactOurs = 209;
inline constexpr int kTextExtensionPort = 210;
// After text 181 in the hint before sending: how many contacts (not ours) would see "?" ("%s": "3 / 12").
inline constexpr int kTextLossWho = 211;
// The Network tab's field for the extension port, its check box for automatic (ext_port 0), and the restart
// note's line for the extension port the socket keeps ("%s": the port on the wire).
inline constexpr int kTextExtPortField = 212;
inline constexpr int kTextExtPortAutomatic = 213;
inline constexpr int kTextExtPortUntilRestart = 214;

// 215-229 and 245-249 hold their places (a "-") for texts of work under way elsewhere.

// Why a file transfer ended without its file, or why an offer was refused: one text for each
// TTransferFailure after None, in its order (230 NotOurs ... 244 SessionEnded).
inline constexpr int kTextTransferReasonFirst = 230;
inline constexpr int kTransferReasonCount = 15;

// Files between our peers, in the window (the reasons are 230-244): the Send File command and its file
// dialog's title ("%s": the contact), the hint when no contact is chosen, the lines in the Private console
// ("%s": the sender, the recipient; the file's name and size follow), the transfer rows' buttons and states
// ("%s": the path, the reason, the time left), the question before a file above 1 GiB ("%s": its size),
// and the Preferences field of the download folder with its button.
inline constexpr int kTextSendFile = 250;
inline constexpr int kTextSendFilesTo = 251;
inline constexpr int kTextSendFileNoContact = 252;
inline constexpr int kTextFileOfferFrom = 253;
inline constexpr int kTextFileOfferedTo = 254;
inline constexpr int kTextTransferAccept = 255;
inline constexpr int kTextTransferDecline = 256;
inline constexpr int kTextTransferCancel = 257;
inline constexpr int kTextTransferWaitingForAnswer = 258;
inline constexpr int kTextTransferQueued = 259;
inline constexpr int kTextTransfersClear = 260;
inline constexpr int kTextTransferDone = 261;
inline constexpr int kTextTransferDeclined = 262;
inline constexpr int kTextTransferCancelled = 263;
inline constexpr int kTextTransferExpired = 264;
inline constexpr int kTextTransferFailed = 265;
inline constexpr int kTextTransferTimeLeft = 266;
inline constexpr int kTextConfirmLargeFile = 267;
inline constexpr int kTextDownloadFolder = 268;
inline constexpr int kTextBrowse = 269;

// Once a run, in the Conference console, when the contact list is full ("%s": how many it holds).
inline constexpr int kTextContactListFull = 270;

} // namespace murmex
