// The message font's character set in the settings, as the Windows peers keep it.
#include "app/StartupFixture.h"

#include "platform/AnsiCodec.h"

namespace murmex {
namespace {

class FontCharsetTest : public StartupFixture {};

// Qt fonts know no Windows character set: the one stored goes back as it came, until the user picks a font
// or none was stored yet; then it is the one a Windows font of this system's code page carries.
TEST_F(FontCharsetTest, FontCharsetIsStoredAsWindowsHoldsIt) {
    // The seeded settings leave code_page automatic: the program converts in the locale's page.
    const int systemCharset = WindowsCharsetOfCodePage(LocaleAnsiCodePage());
    ASSERT_NE(systemCharset, 204);
    struct TCase {
        const char* Name;
        const char16_t* FontName;
        bool ChooseFont;
        int Stored;
    };
    for (const TCase& c : {TCase{"a stored font", u"Tahoma", false, 204},
                           TCase{"no font stored yet", u"0", false, systemCharset},
                           TCase{"a font chosen by the user", u"Tahoma", true, systemCharset}}) {
        SCOPED_TRACE(c.Name);
        SeedSettings(false, true, u"Ann", [&](TConfigStore& config) {
            config.SetStr(ciFontName, c.FontName);
            config.SetInt(ciFontPitch, 1);
            config.SetInt(ciFontSize, 10);
            config.SetInt(ciFontCharset, 204);
            config.SetBool(ciFontIsBold, true);
        });
        Start();
        if (c.ChooseFont)
            Form->FontCommands().ApplyChosenFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        Program.reset();
        TCodePageInUse codePage;
        TConfigStore stored(SettingsFilePath(), codePage);
        stored.OpenKey(kSettingsKeyPath);
        stored.LoadAll();
        EXPECT_EQ(stored.GetInt(ciFontCharset), c.Stored);
        if (c.FontName == std::u16string(u"Tahoma") && !c.ChooseFont) {
            EXPECT_EQ(stored.GetStr(ciFontName), u"Tahoma");
            EXPECT_EQ(stored.GetInt(ciFontPitch), 1);
            EXPECT_EQ(stored.GetInt(ciFontSize), 10);
            EXPECT_TRUE(stored.GetBool(ciFontIsBold));
        }
    }
}

} // namespace
} // namespace murmex
