// Help Contents in the running program: F1 opens the one help window on the page of the language in force,
// a change of language while it is open turns its page, and a missing page is said in the window.
#include "app/StartupFixture.h"

#include "lang/TextIds.h"
#include "ui/help/HelpWindow.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QPushButton>
#include <QTextBrowser>

#include <filesystem>

namespace murmex {
namespace {

namespace fs = std::filesystem;

const QString kBuiltPages = QStringLiteral(MURMEX_BUILD_HELP_DIR);

class HelpContentsTest : public StartupFixture {
protected:
    // A returning user Ann with the language file chosen (none: the built-in English); the file comes from
    // the build into the user's language folder, as the program's own installed folder is not beside a test.
    void StartIn(const std::string& languageFile, const QString& helpFolder = kBuiltPages) {
        HelpFolder = helpFolder;
        if (!languageFile.empty()) {
            fs::create_directories(AppDataFolder() + kLanguageSubFolder);
            fs::copy_file(std::string(MURMEX_BUILD_LANGUAGE_DIR) + "/" + languageFile,
                          AppDataFolder() + kLanguageSubFolder + languageFile);
        }
        SeedSettings(false, true, u"Ann", [&languageFile](TConfigStore& config) {
            config.SetStr(ciLanguageFileName, Utf8ToUtf16(languageFile));
        });
        Start();
        ShowAndSettle();
    }

    // F1 where the user types; the help window once it is on the screen.
    THelpWindow& PressF1() {
        QTest::keyClick(Form->Editor(), Qt::Key_F1);
        THelpWindow& window = Program->HelpWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return window;
    }

    QString Text(int number) const { return QString::fromStdU16String(Program->Session().Text(number)); }
};

TEST_F(HelpContentsTest, F1OpensTheOneHelpWindowOnTheEnglishPage) {
    StartIn("");
    EXPECT_TRUE(Form->Action(u"miHelpContents")->isEnabled());
    THelpWindow& window = PressF1();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.parent(), Form);
    EXPECT_EQ(window.ShownPage(), kBuiltPages + QStringLiteral("/english.html"));
    EXPECT_TRUE(window.PageLoaded());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Murmex Chat Help"));
    const QString shown = window.Browser()->toPlainText();
    for (const char* named : {"F6", "Esc", "UDP port 24357", "Ctrl+Shift+Z"})
        EXPECT_TRUE(shown.contains(QLatin1String(named))) << named;

    // Back in the chat, F1 again brings the same window up, not a second one.
    Form->activateWindow();
    QTest::keyClick(Form->Editor(), Qt::Key_F1);
    EXPECT_EQ(Form->findChildren<THelpWindow*>().size(), 1);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(HelpContentsTest, WithGermanLoadedF1OpensTheGermanPageAndAChangeOfLanguageTurnsIt) {
    StartIn("german.lng");
    ASSERT_EQ(Text(kTextLanguageName), QStringLiteral("Deutsch"));
    THelpWindow& window = PressF1();
    EXPECT_EQ(window.ShownPage(), kBuiltPages + QStringLiteral("/german.html"));
    EXPECT_TRUE(window.PageLoaded());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Hilfe zu Murmex Chat"));
    EXPECT_EQ(NamedChild<QPushButton>(window, QStringLiteral("btClose"))->text(),
              QStringLiteral("&Schließen"));
    EXPECT_TRUE(window.Browser()->toPlainText().contains(QStringLiteral("UDP-Port 24357")));

    Form->Action(u"miDefLanguage")->trigger();
    EXPECT_EQ(window.ShownPage(), kBuiltPages + QStringLiteral("/english.html"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Murmex Chat Help"));
    EXPECT_TRUE(window.Browser()->toPlainText().contains(QStringLiteral("UDP port 24357")));
}

TEST_F(HelpContentsTest, AMissingPageIsSaidInTheWindowInTheLanguageInForce) {
    const QString emptyFolder = QString::fromStdString(Home.File("no-help"));
    StartIn("russian.lng", emptyFolder);
    THelpWindow& window = PressF1();
    EXPECT_FALSE(window.PageLoaded());
    const QString page = emptyFolder + QStringLiteral("/english.html");
    EXPECT_EQ(window.ShownPage(), page);
    EXPECT_EQ(window.Browser()->toPlainText(),
              Text(kTextHelpPageUnreadable).replace(QStringLiteral("%s"), page));
    EXPECT_TRUE(window.Browser()->toPlainText().startsWith(QStringLiteral("Не удаётся прочитать")));
}

} // namespace
} // namespace murmex
