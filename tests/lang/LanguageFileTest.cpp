#include "lang/LanguageFile.h"

#include "lang/LanguageFileReference.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace murmex {
namespace {

std::string Fixture(const std::string& name) {
    return std::string(MURMEX_TEST_DATA) + "/lng/" + name;
}

std::string Utf16LeBytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::string LngBytes(std::u16string_view text) {
    return "\xFF\xFE" + Utf16LeBytes(text);
}

TLanguageFile FromText(std::u16string_view text, int keyDigits = 4) {
    TLanguageFile file;
    file.SetKeyDigits(keyDigits);
    EXPECT_TRUE(file.LoadFromBytes(LngBytes(text), "memory.lng"));
    return file;
}

struct TTextCase {
    std::uint32_t Number;
    std::u16string Expected;
};

TEST(LanguageFileRules, GoldenFileGivesEveryRuleItsValue) {
    TLanguageFile file(Fixture("rules.lng"), 4);
    ASSERT_EQ(file.LastLoad(), TLangFileLoad::lfLoaded);
    EXPECT_EQ(file.Path(), Fixture("rules.lng"));
    const TTextCase cases[] = {
        {0, u"Example"},
        {1, u"sample"},
        {2, u"Conference room"},
        {117, u"Wrong name ; not a comment"},
        {10, u""},     // behind a semicolon after leading blanks: a comment
        {11, u""},     // a tab is not a leading blank, so the key is "\t001"
        {12, u""},     // key then CR LF
        {13, u"A"},    // the first of two entries counts
        {14, u"open"}, // an unclosed quote runs to the end of its line
        {15, u"a"},    // text after the closing quote is ignored
        {16, u"Five"},
        {17, u"Text"}, // any run of blanks and "=" separates
        {18, u"Text"}, // no separator at all
        {19, u"  lead and trail  "},
        {20, u"=starts with equals"},
        {21, u"say \"hi\""},
        {22, u"tabbed value"}, // a plain value loses tabs and blanks at both ends
        {23, u""}, // "00023" is key 0002 with the value "3=Five digits", which loses to the first 0002
        {24, u"\u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430 \u00e9"},
        {25, u""}, // the separator eats every "=", leaving nothing
        {26, u""}, // an empty quoted value
        {5, u"X"}, // the last line, without CR LF; "5=Five" earlier never matched
        {3, u""},
        {143, u""},
        {10000, u""}, // five digits never match with four-digit keys
        {4294967295, u""},
    };
    for (const TTextCase& c : cases) {
        EXPECT_EQ(file.FindText(c.Number), c.Expected) << "text " << c.Number;
        EXPECT_EQ(test::FindTextByWalk(file, c.Number), c.Expected) << "walk, text " << c.Number;
    }
    // 27 lines, two comments and two blank: every other line is an entry, "5=Five" and the tab line too.
    EXPECT_EQ(file.EntryCount(), 23u);
}

TEST(LanguageFileRules, LineEndsOtherThanCrLf) {
    TLanguageFile lf(Fixture("lf_only.lng"), 4);
    ASSERT_EQ(lf.LastLoad(), TLangFileLoad::lfLoaded);
    EXPECT_EQ(lf.EntryCount(), 1u);
    EXPECT_EQ(lf.FindText(0), u"Lf\n0001=only\n0002=Conf"); // one line: the value runs to the end
    EXPECT_EQ(lf.FindText(1), u"");

    TLanguageFile cr(Fixture("cr_only.lng"), 4);
    ASSERT_EQ(cr.LastLoad(), TLangFileLoad::lfLoaded);
    EXPECT_EQ(cr.FindText(0), u"Cr"); // every CR ends a value, but only CR LF ends a line
    EXPECT_EQ(cr.FindText(1), u"");
}

TEST(LanguageFileRules, LoneCarriageReturnsAtLineStartDoNotStallTheScan) {
    TLanguageFile file = FromText(u"\r\r\r0002=After\r\n\r\r\r\r\r\n\r0003=Three\r\n0004=Four");
    EXPECT_EQ(file.FindText(2), u"After");
    EXPECT_EQ(file.FindText(3), u"Three");
    EXPECT_EQ(file.FindText(4), u"Four");

    std::u16string onlyCrs(1'000'000, u'\r');
    TLanguageFile crs = FromText(onlyCrs);
    EXPECT_EQ(crs.EntryCount(), 0u);
}

TEST(LanguageFileRules, EndOfTextClipsKeysAndValues) {
    TLanguageFile keyOnly = FromText(u"0001=a\r\n0007");
    EXPECT_EQ(keyOnly.FindText(7), u"");
    EXPECT_EQ(keyOnly.FindText(1), u"a");

    // A line beginning within the last two units is not looked at, so "02" is no entry at all.
    TLanguageFile shortTail = FromText(u"01=a\r\n02", 2);
    EXPECT_EQ(shortTail.EntryCount(), 1u);
    EXPECT_EQ(shortTail.FindText(1), u"a");

    TLanguageFile quoteAtEnd = FromText(u"0004=\"");
    EXPECT_EQ(quoteAtEnd.FindText(4), u"");
    TLanguageFile doubledAtEnd = FromText(u"0004=\"x\"\"");
    EXPECT_EQ(doubledAtEnd.FindText(4), u"x\"");
}

TEST(LanguageFileRules, KeyWidthIsClampedAndUsed) {
    struct TWidthCase {
        int Asked;
        int Used;
    };
    for (TWidthCase c : {TWidthCase{-5, 2}, {0, 2}, {2, 2}, {4, 4}, {10, 10}, {11, 10}, {1000, 10}}) {
        TLanguageFile file;
        file.SetKeyDigits(c.Asked);
        EXPECT_EQ(file.KeyDigits(), c.Used) << c.Asked;
    }
    TLanguageFile two = FromText(u"07=Seven\r\n0007=Long", 2);
    EXPECT_EQ(two.FindText(7), u"Seven");
    EXPECT_EQ(two.MakeKey(7), u"07");
    EXPECT_EQ(two.MakeKey(123), u"123");
    EXPECT_EQ(two.FindText(123), u"");

    TLanguageFile ten = FromText(u"4294967295=Max\r\n9999999999=Beyond\r\n0000000001=One", 10);
    EXPECT_EQ(ten.FindText(4294967295u), u"Max");
    EXPECT_EQ(ten.FindText(1), u"One");
}

struct TBadFile {
    const char* Name;
    TLangFileLoad Outcome;
    std::uint32_t Entries;
};

TEST(LanguageFileInput, BrokenFilesLoadNothingOrOnlyWhatIsThere) {
    const TBadFile cases[] = {
        {"missing.lng", TLangFileLoad::lfMissing, 0},  {"empty.lng", TLangFileLoad::lfNoMark, 0},
        {"one_byte.lng", TLangFileLoad::lfNoMark, 0},  {"big_endian.lng", TLangFileLoad::lfNoMark, 0},
        {"no_mark.lng", TLangFileLoad::lfNoMark, 0},   {"utf8.lng", TLangFileLoad::lfNoMark, 0},
        {"mark_only.lng", TLangFileLoad::lfLoaded, 0}, {"odd_length.lng", TLangFileLoad::lfLoaded, 3},
        {"truncated.lng", TLangFileLoad::lfLoaded, 3},
    };
    for (const TBadFile& c : cases) {
        TLanguageFile file(Fixture(c.Name), 4);
        EXPECT_EQ(file.LastLoad(), c.Outcome) << c.Name;
        EXPECT_EQ(file.EntryCount(), c.Entries) << c.Name;
        EXPECT_EQ(file.Path(), c.Outcome == TLangFileLoad::lfLoaded ? Fixture(c.Name) : "") << c.Name;
        if (c.Outcome != TLangFileLoad::lfLoaded) {
            EXPECT_EQ(file.FindText(0), u"") << c.Name;
        }
    }
    TLanguageFile odd(Fixture("odd_length.lng"), 4);
    EXPECT_EQ(odd.FindText(2), u"Conf"); // the odd last byte is dropped
    TLanguageFile cut(Fixture("truncated.lng"), 4);
    EXPECT_EQ(cut.FindText(0), u"Truncated");
    EXPECT_EQ(cut.FindText(2), u"unfinish");
}

TEST(LanguageFileInput, FailedLoadKeepsWhatWasLoaded) {
    TLanguageFile file(Fixture("header_only.lng"), 4);
    ASSERT_EQ(file.FindText(0), u"Testish");
    for (const char* other : {"big_endian.lng", "missing.lng", "empty.lng"}) {
        EXPECT_NE(file.Load(Fixture(other)), TLangFileLoad::lfLoaded);
        EXPECT_EQ(file.FindText(0), u"Testish") << other;
        EXPECT_EQ(file.Path(), Fixture("header_only.lng")) << other;
    }
    EXPECT_EQ(file.Load(Fixture("russian.lng")), TLangFileLoad::lfLoaded);
    EXPECT_EQ(file.FindText(0), u"\u0420\u0443\u0441\u0441\u043a\u0438\u0439");
    EXPECT_EQ(file.FindText(1), u"\u043f\u043e \u0443\u043c\u043e\u043b\u0447\u0430\u043d\u0438\u044e");
}

TEST(LanguageFileInput, GarbageAnswersLikeTheLiteralWalk) {
    TLanguageFile file(Fixture("garbage.lng"), 4);
    ASSERT_EQ(file.LastLoad(), TLangFileLoad::lfLoaded);
    for (std::uint32_t n = 0; n < 10000; ++n)
        ASSERT_EQ(file.FindText(n), test::FindTextByWalk(file, n)) << n;
}

TEST(LanguageFileInput, SpecialFilesAreNoLanguageFiles) {
    test::TTempDir dir;
    TLanguageFile folder(dir.Path(), 4);
    EXPECT_EQ(folder.LastLoad(), TLangFileLoad::lfMissing);

    // A FIFO nobody writes to would block a plain open for ever.
    const std::string fifo = dir.File("fifo.lng");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    TLanguageFile pipe(fifo, 4);
    EXPECT_EQ(pipe.LastLoad(), TLangFileLoad::lfMissing);
    EXPECT_EQ(pipe.EntryCount(), 0u);
}

TEST(LanguageFileInput, UnreadableFileIsAReadError) {
    test::TTempDir dir;
    const std::string path = dir.File("locked.lng");
    test::WriteWholeFile(path, LngBytes(u"0000=Locked\r\n0001=away\r\n"));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    // Root reads anything, so the case runs as an unprivileged user.
    int code = test::RunInChild([&] {
        if (!test::BecomeUnprivileged({dir.Path(), path}))
            return test::kCannotArrange;
        TLanguageFile file(path, 4);
        if (file.LastLoad() != TLangFileLoad::lfReadError)
            return 1;
        return file.Path().empty() && file.FindText(0).empty() ? 0 : 2;
    });
    if (code == test::kCannotArrange)
        GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(code, 0);
}

// A language file is a few kilobytes; one far larger is refused unread, at the cap and beyond, so it can
// take neither the memory nor the start-up time. One at the cap still loads and answers.
TEST(LanguageFileInput, LargerThanTheCapIsRefusedUnread) {
    const struct {
        const char* what;
        std::size_t bytes;
        TLangFileLoad outcome;
    } rows[] = {
        {"at the cap", kMaxLangFileBytes, TLangFileLoad::lfLoaded},
        {"one unit over the cap", kMaxLangFileBytes + 2, TLangFileLoad::lfTooLarge},
        {"100 MB", 100u * 1024 * 1024, TLangFileLoad::lfTooLarge},
    };
    for (const auto& row : rows) {
        test::TTempDir dir;
        const std::string path = dir.File("huge.lng");
        std::u16string text = u"0000=Huge\r\n0001=file\r\n";
        while (text.size() < row.bytes / 4)
            text += u"9999=filler line\r\n";
        text += u"0002=";
        text.append(row.bytes / 2 - 1 - text.size(), u'x');
        test::WriteWholeFile(path, LngBytes(text));
        TLanguageFile file(path, 4);
        EXPECT_EQ(file.LastLoad(), row.outcome) << row.what;
        const bool loaded = row.outcome == TLangFileLoad::lfLoaded;
        EXPECT_EQ(file.FindText(0), loaded ? u"Huge" : u"") << row.what;
        EXPECT_EQ(file.FindText(9999), loaded ? u"filler line" : u"") << row.what;
        EXPECT_EQ(file.Path().empty(), !loaded) << row.what;
        EXPECT_EQ(file.LoadFromBytes(test::ReadWholeFile(path), path), loaded) << row.what;
    }
}

} // namespace
} // namespace murmex
