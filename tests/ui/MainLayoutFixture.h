/*
 * Builds a main form around a chat core, with both on the same manual clock, so tests decide when
 * timers run. The core is initialised only after the form exists, and the form stays hidden until
 * a test calls ShowForm.
 */
#pragma once
// A main window on the offscreen platform with the built-in English texts, a manual clock and a chat core.
#include "QtPrint.h"
#include "lang/Lang.h"
#include "platform/ManualClock.h"
#include "ui/main/ChCore.h"
#include "ui/main/ContactListView.h"
#include "ui/main/EditUtil.h"
#include "ui/main/Main.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace murmex {

class MainLayoutFixture : public ::testing::Test {
protected:
    MainLayoutFixture()
        : Lang("/nonexistent"), Core(Clock, {[] { return 0; }, [] { return true; }, [] { return 3; }}) {
        TMainFormParts parts;
        parts.Timers = &Clock;
        parts.ChatCore = &Core;
        parts.LangText = [this](int number) { return QString::fromStdU16String(Lang.GetLangText(number)); };
        Form = std::make_unique<TMainForm>(std::move(parts));
        Core.Init();
    }

    void ShowForm() {
        Form->show();
        Form->activateWindow();
        // A failed assertion leaves only this function; the calling test goes on unless it checks
        // for the failure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        QApplication::processEvents();
    }

    // The order matters: Form is declared last and so destroyed first, while the clock, texts and
    // core it points to still exist.
    TManualClock Clock;
    TLangControl Lang;
    TChatCore Core;
    std::unique_ptr<TMainForm> Form;
};

} // namespace murmex
