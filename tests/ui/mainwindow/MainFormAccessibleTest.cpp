// What assistive technology is told about the main window: names and descriptions from the language
// texts, and a message arriving on a page the user is not looking at.
#include "lang/TextIds.h"
#include "platform/ManualClock.h"
#include "ui/NamedChild.h"
#include "ui/QtPrint.h"
#include "ui/mainwindow/ChatTabs.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace murmex {
namespace {

// Every text is its number behind a prefix the test can change, as a language switch would.
class MainFormAccessibleTest : public ::testing::Test {
protected:
    MainFormAccessibleTest() : Core(Clock, {[] { return 0; }, [] { return true; }, [] { return 3; }}) {
        TMainFormParts parts;
        parts.Timers = &Clock;
        parts.ChatTabs = &Core;
        parts.LangText = [this](int number) { return Prefix + QString::number(number); };
        Form = std::make_unique<TMainForm>(std::move(parts));
        Core.Init();
    }
    QString T(int number) const { return Prefix + QString::number(number); }

    QString Prefix = QStringLiteral("en#");
    TManualClock Clock;
    TChatTabs Core;
    std::unique_ptr<TMainForm> Form;
};

TEST_F(MainFormAccessibleTest, EveryControlIsNamedAndDescribedFromTheTexts) {
    for (const char* prefix : {"en#", "de#"}) {
        Prefix = QLatin1String(prefix);
        Form->ApplyCaptions();
        struct TRow {
            QWidget* Control;
            int Name;
            QString Description; // empty: the text of DescriptionNumber
            int DescriptionNumber = 0;
        };
        const auto strip = [](QString text) { return text.remove(u'&'); };
        const TRow rows[] = {
            {Form->Console(TConsole::Conference), kTextA11yConferenceConsole, {}, kTextA11yConsoleHint},
            {Form->Console(TConsole::Private), kTextA11yPrivateConsole, {}, kTextA11yConsoleHint},
            {Form->Editor(), kTextA11yEditor, {}, kTextA11yEditorHint},
            {Form->ContactView(), kTextA11yContacts, {}, kTextA11yContactsHint},
            {NamedChild<QToolButton>(*Form, "sbUnhideCL"),
             kTextA11yUnhideContacts,
             {},
             kTextA11yUnhideContactsHint},
            {Form->Pages(), kTextA11yPages, {}, kTextA11yPagesHint},
            {NamedChild<QToolBar>(*Form, "ToolBarMain"), kTextA11yToolBar, {}, kTextA11yToolBarHint},
            {NamedChild<QToolButton>(*Form, "btFontSizeMinus"), kTextHintDecreaseFontSize,
             strip(Form->Action(u"miFontSizeMinus")->text())},
            {NamedChild<QToolButton>(*Form, "btFontSizePlus"), kTextHintIncreaseFontSize,
             strip(Form->Action(u"miFontSizePlus")->text())},
            {NamedChild<QToolButton>(*Form, "btColor"), kTextHintMessageColor,
             strip(Form->Menu(u"miFontColor")->title())},
            {NamedChild<QToolButton>(*Form, "btFont"), kTextHintSelectFont,
             strip(Form->Action(u"miFont")->text())},
            {NamedChild<QToolButton>(*Form, "btPreferences"), kTextHintPreferences,
             strip(Form->Action(u"miPreferences")->text())},
        };
        for (const TRow& row : rows) {
            QAccessibleInterface* access = QAccessible::queryAccessibleInterface(row.Control);
            ASSERT_NE(access, nullptr) << row.Control->objectName().toStdString();
            EXPECT_EQ(access->text(QAccessible::Name), T(row.Name))
                << row.Control->objectName().toStdString();
            const QString description =
                row.Description.isEmpty() ? T(row.DescriptionNumber) : row.Description;
            EXPECT_FALSE(description.isEmpty());
            EXPECT_EQ(access->text(QAccessible::Description), description)
                << row.Control->objectName().toStdString();
        }
        // The editor's keys are for the eye too.
        EXPECT_EQ(Form->Editor()->toolTip(), T(kTextA11yEditorHint));
        // A status panel is named by its hint; what it shows is its description.
        for (int panel = 0; panel < TMainForm::spCount; ++panel) {
            Form->SetStatusText(panel, QStringLiteral("value %1").arg(panel));
            QAccessibleInterface* access = QAccessible::queryAccessibleInterface(
                NamedChild<QLabel>(*Form, QStringLiteral("StatusPanel%1").arg(panel)));
            EXPECT_EQ(access->text(QAccessible::Name), T(kTextHintChatState + panel)) << panel;
            EXPECT_EQ(access->text(QAccessible::Description), QStringLiteral("value %1").arg(panel)) << panel;
        }
    }
}

TEST_F(MainFormAccessibleTest, AMessageOnAHiddenPageIsAnnouncedOnItsTab) {
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->Editor()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    Core.NewPrivateMessage();
    Core.NewConferenceMessage(); // the page in view: nothing to announce
    QApplication::processEvents();

    // What a screen reader reads for each tab. (The change event itself reaches only a running
    // accessibility bridge, which the offscreen platform has not.)
    QTabBar* tabs = Form->Pages()->tabBar();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs);
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->childCount(), 2); // the tabs, then the scroll buttons
    EXPECT_EQ(bar->child(TChatTabs::kPrivatePage)->text(QAccessible::Name),
              T(kTextTabPrivate) + QStringLiteral(", ") + T(kTextA11yNewMessage));
    EXPECT_EQ(bar->child(TChatTabs::kConferencePage)->text(QAccessible::Name), T(kTextTabConference));
    EXPECT_EQ(QApplication::focusWidget(), Form->Editor());
    EXPECT_EQ(Form->Pages()->currentIndex(), TChatTabs::kConferencePage);

    // Once the page is looked at, its tab is plainly named again.
    Form->Pages()->setCurrentIndex(TChatTabs::kPrivatePage);
    EXPECT_EQ(bar->child(TChatTabs::kPrivatePage)->text(QAccessible::Name), T(kTextTabPrivate));
}

} // namespace
} // namespace murmex
