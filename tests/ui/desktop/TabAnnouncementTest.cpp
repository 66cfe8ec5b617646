// What a screen reader is told when a message arrives on a page out of view: the accessibility events
// themselves, recorded as a bridge would receive them. The offscreen platform has no accessibility, so
// these run on the private X server.
#include "SharedXvfb.h"

#include "lang/TextIds.h"
#include "platform/ManualClock.h"
#include "ui/QtPrint.h"
#include "ui/mainwindow/ChatTabs.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QAccessible>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace murmex {
namespace {

// Records what assistive technology would be told while it lives, as a screen reader's bridge would
// receive it; the platform's own bridge is off meanwhile.
class TAccessibleEvents {
public:
    struct TEvent {
        QAccessible::Event Type;
        QObject* Object;
        int Child;
        QAccessible::Role Role; // of the child, when the event names one
        QString Name;
    };
    TAccessibleEvents() {
        Recording = &FEvents;
        FPrevious = QAccessible::installUpdateHandler(&Record);
        FWasActive = QAccessible::isActive();
        QAccessible::setActive(true);
    }
    ~TAccessibleEvents() {
        QAccessible::setActive(FWasActive);
        QAccessible::installUpdateHandler(FPrevious);
        Recording = nullptr;
    }
    TAccessibleEvents(const TAccessibleEvents&) = delete;
    TAccessibleEvents& operator=(const TAccessibleEvents&) = delete;

    std::vector<TEvent> Take(QAccessible::Event type) {
        std::vector<TEvent> taken;
        for (const TEvent& event : FEvents)
            if (event.Type == type)
                taken.push_back(event);
        FEvents.clear();
        return taken;
    }

private:
    static void Record(QAccessibleEvent* event) {
        if (Recording == nullptr)
            return;
        QAccessibleInterface* access = event->accessibleInterface();
        Recording->push_back({event->type(), event->object(), event->child(),
                              access ? access->role() : QAccessible::NoRole,
                              access ? access->text(QAccessible::Name) : QString()});
    }

    static inline std::vector<TEvent>* Recording = nullptr;
    std::vector<TEvent> FEvents;
    QAccessible::UpdateHandler FPrevious = nullptr;
    bool FWasActive = false;
};

class TabAnnouncementTest : public ::testing::Test {
protected:
    TabAnnouncementTest() : Core(Clock, {[] { return 0; }, [] { return true; }, [] { return 3; }}) {
        TMainFormParts parts;
        parts.Timers = &Clock;
        parts.ChatTabs = &Core;
        parts.LangText = [](int number) { return QStringLiteral("en#") + QString::number(number); };
        Form = std::make_unique<TMainForm>(std::move(parts));
        Core.Init();
    }
    void SetUp() override {
        if (test::SharedXvfb() == nullptr)
            GTEST_SKIP() << "Xvfb could not be started";
    }
    static QString T(int number) { return QStringLiteral("en#") + QString::number(number); }

    TManualClock Clock;
    TChatTabs Core;
    std::unique_ptr<TMainForm> Form;
};

TEST_F(TabAnnouncementTest, TheHiddenPagesTabTellsOnceAndTheFocusStays) {
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->Editor()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), Form->Editor());
    QTabBar* tabs = Form->Pages()->tabBar();
    const QString announced = T(kTextTabPrivate) + QStringLiteral(", ") + T(kTextA11yNewMessage);

    TAccessibleEvents events;
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000));
    const struct {
        const char* Step;
        bool Private; // else the page in view gets the message
        int Events;   // name changes on the private page's tab
    } steps[] = {{"first private message", true, 1},
                 {"a conference message in view", false, 0},
                 {"second private message", true, 1}};
    for (const auto& step : steps) {
        if (step.Private)
            Core.NewPrivateMessage();
        else
            Core.NewConferenceMessage();
        QApplication::processEvents();
        const auto changes = events.Take(QAccessible::NameChanged);
        ASSERT_EQ(static_cast<int>(changes.size()), step.Events) << step.Step;
        for (const auto& change : changes) {
            EXPECT_EQ(change.Object, tabs) << step.Step;
            EXPECT_EQ(change.Child, TChatTabs::kPrivatePage) << step.Step;
            EXPECT_EQ(change.Role, QAccessible::PageTab) << step.Step;
            EXPECT_EQ(change.Name, announced) << step.Step;
        }
        EXPECT_TRUE(events.Take(QAccessible::Focus).empty()) << step.Step;
        EXPECT_EQ(QApplication::focusWidget(), Form->Editor()) << step.Step;
        EXPECT_EQ(Form->Pages()->currentIndex(), TChatTabs::kConferencePage) << step.Step;
    }

    // Looked at, the tab is plainly named again, and says so once.
    Form->Pages()->setCurrentIndex(TChatTabs::kPrivatePage);
    QApplication::processEvents();
    const auto renamed = events.Take(QAccessible::NameChanged);
    std::vector<QString> names;
    for (const auto& change : renamed)
        if (change.Object == tabs && change.Child == TChatTabs::kPrivatePage)
            names.push_back(change.Name);
    EXPECT_EQ(names, std::vector<QString>{T(kTextTabPrivate)});
}

} // namespace
} // namespace murmex
