// The colours a console shows: on a dark palette every line reads well, whatever colour it was sent in; on
// a light one each colour is shown exactly as sent; the saved session keeps the colours as sent either way;
// a change of palette while the console runs shows its lines anew.
#include "ui/console/ConsoleColors.h"

#include "support/TempDir.h"
#include "ui/Palettes.h"
#include "ui/QtPrint.h"
#include "ui/console/ConsoleTestSupport.h"
#include "ui/console/ConsoleWriter.h"
#include "ui/menus/ColorTable.h"
#include "ui/menus/MenuTestSupport.h"
#include "ui/qt/ColorRef.h"
#include "ui/qt/ReadableColor.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace murmex {
namespace {

using test::ColorAt;

// A fixed time gives every line the same stamp, so files saved from two consoles can be compared
// byte for byte.
constexpr std::time_t kNoon = 1700000000;

// Sets both roles outright, so the light tests don't depend on the palette the desktop or platform
// supplies.
QPalette LightConsolePalette() {
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

// Only 111 has a real text; any other number shows itself, so 7 gives #7.
QString Texts(int number) {
    return number == 111 ? QStringLiteral("Network error!") : QStringLiteral("#%1").arg(number);
}

// The tests share one cycle: the writer fills a console, ShownColours reads back the colour of
// each character, and ExpectReadable measures those against the console's background. One writer
// serves every console in a test, so two consoles filled in turn get the same styles and stamps.
class ConsoleColorsTest : public ::testing::Test {
protected:
    ConsoleColorsTest() : Writer(Texts, [] { return kNoon; }) {
        // Up to 1024 lines are kept and 50 go at a trimming. The colours are 0x00BBGGRR, so
        // 0x0000FF is red, and the first of them, grey, is the stamp's.
        Writer.SetConsoleStyle(1024, 50, 0x808080, 0x008000, 0xFF00FF, 0x0000FF);
    }

    // Every kind of line in every colour a console meets: the colour menu's, a black own line, the
    // console's fixed colours (time stamps, notices, welcome, errors) and its own text colour.
    void WriteEveryKindOfLine(TRichConsole& console) {
        // The web address puts a link into each line, so link text is judged in every menu colour
        // too.
        for (std::uint32_t colour : ColorTable)
            Writer.AddChatLine(console, true, false, colour, QStringLiteral("Eve"), QString(),
                               QStringLiteral("text in colour %1, see www.example.org").arg(colour, 6, 16),
                               false, false);
        Writer.AddChatLine(console, true, false, 0x000000, QStringLiteral("Ann"), QStringLiteral("Bob"),
                           QStringLiteral("my own line"), true, true);
        Writer.AddNoticeLine(console, true, false, QStringLiteral("<Eve> entering chat..."));
        Writer.AddWelcomeLine(console, false, QStringLiteral("Welcome"));
        Writer.AddErrorLine(console, false, QStringLiteral("Data send error."), 10065);
        Writer.AddProblemLine(console, false, QStringLiteral("The settings file is damaged"));
        // This line carries no colour of its own, which exercises the fallback to the palette in
        // ShownColours.
        Writer.AppendConsoleLine(console, QStringLiteral("a line in the console's own colour"));
    }

    // The colour each character is shown in, the console's text colour where it has none of its own.
    static std::vector<QColor> ShownColours(const TRichConsole& console) {
        std::vector<QColor> colours;
        for (int pos = 0; pos < console.TextLength(); ++pos) {
            // An empty result means the character has no colour set. The Active group is named
            // outright so that the answer doesn't change with the window's focus.
            const std::optional<std::uint32_t> colour = ColorAt(console, pos);
            colours.push_back(colour ? FromColorRef(*colour)
                                     : console.palette().color(QPalette::Active, QPalette::Text));
        }
        return colours;
    }

    // Relies on Text and ShownColours counting positions alike, as one index serves both. A failed
    // ASSERT leaves only this helper, at the first unreadable character; the calling test goes on.
    static void ExpectReadable(const TRichConsole& console) {
        const QColor base = console.palette().color(QPalette::Active, QPalette::Base);
        const QString text = console.Text();
        const std::vector<QColor> colours = ShownColours(console);
        for (int pos = 0; pos < static_cast<int>(colours.size()); ++pos) {
            // Spaces leave no ink, so their colour doesn't matter.
            if (text.at(pos).isSpace())
                continue;
            ASSERT_GE(ContrastRatio(base, colours[pos]), kReadableContrast)
                << colours[pos].name().toStdString() << " at " << pos << " on " << base.name().toStdString();
        }
    }

    TConsoleWriter Writer;
};

TEST_F(ConsoleColorsTest, ADarkConsoleShowsEveryLineReadable) {
    auto console = test::ShownConsole();
    console->setPalette(test::DarkDesktopPalette());
    WriteEveryKindOfLine(*console);
    ExpectReadable(*console);
}

// Judges painted pixels instead of stored formats, so it also covers the step from a character's
// format to the screen.
TEST_F(ConsoleColorsTest, ALineReceivedInBlackReadsOnTheScreenOfADarkConsole) {
    auto console = test::ShownConsole();
    console->setPalette(test::DarkDesktopPalette());
    Writer.AddChatLine(*console, false, false, 0x000000, QStringLiteral("Eve"), QString(),
                       QStringLiteral("WWWW black text"), false, false);
    QApplication::processEvents();
    const QImage screen = console->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor base = console->palette().color(QPalette::Active, QPalette::Base);
    // Smoothed glyph edges blend into the background and would measure too low, so the strongest
    // ink in the picture is compared.
    const QColor ink = test::StrongestInk(screen, screen.rect(), base);
    EXPECT_GE(ContrastRatio(base, ink), kReadableContrast) << ink.name().toStdString();
}

TEST_F(ConsoleColorsTest, ConsolesFollowTheApplicationsPalette) {
    // Set before the console is made, which never gets a palette of its own here. Being declared
    // first, it is also destroyed last, so the old palette returns only after the console is gone.
    const test::TApplicationPalette dark(test::DarkDesktopPalette());
    auto console = test::ShownConsole();
    EXPECT_EQ(console->palette().color(QPalette::Base), test::DarkDesktopPalette().color(QPalette::Base));
    WriteEveryKindOfLine(*console);
    ExpectReadable(*console);
}

TEST_F(ConsoleColorsTest, ALightConsoleShowsEveryColourAsSent) {
    auto console = test::ShownConsole();
    console->setPalette(LightConsolePalette());
    struct TCase {
        // In 0x00BBGGRR order: 0x00FFFF is full green and red, hence yellow.
        std::uint32_t Sent;
        std::optional<std::uint32_t> Shown; // none: the console's own text colour
    };
    std::vector<TCase> cases;
    for (std::uint32_t colour : ColorTable)
        cases.push_back({colour, colour});
    // Below the menus' ratio on white, yet shown as always: yellow, and the colour dialog's light grey.
    for (std::uint32_t colour : {0x00FFFFu, 0xC0C0C0u, 0xFFFFFFu})
        cases.push_back({colour, colour});
    // These two values stand for no particular colour, so the characters must carry none and
    // follow the palette.
    cases.push_back({kColorWindowText, std::nullopt});
    cases.push_back({kColorDefault, std::nullopt});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Sent);
        // Each case starts from an empty console, so its line begins at position 0 and the stamp's
        // length is the offset of the nick.
        console->Clear();
        Writer.AddChatLine(*console, true, false, c.Sent, QStringLiteral("Eve"), QString(),
                           QStringLiteral("hello"), false, false);
        const int stamp = static_cast<int>(Writer.TimeStamp().size());
        // The stamp keeps the grey given to SetConsoleStyle, whatever colour the line was sent in;
        // all that follows it, nick and separators included, has the sent one.
        EXPECT_EQ(ColorAt(*console, 0), 0x808080u);
        for (int pos = stamp; pos < console->TextLength(); ++pos)
            EXPECT_EQ(ColorAt(*console, pos), c.Shown) << "at " << pos;
    }
}

TEST_F(ConsoleColorsTest, TheSavedSessionKeepsTheColoursAsSent) {
    auto light = test::ShownConsole();
    light->setPalette(LightConsolePalette());
    auto dark = test::ShownConsole();
    dark->setPalette(test::DarkDesktopPalette());
    // The same writer and the same calls for both, so any difference in the files could come only
    // from the palette.
    WriteEveryKindOfLine(*light);
    WriteEveryKindOfLine(*dark);
    // A record of the conversation: the same file, whatever the desktop showed.
    EXPECT_EQ(dark->ToRtf(), light->ToRtf());
    EXPECT_EQ(dark->ToPlainTextBytes(), light->ToPlainTextBytes());
    EXPECT_TRUE(dark->ToRtf().contains("\\red0\\green0\\blue0;")) << "black stays black";

    // Must outlive the unrtf run below, which reads the file from this folder.
    const test::TTempDir folder;
    const QString path = QString::fromStdString(folder.File("dark.rtf"));
    ASSERT_TRUE(dark->SaveToFile(path));
    // A separate RTF reader confirms that black survives as a colour of the text, beyond being
    // listed in the file's colour table.
    const QString html = test::RunUnrtf(QStringLiteral("--html"), path);
    EXPECT_TRUE(html.contains(QStringLiteral(R"(<font color="#000000">)"))) << html.toStdString();
}

TEST_F(ConsoleColorsTest, AChangeOfPaletteShowsTheLinesAnew) {
    auto console = test::ShownConsole();
    console->setPalette(LightConsolePalette());
    WriteEveryKindOfLine(*console);
    // Both snapshots are taken under the light palette, before anything changes, and are the
    // measure for the rest of the test.
    const std::vector<QColor> asSent = ShownColours(*console);
    const QByteArray rtf = console->ToRtf();

    // No event loop turn follows, so the old lines must already be recoloured when setPalette
    // returns.
    console->setPalette(test::DarkDesktopPalette());
    ExpectReadable(*console);
    // Compared before the next line is added, which would change the file by itself.
    EXPECT_EQ(console->ToRtf(), rtf);
    Writer.AddChatLine(*console, true, false, 0x000000, QStringLiteral("Eve"), QString(),
                       QStringLiteral("a new line follows the palette"), false, false);
    ExpectReadable(*console);

    console->setPalette(LightConsolePalette());
    std::vector<QColor> back = ShownColours(*console);
    // Cuts off the line added under the dark palette. It stands at the end, and far too few lines
    // were written for a trimming, so the earlier characters keep their positions.
    back.resize(asSent.size());
    EXPECT_EQ(back, asSent) << "a light palette again shows each colour as sent";
}

TEST_F(ConsoleColorsTest, ASelectionRecolouredOnADarkConsoleReadsAndIsSavedAsChosen) {
    auto console = test::ShownConsole();
    console->setPalette(test::DarkDesktopPalette());
    console->AddLine(QStringLiteral("hello world"));
    // Selects hello only; world keeps no colour of its own. The selection stays in place, so both
    // colour changes below act on the same five characters.
    console->SetSelection(0, 5);
    console->SetSelColor(0x000000);
    ExpectReadable(*console);
    EXPECT_TRUE(console->ToRtf().contains("\\red0\\green0\\blue0;"));
    // Takes the chosen colour away again: the characters go back to the palette's text colour, and
    // black, used nowhere else here, leaves the saved file.
    console->SetSelColor(kColorWindowText);
    EXPECT_EQ(ColorAt(*console, 0), std::nullopt);
    EXPECT_FALSE(console->ToRtf().contains("\\red0\\green0\\blue0;"));
}

} // namespace
} // namespace murmex
