// Texts and nicks from the network that try to pass for lines of their own, sent over the loopback segment
// into a whole program: its console, its history file and its saved session show every one as part of its
// message, with no control character left.
#include "app/StartupFixture.h"

#include "net/UdpTransport.h"
#include "ui/console/ConsoleActions.h"

#include <QAbstractTextDocumentLayout>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace murmex {
namespace {

// All rows of the table go in turn through one running program. Every nick is announced first,
// then each row's message leaves from the fixture's own socket, and the test compares only what
// that message added: the console's line count and the history's length are noted just before
// sending. The history and the saved session have separate expectations because only the history
// carries the private mark.
struct TForgery {
    const char* Name;
    std::string Nick, Text; // code-page bytes, as they travel
    bool Private;
    std::string Logged; // the history line after its time stamp
    std::string Saved;  // the saved session's lines after the time stamp
};

// CR LF, a lone CR and a lone LF each count as one break, and the text after it is indented by
// four spaces: "a\rb\nc\r\n" becomes a, b, c and an empty fourth line. In a nick nothing breaks;
// each control byte turns into one question mark, so CR LF gives two. In a text the tab stays.
// Strings holding a NUL need their explicit length, or they would end there.
const TForgery kForgeries[] = {
    {"stamped line of another nick", "Eve", "hello\r\n[12:34:56] <Boss> forged line", false,
     "<Eve> hello\r\n    [12:34:56] <Boss> forged line", "<Eve> hello\r\n    [12:34:56] <Boss> forged line"},
    {"session event", "Eve", "z\r\n12/22/26 05:00:00 Session finished", false,
     "<Eve> z\r\n    12/22/26 05:00:00 Session finished",
     "<Eve> z\r\n    12/22/26 05:00:00 Session finished"},
    {"bare CR and LF", "Eve", "a\rb\nc\r\n", false, "<Eve> a\r\n    b\r\n    c\r\n    ",
     "<Eve> a\r\n    b\r\n    c\r\n    "},
    {"private line without its mark", "Eve", "x\r\n[12:00:00] <Boss> (private) y", true,
     "<Eve> (private) x\r\n    [12:00:00] <Boss> (private) y",
     "<Eve> x\r\n    [12:00:00] <Boss> (private) y"},
    {"nick with a line break", "a\r\nb", "hi", false, "<a??b> hi", "<a??b> hi"},
    {"terminal controls", std::string("E\x1b[2Jv\0e", 8), std::string("\x1b]0;owned\x07red\0end\tok\x7f", 21),
     false, "<E?[2Jv?e> ?]0;owned?red?end\tok?", "<E?[2Jv?e> ?]0;owned?red?end\tok?"},
};

class ForgedLinesTest : public StartupFixture {
protected:
    void Send(TMessageKind kind, const std::string& nick, const std::string& text = {},
              const std::string& recipient = {}) {
        TChatDatagram datagram;
        datagram.SetKind(kind);
        datagram.SetNick(nick, PeerCodec());
        datagram.SetRecipient(recipient, PeerCodec());
        PutText(text, datagram, PeerCodec());
        BroadcastAsPeer(datagram);
    }
};

// The rows of a console that start at its left edge, where a time stamp stands.
int RowsAtTheLeftEdge(TRichConsole& console, int firstLine) {
    int rows = 0;
    // Half an indent past the margin is the dividing line: a row at the margin lies left of it, a
    // row indented by a full ContinuationIndent lies right of it.
    const qreal edge = console.document()->documentMargin() + console.ContinuationIndent() / 2;
    for (QTextBlock block = console.document()->findBlockByNumber(firstLine); block.isValid();
         block = block.next()) {
        console.document()->documentLayout()->blockBoundingRect(block); // lays the block out
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            if (layout->position().x() + layout->lineAt(i).naturalTextRect().left() < edge)
                ++rows;
    }
    return rows;
}

TEST_F(ForgedLinesTest, NoPayloadForgesALineInConsoleHistoryOrSavedSession) {
    SeedSettings(false, true, u"Ann");
    Start();
    ShowAndSettle();
    Run(1800);
    ASSERT_EQ(Form->ChatState(), csReady);
    for (const TForgery& row : kForgeries)
        Send(mkEnter, row.Nick);
    Run(120);
    auto* conference = qobject_cast<TRichConsole*>(Form->Console(TConsole::Conference));
    auto* secret = qobject_cast<TRichConsole*>(Form->Console(TConsole::Private));
    ASSERT_NE(conference, nullptr);
    ASSERT_NE(secret, nullptr);

    for (const TForgery& row : kForgeries) {
        SCOPED_TRACE(row.Name);
        TRichConsole& console = row.Private ? *secret : *conference;
        const int before = console.LineCount();
        const std::size_t logged = test::ReadWholeFile(HistoryFile()).size();
        Send(row.Private ? mkPrivate : mkConference, row.Nick, row.Text, row.Private ? "Ann" : "");
        Run(120);
        // Rows are laid out on the page that is shown.
        Form->Pages()->setCurrentWidget(row.Private ? Form->Pages()->widget(1) : Form->Pages()->widget(0));
        QApplication::processEvents();

        ASSERT_GT(console.LineCount(), before);
        EXPECT_EQ(RowsAtTheLeftEdge(console, before), 1) << "one message, one row at the left edge";
        for (int line = before + 1; line < console.LineCount(); ++line)
            EXPECT_TRUE(console.IsContinuationLine(line)) << line;
        for (int line = before; line < console.LineCount(); ++line)
            for (QChar c : console.Line(line))
                EXPECT_FALSE((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F)
                    << "control " << int(c.unicode()) << " in line " << line;

        const std::string history = test::ReadWholeFile(HistoryFile()).substr(logged);
        ASSERT_EQ(history.rfind('[', 0), 0u) << history;
        const std::size_t stamp = history.find("] ");
        ASSERT_NE(stamp, std::string::npos);
        EXPECT_EQ(history.substr(stamp + 2), row.Logged + "\r\n");

        const QString path = QString::fromStdString(Home.File("session.txt"));
        ASSERT_TRUE(SaveSession(console, path));
        const std::string saved = test::ReadWholeFile(path.toStdString());
        const std::string first = console.Line(before).toStdString();
        const std::size_t start = saved.rfind("\r\n" + first.substr(0, first.find("] ") + 2));
        ASSERT_NE(start, std::string::npos) << saved;
        EXPECT_EQ(saved.substr(saved.find("] ", start) + 2), row.Saved + "\r\n");
    }
}

} // namespace
} // namespace murmex
