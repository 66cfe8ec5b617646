// The main window's own placement routines against the settings store: what a close stores.
#include "app/StartupFixture.h"

namespace murmex {
namespace {

class MainPlacementTest : public StartupFixture {};

TEST_F(MainPlacementTest, CollapsedContactListIsStoredWithTheStripWidth) {
    SeedSettings(false, true, u"Ann", [](TConfigStore& config) { config.SetInt(ciContactListWidth, 170); });
    Start();
    ShowAndSettle();
    Form->SetClientsPanelWidth(TMainForm::kSplitterMinSize);
    Form->SplitterHMoved();
    ASSERT_TRUE(Form->ContactListCollapsed());
    const int strip = NamedChild<QWidget>(*Form, "PanelClients")->width();
    Form->close();
    const TConfigStore& config = Program->ConfigStore();
    EXPECT_TRUE(config.GetBool(ciContactListHidden));
    EXPECT_EQ(config.GetInt(ciContactListWidth), strip);
    EXPECT_EQ(strip, TMainForm::kCollapsedWidth);
}

} // namespace
} // namespace murmex
