// The title carries the nick and the messages that came while the window was not active.
#include "app/StartupFixture.h"

#include <QWidget>

namespace murmex {
namespace {

class WindowTitleTest : public StartupFixture {
protected:
    // The body goes in only for conference and private messages, so for mkEnter the text argument
    // is ignored. The closing Run(120) lets the program take the datagram in, so a caller can
    // check the title straight after the call.
    void SendFromBob(TMessageKind kind, const std::string& text, const std::string& recipient = {}) {
        TChatDatagram datagram = BuildControlDatagram(kind, u"Bob", gnMale, PeerCodec());
        datagram.SetRecipient(recipient, PeerCodec());
        if (kind == mkConference || kind == mkPrivate)
            PutText(text, datagram, PeerCodec());
        int error = 0;
        ASSERT_TRUE(Bob.SendDatagram(datagram, error)) << error;
        Run(120);
    }
    // Activation reaches the windows as events, so several rounds are processed before the caller
    // asks which window is active.
    void Activate(QWidget& window) {
        window.activateWindow();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    TUdpTransport Bob;
};

// Frozen while hidden by the antiboss action: AntibossProgramTest, where a hot key can be registered.
TEST_F(WindowTitleTest, NickAndUnreadCountClearedOnActivation) {
    SeedSettings(false, true, u"Ann");
    Start();
    ShowAndSettle();
    OpenListener(Bob);
    // The wait spans both query phases plus a margin; before they are over the chat would not be
    // csReady.
    Run(TChatEngine::kQueryUniqueMs + TChatEngine::kQueryUpdateMs + 120);
    ASSERT_EQ(Program->Session().Engine().ChatState(), csReady);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Murmex Chat \u2014 Ann"));
    SendFromBob(mkEnter, {});

    SendFromBob(mkConference, "seen at once");
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Murmex Chat \u2014 Ann")) << "the window is active";

    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    Activate(other);
    ASSERT_FALSE(Form->isActiveWindow());
    SendFromBob(mkConference, "one");
    SendFromBob(mkPrivate, "two", "Ann");
    SendFromBob(mkPrivate, "for somebody else", "Carl");
    SendFromBob(mkConference, "three");
    // Counted are "one", the private "two" addressed to Ann, and "three". The private message for
    // Carl adds nothing, so four datagrams give 3.
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("(3) Murmex Chat \u2014 Ann"));

    Activate(*Form);
    ASSERT_TRUE(Form->isActiveWindow());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Murmex Chat \u2014 Ann"));
}

} // namespace
} // namespace murmex
