#pragma once
// A main window on the offscreen platform with the built-in English texts, a manual clock and a chat core.
#include "lang/LangControl.h"
#include "platform/AnsiCodec.h"
#include "platform/ManualClock.h"
#include "ui/QtPrint.h"
#include "ui/console/RichConsole.h"
#include "ui/mainwindow/ChatTabs.h"
#include "ui/mainwindow/ContactListView.h"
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
          Core(Clock, {[] { return 0; }, [] { return true; }, [] { return 3; }}) {
        TMainFormParts parts;
        parts.Timers = &Clock;
        parts.ChatTabs = &Core;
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
    std::unique_ptr<TMainForm> Form;
};

} // namespace murmex
