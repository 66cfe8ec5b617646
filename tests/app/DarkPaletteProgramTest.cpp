// The whole program on a dark desktop: a message received in black over the loopback segment, and one's own
// black message, read well in the consoles and the editor, while the wire, the settings, the history file
// and the saved session keep black; when the desktop turns light again the colours are shown as sent.
#include "app/StartupFixture.h"

#include "net/UdpTransport.h"
#include "ui/Palettes.h"
#include "ui/console/ConsoleActions.h"
#include "ui/console/ConsoleTestSupport.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/qt/ColorRef.h"
#include "ui/qt/ReadableColor.h"

#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <netinet/in.h>
#include <sys/socket.h>

#include <optional>

namespace murmex {
namespace {

// Runs the chat form under a dark application palette and compares the colours on the screen with
// those sent and stored. Messages come in from a simulated peer or are typed into the editor; the
// tests then look up a line by its text, read the colour shown there and measure its contrast with
// the console's background. One test starts dark and turns light, the other starts light and turns
// dark. The palette lasts as long as its TApplicationPalette object, so creating or destroying
// that object is the switch.
class DarkPaletteProgramTest : public StartupFixture {
protected:
    void SendConference(const std::string& nick, const std::string& text, std::uint32_t colour) {
        TChatDatagram datagram;
        datagram.SetKind(mkConference);
        datagram.SetNick(nick, PeerCodec());
        datagram.SetColor(colour);
        PutText(text, datagram, PeerCodec());
        BroadcastAsPeer(datagram);
    }

    // The colour the character at pos is shown in, the console's text colour where it has none.
    static QColor ShownAt(const TRichConsole& console, int pos) {
        const std::optional<std::uint32_t> colour = test::ColorAt(console, pos);
        return colour ? FromColorRef(*colour) : console.palette().color(QPalette::Active, QPalette::Text);
    }
    // Where text starts in the console's document, -1 where it is not.
    static int PositionOf(const TRichConsole& console, const QString& text) {
        // The search runs from the start of the document and gives the first match, so a test
        // needs a different text for each message it looks up.
        const QTextCursor found = console.document()->find(text);
        return found.isNull() ? -1 : found.selectionStart();
    }
};

TEST_F(DarkPaletteProgramTest, BlackMessagesReadWellAndStayBlackEverywhereElse) {
    const QPalette darkPalette = test::DarkDesktopPalette();
    // Held by pointer so that the test can end the dark palette halfway through, and made before
    // Start() so that the program comes up dark.
    auto dark = std::make_unique<test::TApplicationPalette>(darkPalette);
    SeedSettings(false, true, u"Ann", [](TConfigStore& config) { config.SetInt(ciMsgColor, 0x000000); });
    Start();
    ShowAndSettle();
    Run(1800);
    ASSERT_EQ(Form->ChatState(), csReady);
    auto* conference = qobject_cast<TRichConsole*>(Form->Console(TConsole::Conference));
    ASSERT_NE(conference, nullptr);
    // Read from the console itself, as the contrast checks below must use the background the text
    // really stands on.
    const QColor base = conference->palette().color(QPalette::Active, QPalette::Base);
    EXPECT_EQ(base, darkPalette.color(QPalette::Base)) << "the consoles follow the palette";
    EXPECT_EQ(Form->Editor()->palette().color(QPalette::Active, QPalette::Base), base);

    TUdpTransport listener;
    // Opened before anything is sent. It can receive Eve's message too, which is why the loop
    // below also compares the nick.
    OpenListener(listener);
    SendConference("Eve", "black from Eve", 0x000000);
    Run(240);
    Form->Editor()->setFocus();
    QTest::keyClicks(Form->Editor(), QStringLiteral("black from Ann"));
    // Checked before the send key, while the typed text is still in the editor.
    EXPECT_GE(ContrastRatio(base, Form->Editor()->ShownFontColor()), kReadableContrast)
        << Form->Editor()->ShownFontColor().name().toStdString();
    QTest::keyClick(Form->Editor(), Qt::Key_Return, Qt::ControlModifier);
    std::optional<std::uint32_t> sentColour;
    int error = 0;
    // Up to 50 rounds, taking at most one datagram in each. DataWaiting comes first in the
    // condition, so nothing is received when nothing waits, and datagrams of another kind or
    // sender are read and dropped.
    for (int i = 0; i < 50 && !sentColour; ++i) {
        TChatDatagram datagram;
        if (listener.DataWaiting(error) && listener.ReceiveDatagram(datagram, error) &&
            datagram.Kind() == mkConference && datagram.Nick() == "Ann")
            sentColour = datagram.Color();
        Run(60);
    }
    // An empty optional is unequal to any value, so this also fails when the message never came.
    EXPECT_EQ(sentColour, 0x000000u) << "sent in black";
    Run(240);

    for (const QString& text : {QStringLiteral("black from Eve"), QStringLiteral("black from Ann")}) {
        SCOPED_TRACE(text.toStdString());
        // A text that is not found gives position -1, for which findBlock returns an invalid
        // block, so the next check reports it together with the console's lines.
        const QTextBlock line = conference->document()->findBlock(PositionOf(*conference, text));
        ASSERT_TRUE(line.isValid()) << Lines(conference).join(u'\n').toStdString();
        // A block's length counts its closing separator, hence the - 1: a block of 5 characters
        // has length 6 and is checked at offsets 0 to 4. The whole line is walked, so whatever
        // stands before the message text must be readable too.
        for (int pos = line.position(); pos < line.position() + line.length() - 1; ++pos) {
            // pos counts from the start of the document, text() from the start of the block. A
            // space shows no ink, so its colour does not matter.
            if (line.text().at(pos - line.position()).isSpace())
                continue;
            ASSERT_GE(ContrastRatio(base, ShownAt(*conference, pos)), kReadableContrast)
                << ShownAt(*conference, pos).name().toStdString() << " at " << pos;
        }
    }
    const QString rtfPath = QString::fromStdString(Home.File("session.rtf"));
    const QString txtPath = QString::fromStdString(Home.File("session.txt"));
    // Saved while the console is dark, the moment when adjusted colours could slip into the file.
    ASSERT_TRUE(SaveSession(*conference, rtfPath));
    ASSERT_TRUE(SaveSession(*conference, txtPath));
    const std::string rtf = test::ReadWholeFile(rtfPath.toStdString());
    const std::string txt = test::ReadWholeFile(txtPath.toStdString());
    EXPECT_NE(txt.find("<Eve> black from Eve"), std::string::npos) << txt;
    EXPECT_NE(rtf.find("\\red0\\green0\\blue0;"), std::string::npos) << rtf;
    const QColor shown = ShownAt(*conference, PositionOf(*conference, "black from Eve"));
    // Spells the colour on the screen as an RTF colour table entry: a shown 200, 200, 200 would
    // give \red200\green200\blue200; and that entry must be absent.
    const std::string shownEntry = "\\red" + std::to_string(shown.red()) + "\\green" +
                                   std::to_string(shown.green()) + "\\blue" + std::to_string(shown.blue()) +
                                   ";";
    EXPECT_EQ(rtf.find(shownEntry), std::string::npos) << "no colour of the dark desktop's: " << shownEntry;

    // The desktop turns light again: the lines show the colours they were sent in.
    dark.reset();
    // Read anew, since base still holds the dark background. The check after it makes sure that
    // the switch reached the console before colours are compared.
    const QColor lightBase = conference->palette().color(QPalette::Active, QPalette::Base);
    ASSERT_FALSE(IsDarkBackground(lightBase));
    EXPECT_EQ(ShownAt(*conference, PositionOf(*conference, "black from Eve")), QColor(Qt::black));
    EXPECT_EQ(ShownAt(*conference, PositionOf(*conference, "black from Ann")), QColor(Qt::black));
    EXPECT_EQ(Form->Editor()->ShownFontColor(), QColor(Qt::black));
    // The same record, however the console showed it.
    ASSERT_TRUE(SaveSession(*conference, rtfPath));
    // Both saves overwrite the earlier files; rtf and txt still hold the contents read under the
    // dark palette, and the files must match them byte for byte.
    ASSERT_TRUE(SaveSession(*conference, txtPath));
    EXPECT_EQ(test::ReadWholeFile(rtfPath.toStdString()), rtf);
    EXPECT_EQ(test::ReadWholeFile(txtPath.toStdString()), txt);

    EXPECT_EQ(Program->ConfigStore().GetInt(ciMsgColor), 0x000000) << "msg_color stays black";
    // Read while the program is still running, so both lines must have reached the file without
    // waiting for the close.
    const std::string history = test::ReadWholeFile(HistoryFile());
    EXPECT_NE(history.find("<Eve> black from Eve"), std::string::npos) << history;
    EXPECT_NE(history.find("<Ann> black from Ann"), std::string::npos) << history;
}

TEST_F(DarkPaletteProgramTest, TheDesktopTurningDarkWhileTheChatRunsTurnsTheConsolesDark) {
    SeedSettings(false, true, u"Ann");
    Start();
    ShowAndSettle();
    Run(1800);
    ASSERT_EQ(Form->ChatState(), csReady);
    SendConference("Eve", "before the switch", 0x000000);
    Run(240);
    auto* conference = qobject_cast<TRichConsole*>(Form->Console(TConsole::Conference));
    ASSERT_NE(conference, nullptr);
    // The test needs a light start: black shown as black here is what the switch then has to
    // change.
    ASSERT_FALSE(IsDarkBackground(conference->palette().color(QPalette::Active, QPalette::Base)));
    EXPECT_EQ(ShownAt(*conference, PositionOf(*conference, "before the switch")), QColor(Qt::black));

    // Taken before the switch, for comparison with the font after it.
    const QFont font = conference->font();
    // Constructing this object turns the desktop dark; it stays so until the end of the test, so
    // base has to be read after it.
    const test::TApplicationPalette dark(test::DarkDesktopPalette());
    const QColor base = conference->palette().color(QPalette::Active, QPalette::Base);
    EXPECT_EQ(conference->font(), font) << "the page's sheet given again leaves the console's font";
    EXPECT_EQ(base, test::DarkDesktopPalette().color(QPalette::Base)) << "the console follows the desktop";
    auto* secret = Form->Console(TConsole::Private);
    EXPECT_EQ(secret->palette().color(QPalette::Active, QPalette::Base), base);
    SendConference("Eve", "after the switch", 0x000000);
    Run(240);
    // The first line was already in the console when the palette changed and has to be recoloured;
    // the second arrives afterwards and has to be readable from the start.
    for (const char* text : {"before the switch", "after the switch"}) {
        const int pos = PositionOf(*conference, QString::fromLatin1(text));
        // Stops at a missing line, as ShownAt would otherwise be asked about position -1.
        ASSERT_GE(pos, 0) << text;
        EXPECT_GE(ContrastRatio(base, ShownAt(*conference, pos)), kReadableContrast) << text;
    }
    EXPECT_GE(ContrastRatio(base, Form->Editor()->ShownFontColor()), kReadableContrast);
}

} // namespace
} // namespace murmex
