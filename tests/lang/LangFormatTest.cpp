/*
 * Pins down how one argument is put into a language text. A table sets templates that fill beside
 * ones that are refused, a second test feeds in an argument full of percent signs and tries the
 * raw fallback, and the last runs the whole built-in table through the same filler. The tests
 * share no state.
 */
#include "lang/LangFormat.h"

#include "lang/DefaultTexts.h"
#include "lang/TextIds.h"
#include "platform/AnsiCodec.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

struct TFormatCase {
    const char16_t* Text;
    const char16_t* Argument;
    // nullopt means the text was refused, which differs from an empty result: "%s" filled with ""
    // succeeds and gives "".
    std::optional<std::u16string> Expected;
};

TEST(LangTextFilling, OnlyOnePercentSAndDoubledPercentAreFilled) {
    // One bad directive refuses the whole text: "%x%s" gives nothing although its "%s" alone would
    // fill.
    const TFormatCase cases[] = {
        {u"<%s> entering chat...", u"Bob", u"<Bob> entering chat..."},
        {u"%s", u"", u""},
        {u"100%% sure %s", u"Eve", u"100% sure Eve"},
        {u"%%s stays", u"x", u"%s stays"},
        {u"no argument at all", u"Bob", u"no argument at all"},
        {u"nick %s with %d", u"Bob", std::nullopt},
        {u"%s and %s", u"Bob", std::nullopt},
        {u"ends with %", u"Bob", std::nullopt},
        {u"%n writes", u"Bob", std::nullopt},
        {u"%x%s", u"Bob", std::nullopt},
        {u"%1$s", u"Bob", std::nullopt},
        {u"%5s", u"Bob", std::nullopt},
        {u"%S", u"Bob", std::nullopt},
    };
    for (const TFormatCase& c : cases)
        EXPECT_EQ(FormatLangText(c.Text, c.Argument), c.Expected) << Utf16ToUtf8(c.Text);
}

TEST(LangTextFilling, TheArgumentIsNeverInterpreted) {
    EXPECT_EQ(FormatLangText(u"<%s> leaving chat...", u"%s%n%%"), u"<%s%n%%> leaving chat...");
    // The "%d" makes filling fail, so even the "%s" before it stays unfilled.
    EXPECT_EQ(FormatLangTextOrRaw(u"<%s> %d", u"Bob"), u"<%s> %d");
    EXPECT_EQ(FormatLangTextOrRaw(u"<%s>", u"Bob"), u"<Bob>");
}

TEST(LangTextFilling, EveryBuiltInTextWithAnArgumentFills) {
    for (int n = 0; n < kLangTextCount; ++n) {
        std::u16string text = AnsiCodecOf(1252).Decode(DefaultTexts[n]); // ASCII
        std::optional<std::u16string> filled = FormatLangText(text, u"ARG");
        // Must stop here on failure, as the checks below dereference the optional.
        ASSERT_TRUE(filled.has_value()) << n;
        // A built-in text that gains or loses its "%s" must be added or removed here.
        bool takesArgument =
            n == 120 || n == 121 || n == 128 || n == 130 || (n >= 144 && n <= 149) || n == 151 || n == 169 ||
            n == kTextNotifyPrivateFrom || n == kTextCodePageBad || n == kTextCodePageAutomatic ||
            n == kTextCodePageLoss || n == kTextSettingsValueSkipped || n == kTextGuardFellBack ||
            n == kTextGuardOff || n == kTextHelpPageUnreadable || n == kTextUpdateServerStatus ||
            n == kTextWirePort || n == kTextPortUntilRestart || n == kTextContactOurs ||
            n == kTextExtensionPort || n == kTextLossWho || n == kTextAntibossBackByHotKey ||
            n == kTextExtPortUntilRestart || n == kTextSendFilesTo || n == kTextFileOfferFrom ||
            n == kTextFileOfferedTo || n == kTextTransferDone || n == kTextTransferFailed ||
            n == kTextTransferTimeLeft || n == kTextConfirmLargeFile || n == kTextContactListFull;
        EXPECT_EQ(filled->find(u"ARG") != std::u16string::npos, takesArgument) << n;
        // An argumentless text must come back unchanged, so it cannot hold "%%", which would
        // shrink to "%".
        EXPECT_EQ(*filled == text, !takesArgument) << n;
    }
}

} // namespace
} // namespace murmex
