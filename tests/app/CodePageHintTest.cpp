// Sending text the code page cannot carry: the hint first, the send key again sends, anything else cancels.
#include "app/StartupFixture.h"

#include "net/ChatDatagram.h"
#include "net/UdpTransport.h"
#include "platform/AnsiCodec.h"
#include "ui/mainwindow/CodePageMarker.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QLabel>

#include <optional>

namespace murmex {
namespace {

// Runs the chat form with code page 1252 and checks that text the page cannot encode is held back
// until the user confirms it. A test seeds the settings, starts the form, opens a UDP listener
// and, where the case needs one, lets a peer named Win enter, because a reader outside our own
// peers is what makes the hint due. Ctrl+Return then plays the send key. The outcome is read from
// the hint's visibility, the conference text the listener received and what is left in the editor.
class CodePageHintTest : public StartupFixture {
protected:
    // A Windows peer enters: it has no extension port, so it would see "?".
    void WindowsPeerEnters(TUdpTransport& listener) {
        int error = 0;
        ASSERT_TRUE(
            listener.SendDatagram(BuildControlDatagram(mkEnter, u"Win", gnMale, AnsiCodecOf(1252)), error));
        // The contact row appears some time after the datagram went out, so the wait goes in
        // slices of 60, at most 20 of them (1200 in all), and ends as soon as the row exists.
        for (int i = 0; i < 20 && Form->ContactView()->RowContact(QStringLiteral("Win")) == nullptr; ++i)
            Run(60);
        // A failed ASSERT leaves this helper, not the test that called it: the failure is recorded
        // and the caller goes on without its peer.
        ASSERT_NE(Form->ContactView()->RowContact(QStringLiteral("Win")), nullptr);
    }
};

// Sent holds bytes of the code page, not UTF-8, and a null there also means that the text must
// still be in the editor.
struct THintCase {
    const char* Name;
    const char16_t* Text;
    bool Hint;        // shown at the first send key
    Qt::Key Then;     // the key after the hint (Qt::Key_unknown: none)
    const char* Sent; // what went out in the end; null: nothing
};

class CodePageHintCases : public CodePageHintTest, public ::testing::WithParamInterface<THintCase> {};

TEST_P(CodePageHintCases, NothingIsLostSilently) {
    const THintCase& row = GetParam();
    SeedSettings(false, true, u"Ann", [](TConfigStore& config) { config.SetInt(ciCodePage, 1252); });
    Start();
    ShowAndSettle();
    Run(1700);
    ASSERT_EQ(Form->ChatState(), csReady);
    // The rows are worked out for 1252; under another code page the same letters might be carried
    // and no hint would be due.
    ASSERT_EQ(Form->CodePageMarker()->Codec().CodePage(), 1252);
    TUdpTransport listener;
    OpenListener(listener);
    WindowsPeerEnters(listener);

    Form->Editor()->setFocus();
    Form->Editor()->SetText(row.Text);
    QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Form->CodePageHintVisible(), row.Hint);
    if (row.Hint) {
        const auto* hint = Form->findChild<QLabel*>(QStringLiteral("CodePageHint"));
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->text().contains(QStringLiteral("1252"))) << hint->text().toStdString();
        EXPECT_TRUE(hint->text().contains(QStringLiteral("\"?\""))) << hint->text().toStdString();
        EXPECT_TRUE(hint->text().endsWith(QStringLiteral(": 1 / 2"))) << "Win of Win and Ann";
    }
    // Without a hint the first key has already sent the text, so such a row presses nothing more.
    // Return gets Ctrl because repeating the send key is what confirms; the other keys go in
    // plain.
    if (row.Then != Qt::Key_unknown)
        QTest::keyClick(Form->Editor(), row.Then,
                        row.Then == Qt::Key_Return ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_FALSE(Form->CodePageHintVisible());
    const std::optional<std::string> sent = SentConference(listener);
    if (row.Sent == nullptr) {
        // The streamed *sent is evaluated when the check fails, which is just when the optional
        // holds a value.
        EXPECT_FALSE(sent.has_value()) << *sent;
        EXPECT_EQ(Form->Editor()->Text(), row.Text) << "the text stays in the editor";
    } else {
        ASSERT_TRUE(sent.has_value());
        // In SendAnyway the three Cyrillic letters become one "?" apiece, while the space and the
        // accented letter, 0xE9 in 1252, pass unchanged.
        EXPECT_EQ(*sent, row.Sent);
        EXPECT_TRUE(Form->Editor()->Text().empty());
    }
}

// Name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. A \x escape takes in all hex digits that follow: in "h\xE9llo" the l ends it, but a
// letter from a to f in its place would be swallowed.
INSTANTIATE_TEST_SUITE_P(
    Keys, CodePageHintCases,
    ::testing::Values(THintCase{"AllCarried", u"h\u00E9llo", false, Qt::Key_unknown, "h\xE9llo"},
                      THintCase{"SendAnyway", u"\u041F\u0440\u0438 \u00E9", true, Qt::Key_Return, "??? \xE9"},
                      THintCase{"ArrowCancels", u"\u041F\u0440\u0438", true, Qt::Key_Left, nullptr},
                      THintCase{"HomeCancels", u"\U0001F600 ok", true, Qt::Key_Home, nullptr},
                      THintCase{"TabCancels", u"\u041F\u0440\u0438", true, Qt::Key_Tab, nullptr}),
    [](const auto& row) { return std::string(row.param.Name); });

// Where nobody would see "?", nothing is asked: a conference of our peers only, a private message to one of
// ours.
TEST_F(CodePageHintTest, OursOnlyAreNotAsked) {
    SeedSettings(false, true, u"Ann", [](TConfigStore& config) { config.SetInt(ciCodePage, 1252); });
    Start();
    ShowAndSettle();
    Run(1700);
    const TContact* own = Form->ContactView()->RowContact(QStringLiteral("Ann"));
    ASSERT_NE(own, nullptr);
    // The missing hint below proves something only if Ann counts as ours; otherwise she would be a
    // reader of "?" herself.
    ASSERT_TRUE(own->Ours()) << "its own hello came back";
    TUdpTransport listener;
    OpenListener(listener);
    Form->Editor()->setFocus();
    Form->Editor()->SetText(u"\u0416");
    QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(Form->CodePageHintVisible());
    EXPECT_EQ(SentConference(listener), std::optional<std::string>("?")) << "the ordinary datagram as ever";

    // With Win in the list the contacts are mixed, so the two private sends below show that the
    // addressee decides, not the list.
    WindowsPeerEnters(listener);
    Form->Pages()->setCurrentIndex(1);
    Form->Editor()->setFocus();
    Form->Editor()->SetText(u"Ann: \u0416");
    QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(Form->CodePageHintVisible()) << "a private message to one of ours";
    Form->Editor()->SetText(u"Win: \u0416");
    QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(Form->CodePageHintVisible()) << "a private message to a Windows peer";
}

// A cancelled hint asks again at the next send, and a text changed under the hint is asked about anew.
TEST_F(CodePageHintTest, AsksAgainAfterACancelOrAChange) {
    SeedSettings(false, true, u"Ann", [](TConfigStore& config) { config.SetInt(ciCodePage, 1252); });
    Start();
    ShowAndSettle();
    Run(1700);
    TUdpTransport listener;
    OpenListener(listener);
    WindowsPeerEnters(listener);
    Form->Editor()->setFocus();
    Form->Editor()->SetText(u"\u0416");
    // Position 1 is the end of the one-letter text, so Left has a character to move over.
    Form->Editor()->SetCaretPosition(1);
    QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(Form->Editor(), Qt::Key_Left);
    // If the cancel had left the first press standing as a confirmation, this one would send.
    QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(Form->CodePageHintVisible()) << "a cancel is not a confirmation";
    Form->Editor()->SetText(u"\u0416\u0416"); // changed by the program while the hint stands
    // The hint was raised for one letter and the editor now holds two, so this press must not
    // confirm the old question.
    QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(Form->CodePageHintVisible());
    EXPECT_FALSE(SentConference(listener).has_value());
    // The text is unchanged since the last hint, so this press confirms it, and two letters arrive
    // as two question marks.
    QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(SentConference(listener), std::optional<std::string>("??"));

    Form->Editor()->SetText(u"\u0416");
    QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier);
    // Fatal, because the check after the page switch would pass for nothing if no hint had been
    // up.
    ASSERT_TRUE(Form->CodePageHintVisible());
    Form->Pages()->setCurrentIndex(1);
    EXPECT_FALSE(Form->CodePageHintVisible()) << "the hint stays with its page's text";
}

} // namespace
} // namespace murmex
