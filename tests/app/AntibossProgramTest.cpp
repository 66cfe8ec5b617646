// The whole program in this process on a private X server with a window manager, where the system hot key
// is registered: the antiboss key hides the window, the wire says so once the chat is ready, the title
// keeps what it showed, the toggle brings it back, and the first return says in the Conference console
// which key does that.
#include "app/StartupFixture.h"
#include "ui/desktop/SharedXvfb.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "support/WireWatch.h"
#include "ui/mainwindow/MessageEditor.h"

namespace murmex {
namespace {

class AntibossProgramTest : public StartupFixture {
protected:
    void SetUp() override {
        if (test::SharedXvfb() == nullptr)
            GTEST_SKIP() << "Xvfb with openbox could not be started";
    }
    // The window up with a draft in the editor and the hot key grabbed, the chat ready on the segment
    // unless told otherwise.
    void StartReady(bool ready = true) {
        SeedSettings(false, true, u"Ann", [](TConfigStore& config) { config.SetInt(ciAntibossAction, 0); });
        Start();
        ShowAndSettle();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
        ASSERT_TRUE(Desktop->SysHotKeyGrabbed()) << "the key is free on a server of the test's own";
        if (ready)
            Run(1700);
        ASSERT_EQ(Form->ChatState() == csReady, ready);
        Form->Editor()->SetEditText(QStringLiteral("draft"));
        Form->Editor()->setFocus();
    }
    void PressAntibossKey() { QTest::keyClick(Form->Editor(), Qt::Key_Escape); }
    void SendFromBob(TMessageKind kind, const std::string& text) {
        if (Bob.Handle() < 0)
            OpenListener(Bob);
        TChatDatagram datagram = BuildControlDatagram(kind, u"Bob", gnMale, PeerCodec());
        if (kind == mkConference)
            PutText(text, datagram, PeerCodec());
        int error = 0;
        ASSERT_TRUE(Bob.SendDatagram(datagram, error)) << error;
        Run(120);
    }
    QString LastConferenceLine() const {
        const QStringList lines = Lines(Form->Console(TConsole::Conference));
        return lines.isEmpty() ? QString() : lines.last();
    }

    test::TWireWatch Wire{WirePort(static_cast<std::uint32_t>(Port()))};
    TUdpTransport Bob;
};

TEST_F(AntibossProgramTest, HidesThenTheToggleBringsItBackAndTheWireFollows) {
    StartReady();
    ASSERT_TRUE(Wire.Bound());
    PressAntibossKey();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Desktop->HiddenByAntiboss());
    EXPECT_TRUE(Wire.WaitFor(mkHidden, "Ann"));
    TChatDatagram reply;
    ASSERT_TRUE(ListReplyFrom(Wire, "Ann", reply));
    EXPECT_TRUE(reply.IsHiddenMarker());

    const QString said = QString::fromStdU16String(
        FormatLangTextOrRaw(Program->Session().Text(kTextAntibossBackByHotKey), u"Shift+Ctrl+Z"));
    EXPECT_FALSE(LastConferenceLine().endsWith(said)) << "nothing is said while the chat is away";
    Desktop->DoSysHotkey();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->isMinimized());
    EXPECT_FALSE(Desktop->HiddenByAntiboss());
    EXPECT_TRUE(LastConferenceLine().endsWith(said)) << LastConferenceLine().toStdString();
    EXPECT_TRUE(Wire.WaitFor(mkVisible, "Ann"));
    ASSERT_TRUE(ListReplyFrom(Wire, "Ann", reply));
    EXPECT_FALSE(reply.IsHiddenMarker());
    EXPECT_EQ(Form->Editor()->EditText(), QStringLiteral("draft")) << "hiding loses nothing";
}

TEST_F(AntibossProgramTest, WhileHiddenTheTitleStaysWhateverArrives) {
    StartReady();
    SendFromBob(mkEnter, {});
    PressAntibossKey();
    ASSERT_TRUE(Desktop->HiddenByAntiboss());
    SendFromBob(mkConference, "while hidden");
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Murmex Chat \u2014 Ann"));
    EXPECT_EQ(Desktop->UnreadCount(), 0);
}

TEST_F(AntibossProgramTest, BeforeTheChatIsReadyNothingIsAnnounced) {
    StartReady(false);
    PressAntibossKey();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Desktop->HiddenByAntiboss());
    Desktop->DoSysHotkey();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Desktop->HiddenByAntiboss());
    EXPECT_FALSE(Wire.Heard(mkHidden, "Ann"));
    EXPECT_FALSE(Wire.Heard(mkVisible, "Ann"));
}

} // namespace
} // namespace murmex
