#pragma once
// TChatTabs makes the one message editor serve both message pages: each page keeps its own unsent text,
// the send key is recognised by the send_key mode, and a page that got a message while hidden blinks its tab.
#include "platform/Timer.h"

#include <QIcon>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QTabWidget;

namespace murmex {

class TMessageEditor;

// The three settings the core reads each time it needs them, so a changed preference applies at once.
struct TChatTabsSettings {
    std::function<int()> SendKey;         // send_key: 0 Ctrl+Enter, 1 Enter, 2 Ctrl
    std::function<bool()> BlinkOnMessage; // blink_inactive_tab_on_msg
    std::function<int()> BlinkTabCount;   // blink_tab_count, seconds; 0 = until shown
};

class TChatTabs {
public:
    static constexpr int kConferencePage = 0;
    static constexpr int kPrivatePage = 1;
    static constexpr int kBlinkInterval = 500;

    TChatTabs(ITimerService& timers, TChatTabsSettings settings);
    ~TChatTabs();
    TChatTabs(const TChatTabs&) = delete;
    TChatTabs& operator=(const TChatTabs&) = delete;

    void SetPageControl(QTabWidget* pages) { FPageControl = pages; }
    void SetMsgEdit(TMessageEditor* editor) { FMsgEdit = editor; }
    // BlinkImages: picture 0 and picture 1 of a blinking tab.
    void SetBlinkImages(const QIcon& first, const QIcon& second) { FBlinkImages = {first, second}; }
    std::function<void()> OnConferenceSend;
    std::function<void()> OnPrivateSend;
    // Any other key in the editor, a modifier alone not counted (it may start the send key).
    std::function<void()> OnOtherKey;
    // A message arrived on a page out of view (whether or not its tab blinks); for assistive technology.
    std::function<void(int page)> OnHiddenPageMessage;

    // Hooks the page control and the editor, empties both kept texts and starts the blink timer.
    void Init();
    // Runs once for every change of the shown page (the page control reports program changes too).
    void TabChange();
    void EditorKeyDown(int& key, Qt::KeyboardModifiers shift);
    void BlinkTick();
    void NewConferenceMessage();
    void NewPrivateMessage();

    // -1: no picture, else the index into the blink images.
    int TabImage(int page) const { return FTabImage.at(static_cast<size_t>(page)); }
    bool Blinking(int page) const { return FTab.at(static_cast<size_t>(page)).Blink; }

    // Editor operations of the recipient convention: "nick: body".
    static void InsertRecipient(TMessageEditor& editor, const QString& nick);
    static void InsertQuotedNick(TMessageEditor& editor, const QString& nick);
    static void InsertAtCaret(TMessageEditor& editor, const QString& text);
    static void ReplaceSelection(TMessageEditor& editor, const QString& text);

private:
    struct TKeptText {
        QString Text;
        int SelStart = 0;
        int SelLength = 0;
        bool Blink = false;
        int BlinksLeft = 0; // 0 = no limit
    };
    void Swap(TKeptText& leaving, TKeptText& entering);
    void StartBlink(int page);
    void SetTabImage(int page, int image);

    ITimerService& FTimers;
    TChatTabsSettings FSettings;
    QTabWidget* FPageControl = nullptr;
    TMessageEditor* FMsgEdit = nullptr;
    std::array<QIcon, 2> FBlinkImages;
    std::array<TKeptText, 2> FTab;
    std::array<int, 2> FTabImage{-1, -1};
    std::unique_ptr<ITimer> FBlinkTimer;
};

} // namespace murmex
