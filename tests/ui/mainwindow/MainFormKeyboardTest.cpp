// The main window without a mouse: Tab and F6 through the panes, the contact list's keys.
#include "ui/mainwindow/MainFormFixture.h"

#include <QMenu>
#include <QTabWidget>
#include <QTextEdit>

namespace murmex {
namespace {

class MainFormKeyboardTest : public MainFormFixture {
protected:
    void SetUp() override {
        for (const char* nick : {"Ann", "Bob", "Carol"})
            Form->ContactView()->AddRow(QString::fromLatin1(nick), 2);
        ShowForm();
    }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    void Press(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(Focused(), static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }
    QString NameOf(QWidget* widget) const { return widget ? widget->objectName() : QStringLiteral("none"); }
};

TEST_F(MainFormKeyboardTest, TabAndF6ReachEveryPane) {
    struct TStep {
        const char* From;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        const char* To;
    };
    const TStep steps[] = {
        {"lvClients", Qt::Key_Tab, {}, "edGeneral"},
        {"edGeneral", Qt::Key_Tab, {}, "edMsg"},
        {"edGeneral", Qt::Key_Backtab, Qt::ShiftModifier, "lvClients"},
        {"lvClients", Qt::Key_Backtab, Qt::ShiftModifier, "edMsg"},
        {"edMsg", Qt::Key_F6, {}, "lvClients"},
        {"lvClients", Qt::Key_F6, {}, "edGeneral"},
        {"edGeneral", Qt::Key_F6, {}, "edMsg"},
    };
    for (const TStep& step : steps) {
        Form->findChild<QWidget*>(QLatin1String(step.From))->setFocus(Qt::OtherFocusReason);
        Press(step.Key, step.Modifiers);
        EXPECT_EQ(NameOf(Focused()), QLatin1String(step.To)) << step.From << " key " << step.Key;
    }
}

TEST_F(MainFormKeyboardTest, TheEditorKeepsTabAndCtrlTabSwitchesPages) {
    Form->Editor()->setFocus(Qt::OtherFocusReason);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), Form->Editor());
    EXPECT_EQ(Form->Editor()->toPlainText(), QStringLiteral("\t"));
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Form->Pages()->currentIndex(), 1);
    EXPECT_EQ(Focused(), Form->Editor());
    // On the private page F6 goes round through the private console.
    Press(Qt::Key_F6);
    Press(Qt::Key_F6);
    EXPECT_EQ(Focused(), Form->Console(TConsole::Private));
}

TEST_F(MainFormKeyboardTest, ACollapsedContactListIsPassedBy) {
    Form->resize(700, 500);
    Form->SetClientsPanelWidth(TMainForm::kSplitterMinSize);
    Form->SplitterHMoved();
    ASSERT_TRUE(Form->ContactListCollapsed());
    Form->Editor()->setFocus(Qt::OtherFocusReason);
    Press(Qt::Key_F6);
    EXPECT_EQ(Focused(), Form->Console(TConsole::Conference));
}

TEST_F(MainFormKeyboardTest, ContactListMovesWithTheArrowsHomeAndEnd) {
    Form->ContactView()->setFocus(Qt::TabFocusReason);
    struct TStep {
        int Key;
        const char* Nick;
    };
    const TStep steps[] = {{Qt::Key_Down, "Bob"}, {Qt::Key_Down, "Carol"}, {Qt::Key_Down, "Carol"},
                           {Qt::Key_Up, "Bob"},   {Qt::Key_Home, "Ann"},   {Qt::Key_Up, "Ann"},
                           {Qt::Key_End, "Carol"}};
    // Reached by the keyboard, the list starts at its first contact, so a screen reader names one.
    EXPECT_EQ(Form->ContactView()->FocusedNick(), QStringLiteral("Ann"));
    for (const TStep& step : steps) {
        Press(step.Key);
        EXPECT_EQ(Form->ContactView()->FocusedNick(), QLatin1String(step.Nick)) << step.Key;
    }
}

TEST_F(MainFormKeyboardTest, EnterOnAContactAddressesTheMessageAsAClickDoes) {
    Form->ContactView()->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_EQ(Form->Editor()->toPlainText(), QStringLiteral("Bob: "));
    EXPECT_EQ(Focused(), Form->Editor());
}

TEST_F(MainFormKeyboardTest, MenuKeyAndShiftF10OpenTheContactPopup) {
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        Form->ContactView()->setFocus(Qt::TabFocusReason);
        Form->ContactView()->setCurrentRow(2);
        QTest::keyClick(Form->ContactView(), key, modifiers);
        QApplication::processEvents();
        EXPECT_TRUE(Form->Menu(u"PopupMenuClients")->isVisible()) << key;
        EXPECT_EQ(Form->ContactView()->FocusedNick(), QStringLiteral("Carol"));
        Form->Menu(u"PopupMenuClients")->hide();
    }
}

} // namespace
} // namespace murmex
