/*
 * Checks that a code page holder starts on the locale's ANSI page, takes a chosen page when it can
 * serve it and otherwise uses the locale's, and that two holders alive at once convert
 * independently.
 */
#include "platform/CodePageInUse.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

TEST(CodePageInUse, TheLocalePageUntilAChoiceThenTheChosenOne) {
    const int locale = LocaleAnsiCodePage();
    TCodePageInUse codePage;
    EXPECT_EQ(codePage.Codec().CodePage(), locale);
    const struct {
        int chosen;
        int inUse;
    } rows[] = {{1251, 1251}, {932, 932}, {0, locale}, {65001, locale}, {-5, locale}, {1259, locale}};
    // One holder takes all rows in order, so 0 after 932 also shows that a choice it cannot serve
    // drops the earlier page.
    for (const auto& row : rows) {
        codePage.Choose(row.chosen);
        EXPECT_EQ(codePage.Codec().CodePage(), row.inUse) << row.chosen;
        EXPECT_EQ(&codePage.Codec(), &AnsiCodecOf(row.inUse)) << "one codec per page";
    }
}

TEST(CodePageInUse, ConvertsInThePageChosenAndNoOtherHolderFollows) {
    TCodePageInUse cyrillic;
    TCodePageInUse greek;
    cyrillic.Choose(1251);
    greek.Choose(1253);
    EXPECT_EQ(cyrillic.ToAnsi(u"\u0416"), "\xC6");
    EXPECT_EQ(cyrillic.FromAnsi("\xC6"), u"\u0416");
    // The Greek page has no such letter, so encoding falls back to a question mark.
    EXPECT_EQ(greek.ToAnsi(u"\u0416"), "?");
    EXPECT_EQ(greek.FromAnsi("\xC6"), u"\u0396");
}

} // namespace
} // namespace murmex
