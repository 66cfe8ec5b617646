// What the window tells a user who hears nobody, and the send key shown in the empty editor.
#include "app/StartupFixture.h"
#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "net/ChatDatagram.h"
#include "platform/Utf8.h"
#include "ui/dialogs/PreferencesDriving.h"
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
    QString AddressTip() {
        return NamedChild<QLabel>(*Form, QStringLiteral("StatusPanel%1").arg(TMainForm::spLocalIP))
            ->toolTip();
    }
    int SelfTestLines() {
        return static_cast<int>(Lines(Form->Console(TConsole::Conference)).count(Text(kTextSelfTestFailed)));
    }
};

TEST_F(FirstStartHintsTest, AWorkingLoopbackShowsNoSelfTestLine) {
    StartAsAnn();
    Run(TChatEngine::kQueryUniqueMs + 2 * TChatEngine::kSelfTestMs);
    EXPECT_FALSE(Program->Session().Engine().SelfTestFailed());
    EXPECT_EQ(SelfTestLines(), 0) << Lines(Form->Console(TConsole::Conference)).join('\n').toStdString();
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

// After a change of network the session tells the window, which shows the address the transport read anew.
TEST_F(FirstStartHintsTest, AChangeOfNetworkShowsTheAddressAgain) {
    StartAsAnn();
    const TUdpTransport& net = Program->Session().Transport();
    ASSERT_FALSE(net.LocalIP().empty());
    ASSERT_EQ(Form->StatusText(TMainForm::spLocalIP), QString::fromStdString(net.LocalIP()));
    Form->SetStatusText(TMainForm::spLocalIP, QStringLiteral("10.0.0.9"));
    Form->SetStatusText(TMainForm::spHostName, QStringLiteral("old-name"));
    Program->Session().Engine().Hooks.NetworkChanged();
    EXPECT_EQ(Form->StatusText(TMainForm::spLocalIP), QString::fromStdString(net.LocalIP()));
    EXPECT_EQ(Form->StatusText(TMainForm::spHostName), QString::fromStdString(net.LocalHostName()));
}

// A real failure: the own mkEnter is taken off the chat's socket before the chat reads it. The advice then
// follows every language switch until the mkEnter is heard again.
TEST_F(FirstStartHintsTest, TheSelfTestAdviceFollowsALanguageSwitch) {
    StartAsAnn();
    Run(TChatEngine::kQueryUniqueMs + 2 * TChatEngine::kSelfTestMs);
    TChatEngine& engine = Program->Session().Engine();
    engine.AnnounceEnter();
    TChatDatagram datagram;
    int error = 0;
    bool drained = false;
    while (Program->Session().Transport().ReceiveDatagram(datagram, error))
        drained = drained || datagram.Kind() == mkEnter;
    ASSERT_TRUE(drained) << "the own mkEnter was not waiting on the socket";
    engine.OnSelfTestTimeout();
    ASSERT_TRUE(engine.SelfTestFailed());
    const std::u16string port =
        Utf8ToUtf16(std::to_string(ntohs(WirePort(static_cast<std::uint32_t>(Port())))) + " (udp_port " +
                    std::to_string(Port()) + ")");
    const QString english = Text(kTextSelfTestAdvice);
    // The extension port's line after it, in English as long as no language names it.
    const std::u16string extension =
        u"\n" + FormatLangTextOrRaw(
                    Text(kTextExtensionPort).toStdU16String(),
                    Utf8ToUtf16(std::to_string(ntohs(WirePort(static_cast<std::uint32_t>(Port()))) + 1)));
    ASSERT_EQ(AddressTip().toStdU16String(), FormatLangTextOrRaw(english.toStdU16String(), port) + extension);

    // A language of two texts: the advice and the address panel's plain hint.
    const std::string path =
        test::WriteLanguageFile(Home.File(""), "advice.lng",
                                {{kTextSelfTestAdvice, u"Pr\u00fcfen Sie UDP-Port %s."},
                                 {kTextHintChatState + TMainForm::spLocalIP, u"Adresse"}});

    const struct {
        const char* Step;
        bool HeardAgain; // the own mkEnter comes back before the switch
        bool German;
        QString Tip;
    } steps[] = {
        {"failed, German", false, true,
         QString::fromStdU16String(u"Pr\u00fcfen Sie UDP-Port " + port + u"." + extension)},
        {"failed, English again", false, false,
         QString::fromStdU16String(FormatLangTextOrRaw(english.toStdU16String(), port) + extension)},
        {"heard, German", true, true, QStringLiteral("Adresse")},
    };
    for (const auto& step : steps) {
        if (step.HeardAgain) {
            engine.AnnounceEnter();
            Run(120);
            ASSERT_FALSE(engine.SelfTestFailed()) << step.Step;
        }
        ASSERT_TRUE(Program->Session().Language().LoadLanguage(step.German ? path : "")) << step.Step;
        Program->ApplyLanguage();
        EXPECT_EQ(AddressTip(), step.Tip) << step.Step;
    }
    EXPECT_EQ(SelfTestLines(), 1) << "a switch writes no second line";
}

TEST_F(FirstStartHintsTest, TheEmptyEditorNamesTheSendKey) {
    StartAsAnn(1);
    EXPECT_EQ(Form->Editor()->placeholderText(), QStringLiteral("Enter sends"));
    const struct {
        int SendKey;
        const char* Shown;
    } cases[] = {{0, "Ctrl+Enter sends"}, {2, "Ctrl sends"}, {1, "Enter sends"}, {7, "Ctrl+Enter sends"}};
    for (const auto& c : cases) {
        Program->Settings().Window.SendKey.Set(c.SendKey);
        Form->ApplySettings();
        EXPECT_EQ(Form->Editor()->placeholderText(), QString::fromLatin1(c.Shown)) << c.SendKey;
    }
}

} // namespace
} // namespace murmex
