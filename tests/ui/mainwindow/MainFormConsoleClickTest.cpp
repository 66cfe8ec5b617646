// A click on a nick in either console of the window addresses the message to that contact, as a click in
// the contact list does; anything else clicked there only moves the focus to the editor.
#include "ui/console/ConsoleTestSupport.h"
#include "ui/console/ConsoleWriter.h"
#include "ui/mainwindow/MainFormFixture.h"

#include <QTabWidget>
#include <QTextBlock>

namespace murmex {
namespace {

class MainFormConsoleClickTest : public MainFormFixture {
protected:
    MainFormConsoleClickTest() : MainFormFixture(true), Writer({}, [] { return std::time_t{0}; }) {
        Session.Engine().Contacts().Add("Ann", gnFemale);
        Form->resize(640, 480);
        ShowForm();
    }

    TConsoleWriter Writer;
};

TEST_F(MainFormConsoleClickTest, NickLinkFillsTheEditorAndFocusesIt) {
    struct TCase {
        const char* Name;
        int Line; // 0: "<Ann> see www.example.org", 1: "<Zed> hello" (Zed is no contact)
        int Column;
        Qt::KeyboardModifiers Modifiers;
        QString Editor;
    };
    const TCase cases[] = {
        {"contact", 0, 2, {}, "Ann: draft"},
        {"contact with shift", 0, 2, Qt::ShiftModifier, "draft\"Ann\""},
        {"no contact", 1, 2, {}, "draft"},
        {"address", 0, 14, {}, "draft"},
    };
    for (int page : {0, 1}) {
        auto* console = qobject_cast<TRichConsole*>(page == 0 ? Form->Console(TConsole::Conference)
                                                              : Form->Console(TConsole::Private));
        ASSERT_NE(console, nullptr);
        Form->Pages()->setCurrentIndex(page);
        console->clear();
        Writer.AddChatLine(*console, false, true, 0, "Ann", "", "see www.example.org", false, false);
        Writer.AddChatLine(*console, false, true, 0, "Zed", "", "hello", false, false);
        QApplication::processEvents();
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (page == 0 ? " in Conference" : " in Private"));
            Form->Editor()->SetEditText(QStringLiteral("draft"));
            Form->Editor()->SetSelStart(5);
            console->setFocus();
            ASSERT_FALSE(Form->Editor()->hasFocus());
            const int pos = console->document()->findBlockByNumber(c.Line).position() + c.Column;
            ASSERT_TRUE(test::IsLinkAt(*console, pos));
            QTest::mouseClick(console->viewport(), Qt::LeftButton, c.Modifiers,
                              test::CharCenter(*console, pos));
            EXPECT_EQ(Form->Editor()->EditText(), c.Editor);
            EXPECT_TRUE(Form->Editor()->hasFocus());
        }
    }
}

} // namespace
} // namespace murmex
