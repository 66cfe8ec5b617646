// The help window on real widgets: which page it picks, what the shipped pages say, and what it shows
// when its page is missing.
#include "ui/help/HelpWindow.h"
#include "lang/DefaultTexts.h"
#include "lang/LanguageFile.h"
#include "lang/TextIds.h"
#include "net/UdpTransport.h"
#include "persist/ConfigStore.h"
#include "persist/DefaultSettings.h"
#include "platform/AnsiCodec.h"
#include "platform/Folders.h"
#include "support/TempDir.h"
#include "ui/NamedChild.h"
#include "ui/QtPrint.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <set>

namespace murmex {
namespace {

namespace fs = std::filesystem;

// The macro has to expand to a string literal, because QStringLiteral builds its data at compile
// time and takes nothing else.
const QString kBuiltPages = QStringLiteral(MURMEX_BUILD_HELP_DIR);

// Serves both as the text lookup handed to ApplyTexts and as the expected value. The default texts
// are bytes in code page 1252, and at() throws on a number outside the table, a negative one
// included, where [] would read past it.
std::u16string English(int number) {
    return AnsiCodecOf(1252).Decode(DefaultTexts.at(static_cast<std::size_t>(number)));
}
QString Qs(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

TEST(HelpPagePath, IsThePageNamedLikeTheLanguageFileElseEnglish) {
    test::TTempDir folder;
    for (const char* page : {"english.html", "german.html", "russian.html"})
        test::WriteWholeFile(folder.File(page), "<p>page</p>");
    struct TRow {
        const char* LanguageFile;
        const char* Page;
    };
    // The page follows the file's name alone, whatever folder it is in: "Russian.LNG" gives
    // russian.html, so the case of name and extension does not count. No language file at all
    // gives English, as does french.lng, since no french.html was written above.
    const TRow rows[] = {
        {"", "english.html"},
        {"/usr/share/murmex-chat/Language/german.lng", "german.html"},
        {"/home/ann/.local/share/Quorvane Software/Murmex Chat/Language/Russian.LNG", "russian.html"},
        {"/home/ann/Language/french.lng", "english.html"}, // no page ships for it
        {"/home/ann/Language/english.lng", "english.html"},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(HelpPagePath(QString::fromStdString(folder.Path()), row.LanguageFile),
                  QString::fromStdString(folder.File(row.Page)))
            << row.LanguageFile;
}

// A program built one folder below the build tree's src/ looks for them where the build put them.
TEST(ShippedHelpPages, AreWhereBuildTreeProgramsLookAndOnePerShippedLanguage) {
    const std::string programFolder = std::string(MURMEX_BINARY_DIR) + "/src/app/";
    // equivalent() asks whether both paths lead to the same folder on disk, so a differently
    // spelled path, with ".." in it for instance, still passes.
    EXPECT_TRUE(fs::equivalent(InstalledDataFolder(programFolder) + kHelpSubFolder, MURMEX_BUILD_HELP_DIR));
    // Comparing whole sets catches both a source page the build did not copy and a page left in
    // the build after its source went.
    EXPECT_EQ(test::FileStemsIn(MURMEX_BUILD_HELP_DIR, ".html"),
              test::FileStemsIn(MURMEX_HELP_SOURCE_DIR, ".html"));
    std::set<std::string> pages = test::FileStemsIn(MURMEX_BUILD_LANGUAGE_DIR, ".lng");
    // English is added by hand because its texts are compiled in and need no .lng file. A
    // french.lng in the build without a french.html would fail the comparison below.
    pages.insert("english");
    EXPECT_EQ(test::FileStemsIn(MURMEX_BUILD_HELP_DIR, ".html"), pages);
}

struct TShippedPage {
    const char* Name;   // Name + ".html"; Name + ".lng" the language file, but for English
    const char* HotKey; // the default system hot key as the language spells it
};
// GoogleTest finds this by the argument's type, so it must stay in the namespace of TShippedPage;
// failures then show the language's name.
void PrintTo(const TShippedPage& page, std::ostream* out) {
    *out << page.Name;
}

class ShippedHelpPage : public ::testing::TestWithParam<TShippedPage> {
protected:
    // The raw HTML, not the browser's text: tags are gone from the latter, and the check for
    // outward references needs them.
    static QString Source() {
        return QString::fromStdString(
            test::ReadWholeFile(std::string(MURMEX_BUILD_HELP_DIR) + "/" + GetParam().Name + ".html"));
    }
    // The page's title is the help window's own, in the page's language.
    static std::u16string LanguageTitle() {
        if (std::string_view(GetParam().Name) == "english")
            return English(kTextHelpTitle);
        TLanguageFile file;
        file.SetKeyDigits(TLanguageFile::kProgramKeyDigits);
        // An EXPECT, since the ASSERT macros return no value and cannot be used in a function
        // returning a string. After a failed load the test carries on.
        EXPECT_EQ(file.Load(std::string(MURMEX_BUILD_LANGUAGE_DIR) + "/" + GetParam().Name + ".lng"),
                  TLangFileLoad::lfLoaded);
        return file.FindText(kTextHelpTitle);
    }
};

TEST_P(ShippedHelpPage, TellsTheKeysThePortTheCodePageAndWhereTheFilesLive) {
    THelpWindow window(kBuiltPages, nullptr);
    // The folder is made up: only the name at the end of the path picks the page.
    window.ApplyTexts(English, std::string("/somewhere/") + GetParam().Name + ".lng");
    window.Execute();
    ASSERT_TRUE(window.PageLoaded()) << window.ShownPage().toStdString();
    EXPECT_EQ(window.ShownPage(),
              kBuiltPages + u'/' + QLatin1String(GetParam().Name) + QStringLiteral(".html"));
    const QString shown = window.Browser()->toPlainText();
    // The port on the wire as the transport puts it there, and the setting that makes it.
    const std::int32_t setting = DefaultIntOf(DefaultSettings[ciUdpPort].Definition);
    // WirePort gives the port in network byte order; ntohs turns it back into the number a reader
    // would see.
    const QString wire = QString::number(ntohs(WirePort(static_cast<std::uint32_t>(setting))));
    const QString named[] = {QStringLiteral("F6"),
                             QStringLiteral("Esc"),
                             QStringLiteral("F1"),
                             QLatin1String(GetParam().HotKey),
                             QStringLiteral("murmex-chat"),
                             QStringLiteral("UDP"),
                             wire,
                             QString::number(setting),
                             QStringLiteral("udp_port"),
                             QStringLiteral("1251"),
                             QStringLiteral("1252"),
                             QStringLiteral("~/.config/Quorvane Software/Murmex Chat.reg"),
                             QStringLiteral("~/.local/share/Quorvane Software/Murmex Chat/"),
                             QStringLiteral(".history"),
                             QStringLiteral("*.lng")};
    // The rendered text is searched, so markup inside a term does not matter, but its spelling and
    // case do.
    for (const QString& text : named)
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    // The loop above follows whatever the code computes. This fixed number makes a changed default
    // port or conversion fail even if the pages were changed along with it.
    EXPECT_EQ(wire, QStringLiteral("24357"));
    EXPECT_EQ(window.Browser()->documentTitle(), Qs(LanguageTitle()));
}

// Our own text and nothing else: no link, picture, script or style that could reach out of the page.
TEST_P(ShippedHelpPage, ReachesNothingOutsideItself) {
    // The \b keeps longer tag names apart: "<a href" matches, "<abbr>" does not. The "://"
    // alternative also forbids an address written as plain text.
    static const QRegularExpression outward(
        QStringLiteral(R"(<\s*(a|img|script|style|link|iframe|object)\b|://)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString source = Source();
    // An unreadable or empty page would pass the search for outward references, having nothing to
    // match.
    EXPECT_FALSE(source.isEmpty());
    EXPECT_FALSE(outward.match(source).hasMatch()) << outward.match(source).captured().toStdString();
    EXPECT_TRUE(source.contains(QStringLiteral("<meta charset=\"utf-8\">")));
}

// This list is not drawn from the folders, so a new language needs its own row here to have its
// page's contents checked.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedHelpPage,
                         ::testing::Values(TShippedPage{"english", "Ctrl+Shift+Z"},
                                           TShippedPage{"german", "Strg+Umschalt+Z"},
                                           TShippedPage{"russian", "Ctrl+Shift+Z"}),
                         [](const ::testing::TestParamInfo<TShippedPage>& param) {
                             // The name becomes part of the test's name, where GoogleTest allows
                             // only letters, digits and underscores, and it must be unique.
                             return std::string(param.param.Name);
                         });

TEST(HelpWindow, AMissingPageIsSaidInTheWindowAndTriedAgainAtTheNextOpening) {
    test::TTempDir folder;
    THelpWindow window(QString::fromStdString(folder.Path()), nullptr);
    window.ApplyTexts(English, "");
    window.Execute();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString page = QString::fromStdString(folder.File("english.html"));
    // ShownPage names the page that was wanted even when it could not be read; PageLoaded tells
    // the two cases apart.
    EXPECT_EQ(window.ShownPage(), page);
    EXPECT_FALSE(window.PageLoaded());
    EXPECT_EQ(
        window.Browser()->toPlainText(),
        QStringLiteral("The help page cannot be read: %1. Reinstalling the program puts it back.").arg(page));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Murmex Chat Help"));

    window.close();
    // Written only after the first opening has failed, and the same window is used again, so the
    // text below can appear only if Execute reads the file anew.
    test::WriteWholeFile(folder.File("english.html"), "<p>Press <b>F6</b>.</p>");
    window.Execute();
    EXPECT_TRUE(window.PageLoaded());
    EXPECT_EQ(window.Browser()->toPlainText(), QStringLiteral("Press F6."));
}

TEST(HelpWindow, TakesALanguageWhileOpenAndClosesWithEscOrItsButton) {
    THelpWindow window(kBuiltPages, nullptr);
    window.ApplyTexts(English, "");
    window.Execute();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.ShownPage(), kBuiltPages + QStringLiteral("/english.html"));
    QPushButton* close = NamedChild<QPushButton>(window, QStringLiteral("btClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("&Close"));
    // The browser holds the focus, so it is the widget that receives the Esc pressed further down.
    EXPECT_TRUE(window.Browser()->hasFocus());

    // The marked texts come from this lookup and the page from the path, so each argument of
    // ApplyTexts shows its own effect: the title gains " (de)" and the page becomes german.html.
    const auto german = [](int number) { return English(number) + u" (de)"; };
    window.ApplyTexts(german, "/usr/share/murmex-chat/Language/german.lng");
    // No Execute comes in between: ApplyTexts alone must change the page of an open window.
    EXPECT_EQ(window.ShownPage(), kBuiltPages + QStringLiteral("/german.html"));
    EXPECT_TRUE(window.PageLoaded());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Murmex Chat Help (de)"));
    EXPECT_EQ(close->text(), QStringLiteral("&Close (de)"));

    // Sent to the browser rather than the window, to prove that the text view does not keep the
    // key to itself.
    QTest::keyClick(window.Browser(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    // Closing only hides the window, which lives on the stack, so it can be opened again and the
    // close pointer stays valid for the second way out.
    window.Execute();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace murmex
