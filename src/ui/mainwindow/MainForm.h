#pragma once
// TMainForm: the main window. Two message consoles on a page control, the message editor with its toolbar
// under them, the contact list on the right and a five-panel status bar; the menus are TMainMenus', the edit
// and font commands TEditCommands' and TFontCommands'. It is handed the shared objects through its
// constructor, binds them to its controls, lays the controls out, places itself and relabels.
#include <QMainWindow>

#include "net/ChatHooks.h"
#include "transfer/IFileTransfers.h"

#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace murmex {

class ITimer;
class ITimerService;
class TAnsiCodec;
class TChatTabs;
class TCodePageMarker;
class TChatEngine;
class TChatSession;
class TConsoleWriter;
class TContactListView;
class TEditCommands;
class TFontCommands;
class TMainMenus;
class TMenuDisabledImages;
class TMenuPainter;
class TMessageEditor;
class TTransferCommands;
struct TPlacementParts;
struct TProcessValues;

// Everything the window is given rather than owns.
struct TMainFormParts {
    ITimerService* Timers = nullptr; // backs PrivateHintTimer
    TChatTabs* ChatTabs = nullptr;
    // The user-interface text of a number.
    std::function<QString(int)> LangText;
    // Makes one console (edGeneral or edPrivate); a plain read-only text view when unset.
    std::function<QTextEdit*(QWidget* parent)> MakeConsole;
    // The program's one menu painter; every menu of the window is handed to it. The desktop's style
    // draws them when unset. It must outlive the window.
    TMenuPainter* MenuPainter = nullptr;

    // The program's shared objects. With all of them given, the window runs the chat's start-up and
    // shut-down through the session; without them it is its body alone (layout and commands). All must
    // outlive the window.
    TProcessValues* Globals = nullptr;
    TChatSession* Session = nullptr;
    TConsoleWriter* Writer = nullptr;
    // The wall clock of the session stamp; std::time when unset.
    std::function<std::time_t()> Now;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kTabWidth = 125;
    static constexpr int kSplitterMinSize = 30;
    static constexpr int kCollapsedWidth = 12;
    static constexpr int kMsgMaxLength = 4096;
    static constexpr int kPrivateHintMs = 1500;
    enum TStatusPanel { spChatState, spHotKey, spLocalIP, spHostName, spNick, spCount };

    explicit TMainForm(TMainFormParts parts, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The controls the program's script input and the tests reach; the rest are found by their object
    // names.
    QTextEdit* Console(TConsole which) const;
    TMessageEditor* Editor() const;
    TContactListView* ContactView() const;
    QTabWidget* Pages() const;
    // The window's commands and menus by their names ("miCut", "mipIgnore", "miFile", "PopupMenuClients");
    // nullptr for a name that is none of them.
    QAction* Action(QStringView name) const;
    QMenu* Menu(QStringView name) const;
    // The objects the edit and font commands run on.
    TEditCommands& EditCommands() const { return *FEditCommands; }
    TFontCommands& FontCommands() const { return *FFontCommands; }
    // Sending files to our peers: the commands, the drops and the transfers panel.
    TTransferCommands& Transfers() const { return *FTransfers; }

    // Puts the texts of the current language on every caption and hint of the window.
    void ApplyCaptions();

    // Layout.
    void DoAdjustLayout();
    void UpdateEditorMinHeight();
    int EditorAreaHeight() const;
    void SetEditorAreaHeight(int height);
    int ClientsPanelWidth() const;
    void SetClientsPanelWidth(int width);
    // One report of SplitterH having moved (while dragged, and once more when the drag ends).
    void SplitterHMoved();
    bool ContactListCollapsed() const;

    // The contact the contact popup was last opened for (empty: none known).
    QString PopupContact() const { return FPopupContact; }
    // The missing-recipient hint over the editor; PrivateHintTimer hides it.
    void ShowPrivateHint(const QString& text);
    bool PrivateHintVisible() const;
    bool CodePageHintVisible() const;
    TCodePageMarker* CodePageMarker() const { return FCodePageMarker; }
    // Hands the Language submenu to the menu painter again; run after every rebuild of its items.
    void AttachLanguageMenu();
    // The grey forms of the menu pictures, for disabled items.
    TMenuDisabledImages& MenuDisabledImages();

    void SetStatusText(int panel, const QString& text);
    // Where the desktop lets no program register a system hot key (Wayland), the hot key's panel says so
    // in its tooltip, and what works instead.
    void SetHotKeyAvailable(bool available);
    QString StatusText(int panel) const;

    // --- Start-up and shut-down (only with the shared objects given) ---
    bool HasChat() const;
    TChatState ChatState() const;
    void SetChatState(TChatState state);
    // The text of the current state into status panel 0.
    void ShowChatState();
    // Applies the stored settings (the session's, then the window's); run after the Preferences dialog's OK.
    void ApplySettings();
    // While the session starts, once its socket is read: the window to the front, its stored layout, the
    // local address and host name.
    void ShowConnection();
    // Once the registration is under way: the welcome (a first run), then the session notices.
    void ShowSessionStart(bool welcome);
    // The history log wrote its first line in this run: Open History follows the file's existence.
    void OnHistoryFileCreated();
    // The consoles' scroll notification: dragging the scroll box holds the consoles where they are.
    void OnConsoleVScroll(int scrollCode);
    bool AutoScroll() const;
    // The desktop brought the window back for a message of that console: its page in front, the editor
    // focused.
    void RaisePage(TConsole console);
    // The focus to the message editor (where the desktop's way back leaves the user).
    void FocusEditor();
    // A notice of the desktop's in the Conference console, with the time.
    void ShowConferenceNote(const QString& text);
    void SavePlacement();
    void RestorePlacement();
    void RestoreLayout();
    // The session has ended (the window closed, or the program ended it).
    bool ChatClosed() const;

signals:
    // The window is up (its first showing or activation) and the session has not started yet.
    void StartRequested();
    // The window closes: the chat ends now, while the window still shows the layout that is stored.
    void Closing();
    // A language was chosen in the Language submenu and loaded: its texts go on every window.
    void LanguageChosen();

    // What the desktop integration learns of the window.
    // The window became the active one, or stopped being it.
    void ActivationChanged(bool active);
    // The window was minimized, by its title bar's button or otherwise.
    void Minimized();
    // A message was put on its page.
    void MessageShown(const TChatLine& line);
    // A message wants the user's attention.
    void AttentionWanted();
    // The nick was registered: the title carries it.
    void NickShown();
    // The antiboss command (its menu item or key).
    void AntibossRequested();
    // A contact offers us a file: what its desktop notification says; and the offer's end (answered,
    // cancelled, expired), when that notification goes.
    void FileOfferArrived(TTransferId id, const QString& summary, const QString& text);
    void FileOfferSettled(TTransferId id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The window's controls, by the names the rest of the program knows them by (their object names).
    struct TControls {
        QWidget* PanelMessages = nullptr;
        QTabWidget* PageCtrlMessages = nullptr;
        QWidget* tsGeneral = nullptr;
        QWidget* tsPrivate = nullptr;
        QTextEdit* edGeneral = nullptr;
        QTextEdit* edPrivate = nullptr;
        QSplitter* SplitterV = nullptr;
        QFrame* TabCtrlMsgEdit = nullptr;
        QWidget* CoolBarMain = nullptr;
        QToolBar* ToolBarMain = nullptr;
        QToolButton* btFontSizeMinus = nullptr;
        QToolButton* btFontSizePlus = nullptr;
        QToolButton* btColor = nullptr;
        QToolButton* btFont = nullptr;
        QToolButton* btPreferences = nullptr;
        TMessageEditor* edMsg = nullptr;
        QSplitter* SplitterH = nullptr;
        QWidget* PanelClients = nullptr;
        TContactListView* lvClients = nullptr;
        QToolButton* sbUnhideCL = nullptr;
        std::array<QLabel*, spCount> StatusPanels{};
    };

    void BuildControls();
    void BuildToolBar();
    // The desktop's palette changed: the controls with a style sheet take it too.
    void FollowPalette();
    void SetUpKeyboard();
    void ApplyAccessibleTexts();
    void AnnounceMessage(int page);
    void ConnectCommands();
    void CollapseContactList();
    void sbUnhideCLClick();
    void ShowEditorsPopup(const QPoint& globalPos);
    QString Text(int number) const;
    // The nick in use; empty without the session.
    QString UserNick() const;

    // The window's own commands.
    // F6: the focus to the next pane of the window (console, editor, contact list), round.
    void FocusNextPane();
    // A link clicked in either console (ConsoleURLClick): a contact's nick goes into the editor.
    void ConsoleLinkClicked(const QString& linkText, const QString& url, Qt::MouseButton button,
                            Qt::KeyboardModifiers modifiers);
    // Whether nick is a known contact and, if so, whether it is ignored.
    bool FindContact(const QString& nick, bool& ignored) const;
    void miNewUserClick();
    // Saves the console of the shown page through the save dialog.
    void miSaveSessionClick();
    void miOpenHistoryClick();
    void miUpdateClientsClick();
    void miShowNicClick();
    void ShowNicInStatusBar();
    void miSortByGenderClick();
    void miSortByNicClick();
    void PopupMenuClientsPopup();
    void mipIgnoreClick();
    void mipSendFileClick();
    void PrivateHintTimerTimer();
    // Before a send: true when the editor's text fits the code page, when nobody would see "?" (a private
    // message to one of ours, a conference of ours only), or when the hint about the characters it cannot
    // carry is up for this same text (the send key pressed again); otherwise shows that hint, with how many
    // contacts would see "?" where some are ours.
    bool CodePageLossConfirmed(bool isPrivate);
    void CancelCodePageHint();
    // The Language submenu, rebuilt each time it opens: the built-in language, then one radio item per
    // language file (its path in the item's data), the current language checked.
    void miLanguageClick();
    // A choice in that submenu. The checked item and a file that can no longer be loaded change nothing;
    // otherwise the window emits LanguageChosen.
    void OnLanguageSelect(QAction* item);

    // The session's codec; without a session, the locale's, as a session's before it has read its settings.
    const TAnsiCodec& Codec() const;
    void CreateChat();
    void BindEngineHooks();
    void UnbindChat();
    void RequestStart();
    void StoreWindowSettings();
    // The controls the stored placement and layout are taken from and given to.
    TPlacementParts PlacementParts();
    void ApplyWindowSettings();
    // After the session chose another code page: what the window converted, measured or asked under the old
    // one (the editor's marks, the code-page hint, the contact captions, the host name, the font's character
    // set) follows the new one.
    void FollowCodePage();
    // The host name in its panel, decoded in the code page in use.
    void ShowHostName();
    // The address and host name panels, read again from the transport (after a change of network too).
    void ShowLocalAddress();
    // The empty editor's placeholder names the send key in force.
    void ShowSendKeyHint();
    // The address panel's tooltip carries the self-test's advice while the test stands failed.
    void ShowSelfTestAdvice();
    // The antiboss command is carried out by the desktop integration.
    void ConnectDesktop();
    // Activation and minimizing, as the desktop integration learns them.
    void NoteDesktopChange(QEvent* event);
    // The window's part of the desktop settings: the antiboss command's key, the hot key's panel.
    void ApplyDesktopSettings();
    void ShowHotKeyHint();
    void ShowSettingsProblem(const std::u16string& line);

    TMainFormParts FParts;
    TControls FUi;
    // Made before the commands that enable their items, and gone after them.
    std::unique_ptr<TMainMenus> FMenus;
    // Ended with the window's own members, before Qt destroys the controls they follow: the focus leaves
    // those as they go.
    std::unique_ptr<TEditCommands> FEditCommands;
    std::unique_ptr<TFontCommands> FFontCommands;
    TTransferCommands* FTransfers = nullptr; // a child of the window
    QString FSaveFolder;
    QString FPopupContact;
    bool FSkipNextSplitterMove = false;
    bool FFrameFitPending = true; // the first showing waits for the window manager's frame
    QLabel* FPrivateHint = nullptr;
    std::unique_ptr<ITimer> FPrivateHintTimer;
    TCodePageMarker* FCodePageMarker = nullptr; // a child of the editor's document
    QLabel* FCodePageHint = nullptr;
    QString FCodePageHintText; // the text the hint was shown for
    // The item the last rebuild checked: by the time a click is reported Qt has checked the clicked one.
    QAction* FCheckedLanguage = nullptr;
    bool FHotKeyAvailable = true;
};

} // namespace murmex
