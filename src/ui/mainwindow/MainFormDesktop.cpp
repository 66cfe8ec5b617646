// The main window's side of the desktop: what it reports to the desktop integration, the page it raises
// for it, and the antiboss command's key and the hot key's panel, which are the window's own.
#include "ui/mainwindow/MainForm.h"

#include "lang/TextIds.h"
#include "persist/Settings.h"
#include "platform/ShortcutValue.h"
#include "session/ChatSession.h"
#include "ui/console/ConsoleWriter.h"
#include "ui/console/RichConsole.h"
#include "ui/mainwindow/ChatTabs.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QTabWidget>

namespace murmex {

namespace {

// antiboss_hotkey: 0 Esc, 1 F12, 2 Pause.
constexpr Qt::Key kAntibossKeys[] = {Qt::Key_Escape, Qt::Key_F12, Qt::Key_Pause};

} // namespace

void TMainForm::ConnectDesktop() {
    connect(Action(u"miAntiboss"), &QAction::triggered, this, &TMainForm::AntibossRequested);
}

void TMainForm::NoteDesktopChange(QEvent* event) {
    if (event->type() == QEvent::ActivationChange)
        emit ActivationChanged(isActiveWindow());
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        emit Minimized();
}

void TMainForm::RaisePage(TConsole console) {
    FUi.PageCtrlMessages->setCurrentIndex(console == TConsole::Private ? TChatTabs::kPrivatePage
                                                                       : TChatTabs::kConferencePage);
    FocusEditor();
}

void TMainForm::ShowConferenceNote(const QString& text) {
    if (!HasChat())
        return;
    if (auto* conference = qobject_cast<TRichConsole*>(FUi.edGeneral))
        FParts.Writer->AddNoticeLine(*conference, true, AutoScroll(), text);
}

void TMainForm::SetHotKeyAvailable(bool available) {
    FHotKeyAvailable = available;
    ShowHotKeyHint();
}

void TMainForm::ShowHotKeyHint() {
    QString hint = Text(kTextHintChatState + spHotKey);
    if (!FHotKeyAvailable)
        hint += u'\n' + Text(kTextHotKeyUnavailable);
    FUi.StatusPanels[spHotKey]->setToolTip(hint);
}

void TMainForm::ApplyDesktopSettings() {
    const TDesktopSettings& desktop = FParts.Session->Settings().Desktop;
    // Shown also where nothing could be grabbed (Wayland, offscreen, a key held by another program).
    SetStatusText(spHotKey, QString::fromStdString(TShortcutValue(desktop.HotKey()).Text()));
    Action(u"miAntiboss")->setEnabled(desktop.AntibossEnabled());
    if (!desktop.AntibossHotkeyEnabled()) {
        Action(u"miAntiboss")->setShortcut(QKeySequence());
    } else {
        const int key = desktop.AntibossHotkey();
        if (key >= 0 && key < static_cast<int>(std::size(kAntibossKeys)))
            Action(u"miAntiboss")->setShortcut(QKeySequence(kAntibossKeys[key]));
    }
}

} // namespace murmex
