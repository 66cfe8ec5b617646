#pragma once
// A main window on the offscreen platform with the built-in English texts, a manual clock, a chat core and
// a session that is never started (its contact list and settings are the ones the window's commands use).
#include "lang/LangControl.h"
#include "platform/AnsiCodec.h"
#include "platform/ManualClock.h"
#include "session/ChatSession.h"
#include "support/TempDir.h"
#include "support/TestIoWatch.h"
#include "ui/NamedChild.h"
#include "ui/QtPrint.h"
#include "ui/console/RichConsole.h"
#include "ui/mainwindow/ChatTabs.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/EditCommands.h"
#include "ui/mainwindow/FontCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace murmex {

class MainFormFixture : public ::testing::Test {
protected:
    // richConsoles: the program's own consoles (nick links, URL detection) instead of plain text views.
    explicit MainFormFixture(bool richConsoles = false)
        : Lang("/nonexistent", AnsiCodecOf(1252)),
          Core(Clock, {[] { return 0; }, [] { return true; }, [] { return 3; }}),
          Session(Clock, IoWatch, Home.Path() + "/", Home.File("settings.reg")) {
        TMainFormParts parts;
        parts.Timers = &Clock;
        parts.ChatTabs = &Core;
        parts.Session = &Session;
        parts.LangText = [this](int number) { return QString::fromStdU16String(Lang.GetLangText(number)); };
        if (richConsoles)
            parts.MakeConsole = [](QWidget* parent) -> QTextEdit* { return new TRichConsole(parent); };
        Form = std::make_unique<TMainForm>(std::move(parts));
        Core.Init();
    }

    void ShowForm() {
        Form->show();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        QApplication::processEvents();
    }

    TManualClock Clock;
    TLangControl Lang;
    TChatTabs Core;
    test::TTempDir Home;
    test::TTestIoWatch IoWatch;
    TChatSession Session;
    std::unique_ptr<TMainForm> Form;
};

} // namespace murmex
