// What a message of several lines looks like on the wire.
#include "app/StartupFixture.h"

#include "net/UdpTransport.h"
#include "support/HexFixture.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QTabWidget>

namespace murmex {
namespace {

class MessageLineEndsTest : public StartupFixture {};

// Windows peers send, show and log CR LF between the lines of a message; so does the window's editor.
TEST_F(MessageLineEndsTest, TwoLineMessagesLeaveWithCrLfBetweenTheLines) {
    SeedSettings(false, true, u"Ann",
                 [](TConfigStore& config) { config.SetStr(ciFontName, u"DejaVu Sans"); });
    Start();
    ShowAndSettle();
    Run(1700);
    ASSERT_EQ(Form->ChatState(), csReady);
    Program->Engine().Contacts().Add("Bob", gnMale);
    TUdpTransport listener;
    OpenListener(listener);
    int error = 0;

    struct TCase {
        int Page;
        const char* FirstLine;
        TMessageKind Kind;
        const char* Golden;
    };
    for (const TCase& c : {TCase{0, "a", mkConference, "datagrams/conference_two_lines.hex"},
                           TCase{1, "Bob: a", mkPrivate, "datagrams/private_two_lines.hex"}}) {
        SCOPED_TRACE(c.Golden);
        Form->Pages()->setCurrentIndex(c.Page);
        Form->Editor()->setFocus();
        QTest::keyClicks(Form->Editor(), QString::fromLatin1(c.FirstLine));
        QTest::keyClick(Form->Editor(), Qt::Key_Return); // breaks the line under send_key 0
        QTest::keyClicks(Form->Editor(), QStringLiteral("b"));
        QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier);
        std::vector<std::uint8_t> sent;
        for (int i = 0; i < 50 && sent.empty(); ++i) {
            TChatDatagram datagram;
            if (listener.DataWaiting(error) && listener.ReceiveDatagram(datagram, error) &&
                datagram.Kind() == c.Kind)
                sent.assign(datagram.Bytes.begin(), datagram.Bytes.begin() + 107 + datagram.TextLength());
        }
        EXPECT_EQ(sent, test::LoadHexFixture(c.Golden));
    }
}

} // namespace
} // namespace murmex
