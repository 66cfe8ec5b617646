// The main window's font commands on its real consoles: nick links keep their underline and the view stays
// where the user left it.
#include "lang/LangControl.h"
#include "platform/AnsiCodec.h"
#include "platform/ManualClock.h"
#include "ui/QtPrint.h"
#include "ui/console/ConsoleTestSupport.h"
#include "ui/console/ConsoleWriter.h"
#include "ui/mainwindow/ChatTabs.h"
#include "ui/mainwindow/FontCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace murmex {
namespace {

// Checks what a font change does to text already in a rich console: nick links stay underlined,
// coloured links, and a view scrolled back does not move. The constructor builds a window without
// a session, shows it and writes sixty lines from Ann, so each test starts with a nick link on the
// first line and a scroll bar with room to move. The tests change the font through the size
// actions and ApplyChosenFont, then read the document's formats or the scroll bar.
class MainConsoleFontTest : public ::testing::Test {
protected:
    MainConsoleFontTest()
        : Lang("/nonexistent", AnsiCodecOf(1252)),
          Core(Clock, {[] { return 0; }, [] { return true; }, [] { return 3; }}),
          Writer({}, [] { return std::time_t{0}; }) {
        TMainFormParts parts;
        parts.Timers = &Clock;
        parts.ChatTabs = &Core;
        parts.LangText = [this](int number) { return QString::fromStdU16String(Lang.GetLangText(number)); };
        parts.MakeConsole = [](QWidget* parent) -> QTextEdit* { return new TRichConsole(parent); };
        Form = std::make_unique<TMainForm>(std::move(parts));
        Core.Init();
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        for (int i = 0; i < 60; ++i)
            Writer.AddChatLine(General(), true, true, 0x0000FF, "Ann", "", QStringLiteral("line %1").arg(i),
                               false, false);
        QApplication::processEvents();
    }

    TRichConsole& General() { return *static_cast<TRichConsole*>(Form->Console(TConsole::Conference)); }
    // Skips the time stamp and the "<", which lands on the first letter of the first line's nick.
    int NickPos() const { return static_cast<int>(Writer.TimeStamp().size()) + 1; }
    bool UnderlinedAt(int pos) {
        QTextCursor cursor(General().document());
        // charFormat looks at the character before the cursor, hence one further than pos.
        cursor.setPosition(pos + 1);
        return cursor.charFormat().font().underline();
    }

    // The window keeps pointers to the clock and the core, so Form is declared last and destroyed
    // first.
    TManualClock Clock;
    TLangControl Lang;
    TChatTabs Core;
    TConsoleWriter Writer;
    std::unique_ptr<TMainForm> Form;
};

TEST_F(MainConsoleFontTest, NickLinksStayUnderlinedThroughEveryFontCommand) {
    ASSERT_TRUE(test::IsLinkAt(General(), NickPos()));
    ASSERT_TRUE(UnderlinedAt(NickPos()));
    QFont plain(QStringLiteral("DejaVu Sans Mono"), 11);
    // Turned off explicitly, so a font laid over the whole text would wipe out the links'
    // underline.
    plain.setUnderline(false);
    Form->FontCommands().ApplyChosenFont(plain);
    EXPECT_TRUE(UnderlinedAt(NickPos())) << "after the font dialog";
    EXPECT_FALSE(UnderlinedAt(NickPos() + 5)) << "the text after the nick";
    Form->Action(u"miFontSizePlus")->trigger();
    Form->Action(u"miFontSizeMinus")->trigger();
    EXPECT_TRUE(UnderlinedAt(NickPos())) << "after the size commands";
    EXPECT_TRUE(test::IsLinkAt(General(), NickPos()));
    EXPECT_EQ(test::ColorAt(General(), NickPos()), 0x0000FFu);
}

TEST_F(MainConsoleFontTest, AConsoleScrolledBackKeepsItsViewThroughASizeChange) {
    QScrollBar* bar = General().verticalScrollBar();
    // With room beyond 20, the value 10 is at neither end of the range.
    ASSERT_GT(bar->maximum(), 20);
    bar->setValue(10);
    Form->Action(u"miFontSizePlus")->trigger();
    EXPECT_EQ(bar->value(), 10);
    QFont font = Form->Editor()->font();
    font.setPointSize(font.pointSize() + 2);
    Form->FontCommands().ApplyChosenFont(font);
    EXPECT_EQ(bar->value(), 10);
}

} // namespace
} // namespace murmex
