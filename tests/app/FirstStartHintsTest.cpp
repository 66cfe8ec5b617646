// What the window tells a user who hears nobody, and the send key shown in the empty editor.
#include "app/StartupFixture.h"
#include "lang/TextIds.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QLabel>

namespace murmex {
namespace {

class FirstStartHintsTest : public StartupFixture {
protected:
    void StartAsAnn(int sendKey = 0) {
        SeedSettings(false, true, u"Ann",
                     [sendKey](TConfigStore& config) { config.SetInt(ciSendKey, sendKey); });
        Start();
        ShowAndSettle();
    }
    QString Text(int number) { return QString::fromStdU16String(Program->Session().Text(number)); }
    QString AddressTip() { return Form->StatusPanels[TMainForm::spLocalIP]->toolTip(); }
    int SelfTestLines() { return static_cast<int>(Lines(Form->edGeneral).count(Text(kTextSelfTestFailed))); }
};

TEST_F(FirstStartHintsTest, AWorkingLoopbackShowsNoSelfTestLine) {
    StartAsAnn();
    Run(TChatEngine::kQueryUniqueMs + 2 * TChatEngine::kSelfTestMs);
    EXPECT_FALSE(Program->Session().Engine().SelfTestFailed());
    EXPECT_EQ(SelfTestLines(), 0) << Lines(Form->edGeneral).join('\n').toStdString();
    EXPECT_EQ(AddressTip(), Text(kTextHintChatState + TMainForm::spLocalIP));
}

// The engine finds it out (tested with real sockets in namespaces); here the window shows what it reports.
TEST_F(FirstStartHintsTest, ASelfTestFailureIsOneLineAndTheAddressTooltip) {
    StartAsAnn();
    TChatHooks& hooks = Program->Session().Engine().Hooks;
    hooks.NetworkSelfTestFailed(Text(kTextSelfTestFailed).toStdU16String(), u"check UDP port 24357");
    EXPECT_EQ(SelfTestLines(), 1);
    EXPECT_EQ(AddressTip(), QStringLiteral("check UDP port 24357"));
    hooks.NetworkSelfTestPassed();
    EXPECT_EQ(AddressTip(), Text(kTextHintChatState + TMainForm::spLocalIP));
}

TEST_F(FirstStartHintsTest, TheEmptyEditorNamesTheSendKey) {
    StartAsAnn(1);
    EXPECT_EQ(Form->edMsg->placeholderText(), QStringLiteral("Enter sends"));
    const struct {
        int SendKey;
        const char* Shown;
    } cases[] = {{0, "Ctrl+Enter sends"}, {2, "Ctrl sends"}, {1, "Enter sends"}, {7, "Ctrl+Enter sends"}};
    for (const auto& c : cases) {
        Program->Session().Settings().SetInt(ciSendKey, c.SendKey);
        Form->ApplySettings();
        EXPECT_EQ(Form->edMsg->placeholderText(), QString::fromLatin1(c.Shown)) << c.SendKey;
    }
}

} // namespace
} // namespace murmex
