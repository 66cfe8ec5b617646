// The RTF writer's escaping, and our RTF read back by an independent reader (unrtf).
#include "ui/console/RtfWriter.h"
#include "support/TempDir.h"
#include "ui/console/ConsoleActions.h"
#include "ui/console/ConsoleTestSupport.h"

#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace murmex {
namespace {

// Checks RTF at three levels: the bytes TRtfWriter gives for text and runs, the files a console
// saves, and the dialog setup for saving. In escaped text, characters beyond ASCII are written as
// signed 16-bit numbers, each with a "?" for readers that don't know them, and neighbours share
// one group. For U+1F600 the first half is 0xD83D, or 55357, and 55357 - 65536 gives -10179. Saved
// files are read back through unrtf or byte by byte, and the file name's extension decides between
// RTF and plain text.
TEST(RtfWriterTest, EscapesEveryCharacterThatCouldBeMarkup) {
    struct TCase {
        QString Text;
        QByteArray Rtf;
    };
    const TCase cases[] = {
        {"plain text", "plain text"},
        {"a\\b{c}d", "a\\\\b\\{c\\}d"},
        {"tab\there", "tab\\tab here"},
        {QString::fromUtf16(u"\u0001\u001b\u007f"), "\\'01\\'1b\\'7f"},
        {QString::fromUtf16(u"\u00e9t\u00e9"), "{\\u233?}t{\\u233?}"},
        {QString::fromUtf16(u"\u041f\u0440"), "{\\u1055?\\u1088?}"},
        {QString::fromUtf16(u"\U0001F600"), "{\\u-10179?\\u-8704?}"}, // both halves, signed
        {QString::fromUtf16(u"a\u2028b"), "a\\line b"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TRtfWriter::EscapeText(c.Text), c.Rtf) << c.Text.toStdString();
}

// Runs are added first and Finish builds the document, so its tables can cover every run. Two runs
// share a font and a colour, yet each is listed once: font 0 and colour 1. A run without a colour
// refers to entry 0, the automatic colour.
TEST(RtfWriterTest, TablesHoldEachFontAndColourOnce) {
    TRtfWriter writer;
    writer.AddRun({"a", "DejaVu Sans", 10, QColor(255, 0, 0), false, false, false, false});
    writer.AddRun({"b", "DejaVu Sans", 12, QColor(255, 0, 0), true, false, true, false});
    writer.AddRun({"c", "Mono{x}", 10, std::nullopt, false, true, false, false});
    writer.EndParagraph();
    const QByteArray rtf = writer.Finish();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.trimmed().endsWith("}"));
    EXPECT_EQ(rtf.count("\\red255\\green0\\blue0;"), 1);
    // Font names pass through the same escaping as text; a bare brace in one would end the table's
    // group early.
    EXPECT_TRUE(rtf.contains("{\\f1\\fnil Mono\\{x\\};}"));
    // RTF counts font sizes in half points, so 12 becomes 24. The first and third flags of the run
    // show up as bold and underline.
    EXPECT_TRUE(rtf.contains("{\\f0\\fs24\\cf1\\b\\ul b}"));
    EXPECT_TRUE(rtf.contains("{\\f1\\fs20\\cf0\\i c}"));
}

// Each test saves into its own temporary folder. The writer gets no style here, so the stamp and
// notice colours seen in saved files are its defaults.
class ConsoleSaveTest : public ::testing::Test {
protected:
    ConsoleSaveTest() : Writer({}, [] { return std::time_t{0}; }) {}
    QString File(const char* name) const { return QString::fromStdString(Temp.File(name)); }

    test::TTempDir Temp;
    TRichConsole Console;
    TConsoleWriter Writer;
};

TEST_F(ConsoleSaveTest, RtfReadsBackWithTextAndColours) {
    // Nick and text hold HTML, RTF and placeholder markup, so anything left unescaped would change
    // what the reader gives back.
    const QString nick = R"(<img src="/some/fifo">)";
    const QString text =
        QString::fromUtf16(u"{\\rtf1 \\par} %2 \u041f\u0440\u0438\u0432\u0435\u0442 \U0001F600 end");
    Writer.AddChatLine(Console, true, false, 0x0000FF, nick, "", text, false, false);
    Writer.AddNoticeLine(Console, false, false, "second line");
    const QString path = File("session.rtf");
    QString error;
    ASSERT_TRUE(Console.SaveToFile(path, &error)) << error.toStdString();

    const QString html = test::RunUnrtf("--html", path);
    EXPECT_TRUE(html.contains(R"(<font color="#808080">)")) << html.toStdString(); // time stamp
    // The message colour 0x0000FF has red in its low byte, which HTML writes the other way round
    // as #ff0000.
    EXPECT_TRUE(html.contains(R"(<font color="#ff0000">)"));                       // the message colour
    EXPECT_TRUE(html.contains(R"(<font color="#008000">)"));                       // the notice
    EXPECT_TRUE(html.contains("<u>"));                                             // the nick's link effect
    const QString shown = test::HtmlText(html);
    // Compares the whole line, stamp included, after tags and references are taken out of the
    // HTML.
    EXPECT_TRUE(shown.contains(Console.Line(0))) << shown.toStdString();
    EXPECT_TRUE(shown.contains("second line"));
}

TEST_F(ConsoleSaveTest, RtfTextModeReadsTheSameCharacters) {
    // A tab separates "d" and "e"; the check below stops before it, so the way the reader prints a
    // tab does not matter.
    Writer.AddNoticeLine(Console, false, false, R"(a\b{c}d	e)");
    Writer.AddNoticeLine(Console, false, false, "two");
    const QString path = File("plain.rtf");
    ASSERT_TRUE(Console.SaveToFile(path));
    const QString text = test::RunUnrtf("--text", path);
    EXPECT_TRUE(text.contains(R"(a\b{c}d)")) << text.toStdString();
    EXPECT_TRUE(text.contains("two"));
}

TEST_F(ConsoleSaveTest, TxtInAnyCaseIsPlainText) {
    Writer.AddChatLine(Console, false, false, 0x0000FF, "Ann", "", QString::fromUtf16(u"h\u00e9llo {\\b}"),
                       false, false);
    Writer.AddNoticeLine(Console, false, false, "bye");
    for (const char* name : {"private.txt", "PRIVATE.TXT", "Mixed.TxT"}) {
        const QString path = File(name);
        ASSERT_TRUE(Console.SaveToFile(path)) << name;
        // Plain text is UTF-8, where the accented letter takes the two bytes c3 a9. Braces and
        // backslashes stay as they are, and every line ends in "\r\n", the last one included.
        EXPECT_EQ(test::ReadWholeFile(path.toStdString()), "<Ann> h\xc3\xa9llo {\\b}\r\nbye\r\n") << name;
    }
}

TEST_F(ConsoleSaveTest, NameWithoutExtensionGetsRtf) {
    Writer.AddNoticeLine(Console, false, false, "x");
    const QString path = WithDefaultSuffix(File("Conference"));
    EXPECT_TRUE(path.endsWith("Conference.rtf"));
    // A name that already has an extension is left alone.
    EXPECT_EQ(WithDefaultSuffix(File("notes.txt")), File("notes.txt"));
    ASSERT_TRUE(SaveSession(Console, path));
    // Searching backwards from position 0 can match only at the start, so 0 means the file begins
    // with the RTF header.
    EXPECT_EQ(test::ReadWholeFile(path.toStdString()).rfind("{\\rtf1", 0), 0u);
}

// A saved session may hold private messages: a new file is readable by its owner alone, whatever the
// umask; a file saved over keeps the mode its owner gave it.
TEST_F(ConsoleSaveTest, NewFilesAreTheOwnersAloneAndOldOnesKeepTheirMode) {
    Writer.AddNoticeLine(Console, false, false, "(private) see you");
    const struct {
        const char* name;
        int existingMode; // -1: no file yet
        mode_t mode;
    } rows[] = {
        {"new.rtf", -1, 0600},
        {"new.txt", -1, 0600},
        {"shared.rtf", 0644, 0644},
        {"mine.txt", 0600, 0600},
    };
    // Under this mask a file created with the usual 0666 would get 0644, so a result of 0600 must
    // come from the save itself.
    const mode_t previous = umask(022);
    for (const auto& row : rows) {
        const QString path = File(row.name);
        if (row.existingMode >= 0) {
            test::WriteWholeFile(path.toStdString(), "old");
            // The mode is set explicitly, because the mode a file gets on creation depends on the
            // mask.
            ASSERT_EQ(chmod(path.toUtf8().constData(), static_cast<mode_t>(row.existingMode)), 0);
        }
        ASSERT_TRUE(SaveSession(Console, path)) << row.name;
        struct stat info {};
        ASSERT_EQ(stat(path.toUtf8().constData(), &info), 0);
        // Keeps the permission bits and drops the file type that st_mode also holds.
        EXPECT_EQ(info.st_mode & 07777, row.mode) << row.name;
    }
    // The mask belongs to the whole process and would otherwise carry over into later tests.
    umask(previous);
}

TEST_F(ConsoleSaveTest, FailureIsReported) {
    Writer.AddNoticeLine(Console, false, false, "x");
    QString error;
    // The parent folder does not exist, so the file cannot be created.
    EXPECT_FALSE(Console.SaveToFile(File("no/such/folder/s.rtf"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// The first argument picks the texts: 136 and 2 for a conference, 137 and 3 for private messages.
// The file name comes without an extension, as the suffix is given separately.
TEST(SaveSessionSetupTest, TitleNameAndFilterComeFromTheTexts) {
    const TTextLookup texts = [](int n) {
        switch (n) {
        case 2:
            return QStringLiteral("Conference");
        case 3:
            return QStringLiteral("Private");
        case 136:
            return QStringLiteral("saving conference");
        case 137:
            return QStringLiteral("saving private messages");
        case 138:
            return QStringLiteral("Rich text");
        case 139:
            return QStringLiteral("All files");
        default:
            return QString();
        }
    };
    const TSaveSessionSetup conference = SaveSessionSetup(true, "Murmex Chat", texts);
    EXPECT_EQ(conference.Title, "Murmex Chat - saving conference");
    EXPECT_EQ(conference.FileName, "Conference");
    // Two semicolons separate the filters in the form Qt's file dialogs take.
    EXPECT_EQ(conference.Filter, "Rich text (*.rtf);;All files (*)");
    EXPECT_EQ(conference.DefaultSuffix, "rtf");
    const TSaveSessionSetup priv = SaveSessionSetup(false, "Murmex Chat", texts);
    EXPECT_EQ(priv.Title, "Murmex Chat - saving private messages");
    EXPECT_EQ(priv.FileName, "Private");
}

} // namespace
} // namespace murmex
