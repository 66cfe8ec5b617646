// A settings file in trouble, told in the window as well as on standard error.
#include "app/StartupFixture.h"

#include <cstdio>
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

// A settings file written by hand, its texts as strings: the chat runs under its nick and on its address, and
// a value it cannot use is said on standard error and in the Conference console.
TEST_F(SettingsProblemLineTest, AHandWrittenSettingsFileIsUsedAndAMistypedValueIsSaid) {
    ASSERT_TRUE(EnsureFolder(std::filesystem::path(SettingsFilePath()).parent_path().string()));
    char port[16];
    std::snprintf(port, sizeof(port), "%08x", static_cast<unsigned>(Port()));
    test::WriteWholeFile(SettingsFilePath(), std::string("Windows Registry Editor Version 5.00\n\n"
                                                         "[HKEY_CURRENT_USER\\SOFTWARE\\Quorvane Software\\"
                                                         "Murmex Chat]\n"
                                                         "\"user_name\"=\"Regina\"\n"
                                                         "\"broadcast_ip\"=\"127.255.255.255\"\n"
                                                         "\"first_run\"=dword:00000000\n"
                                                         "\"udp_port\"=dword:") +
                                                 port + "\n\"snap_enabled\"=\"no\"\n");
    testing::internal::CaptureStderr();
    Start();
    const std::string err = testing::internal::GetCapturedStderr();
    ShowAndSettle();
    Run(2000);
    EXPECT_EQ(Program->Settings().Nick.UserName(), u"Regina");
    EXPECT_EQ(Program->Settings().Network.BroadcastIp(), u"127.255.255.255");
    EXPECT_EQ(Program->Engine().ChatState(), csReady);
    const QString line =
        QStringLiteral("Setting snap_enabled (REG_SZ, 6 bytes) in the settings file is of the "
                       "wrong type or size and was skipped; the default is in use");
    EXPECT_NE(err.find(line.toStdString() + "\n"), std::string::npos) << err;
    EXPECT_TRUE(Lines(Form->Console(TConsole::Conference)).contains(line))
        << Lines(Form->Console(TConsole::Conference)).join('\n').toStdString();
}

} // namespace
} // namespace murmex
