// A settings file in trouble, told in the window as well as on standard error.
#include "app/StartupFixture.h"

#include <filesystem>

namespace murmex {
namespace {

class SettingsProblemLineTest : public StartupFixture {};

// A settings file in trouble is told in the Conference console too, at the start and at the end alike.
TEST_F(SettingsProblemLineTest, SettingsProblemsShowInTheConferenceConsole) {
    // At the start: a file that is no settings file is moved aside and the defaults are used.
    const std::string folder = std::filesystem::path(SettingsFilePath()).parent_path().string();
    ASSERT_TRUE(EnsureFolder(folder));
    test::WriteWholeFile(SettingsFilePath(), "not a settings file");
    Start();
    EXPECT_TRUE(Lines(Form->Console(TConsole::Conference))
                    .join('\n')
                    .contains(QStringLiteral("Settings could not be read: kept as ")))
        << Lines(Form->Console(TConsole::Conference)).join('\n').toStdString();

    // At the end, with the window still up: a file stands where the settings folder belongs.
    std::filesystem::remove_all(folder);
    test::WriteWholeFile(folder, "");
    Program->EndChat();
    const QString conference = Lines(Form->Console(TConsole::Conference)).join('\n');
    EXPECT_TRUE(conference.contains(QStringLiteral("Settings could not be written: ") +
                                    QString::fromStdString(SettingsFilePath())))
        << conference.toStdString();
}

} // namespace
} // namespace murmex
