/*
 * Exercises the language control against real files in a temporary folder: which files it lists,
 * what it loads, and which text it returns for a number. Each test first installs the fixtures it
 * needs, then builds a control over the same base folder and switches it between files and the
 * built-in table. The checks lean on two rules: a number the current file does not supply falls
 * back to the built-in text, and a load that returns false leaves the current language alone. The
 * last test switches languages while another thread reads, so texts and file objects must stay
 * whole across a switch.
 */
#include "lang/LangControl.h"

#include "lang/DefaultTexts.h"
#include "platform/AnsiCodec.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace murmex {
namespace {

namespace fs = std::filesystem;

// Texts 0, 1 and 2 of russian.lng. A listing joins the first two as "name (note)"; the third shows
// which language is current.
const std::u16string kRussian = u"\u0420\u0443\u0441\u0441\u043a\u0438\u0439";
const std::u16string kRussianNote = u"\u043f\u043e \u0443\u043c\u043e\u043b\u0447\u0430\u043d\u0438\u044e";
const std::u16string kRussianConference =
    u"\u041a\u043e\u043d\u0444\u0435\u0440\u0435\u043d\u0446\u0438\u044f";

std::string Fixture(const std::string& name) {
    return std::string(MURMEX_TEST_DATA) + "/lng/" + name;
}

// A base folder with a "Language/" folder holding copies of the named fixtures.
class LangControlTest : public ::testing::Test {
protected:
    // This call also creates the language folder, so a test that skips it runs with none at all.
    void Install(std::initializer_list<const char*> names) {
        fs::create_directories(Folder());
        for (const char* name : names)
            fs::copy_file(Fixture(name), Folder() + name, fs::copy_options::overwrite_existing);
    }
    std::string Folder() const { return FBase.Path() + "/Language/"; }
    // The built-in texts are ASCII, the same in every code page.
    static const TAnsiCodec& Western() { return AnsiCodecOf(1252); }
    std::unique_ptr<TLangControl> MakeControl() const {
        auto control = std::make_unique<TLangControl>(FBase.Path(), Western());
        control->SetSubFolder(kLanguageSubFolder);
        return control;
    }
    // Every text of the built-in table, as the control must give it in the built-in state.
    static void ExpectAllDefaults(const TLangControl& control) {
        for (int n = 0; n < kLangTextCount; ++n)
            ASSERT_EQ(control.GetLangText(n), Western().Decode(DefaultTexts[static_cast<std::size_t>(n)]))
                << n;
    }

    test::TTempDir FBase;
};

TEST_F(LangControlTest, BuiltInTextsAtCreation) {
    auto owned = MakeControl();
    TLangControl& control = *owned;
    EXPECT_TRUE(control.UseDefault());
    EXPECT_EQ(control.CurrentFile(), nullptr);
    ExpectAllDefaults(control);
    // Valid numbers run from 0 to kLangTextCount - 1. Just outside either end, and well beyond,
    // the answer is an empty string.
    EXPECT_EQ(control.GetLangText(-1), u"");
    EXPECT_EQ(control.GetLangText(kLangTextCount), u"");
    EXPECT_EQ(control.GetLangText(kLangTextCount + 40), u"");
}

TEST_F(LangControlTest, FolderJoining) {
    TLangControl withSlash(FBase.Path() + "/", Western());
    // The backslash must come out as a slash, and the slash already ending the base must not be
    // doubled, so both spellings give the same folder.
    withSlash.SetSubFolder("Language\\");
    EXPECT_EQ(withSlash.SubFolder(), "Language/");
    EXPECT_EQ(withSlash.LanguageFolder(), Folder());
    TLangControl withoutSlash(FBase.Path(), Western());
    withoutSlash.SetSubFolder(kLanguageSubFolder);
    EXPECT_EQ(withoutSlash.LanguageFolder(), Folder());
}

TEST_F(LangControlTest, NoLanguageFolderListsOnlyTheBuiltInLanguage) {
    // The stale entries prove that a listing replaces what the caller's vectors held and does not
    // append to it.
    std::vector<std::string> paths{"stale"};
    std::vector<std::u16string> names{u"stale"};
    MakeControl()->ListLanguages(paths, names);
    // The empty path stands for the built-in language, and passing it back to LoadLanguage selects
    // that language.
    EXPECT_EQ(paths, std::vector<std::string>{""});
    EXPECT_EQ(names, std::vector<std::u16string>{u"English (default)"});
}

TEST_F(LangControlTest, ListsUsableFilesOnly) {
    Install({"russian.lng", "header_only.lng", "no_note.lng", "empty_note.lng", "lf_only.lng",
             "big_endian.lng", "no_mark.lng", "utf8.lng", "mark_only.lng", "empty.lng", "one_byte.lng",
             "garbage.lng", "truncated.lng"});
    // The extension matches in either case, but it must be the real ending: "rules.lng.bak" and a
    // file named just "lng" are left out, as is a folder with a fitting name.
    fs::copy_file(Fixture("rules.lng"), Folder() + "Upper.LNG");
    fs::copy_file(Fixture("rules.lng"), Folder() + "rules.lng.bak");
    fs::copy_file(Fixture("rules.lng"), Folder() + "lng");
    fs::create_directory(Folder() + "folder.lng");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(mkfifo((Folder() + "fifo.lng").c_str(), 0600), 0); // must not block the listing

    auto owned = MakeControl();
    TLangControl& control = *owned;
    ASSERT_TRUE(control.LoadLanguage("russian.lng"));
    std::vector<std::string> paths;
    std::vector<std::u16string> names;
    control.ListLanguages(paths, names);
    // Entry 0 stays English whatever language is current; the rest in file name order.
    EXPECT_EQ(paths, (std::vector<std::string>{"", Folder() + "Upper.LNG", Folder() + "header_only.lng",
                                               Folder() + "russian.lng", Folder() + "truncated.lng"}));
    // Names pair with paths by index. Upper.LNG comes before header_only.lng because capitals sort
    // before small letters in byte order.
    EXPECT_EQ(names, (std::vector<std::u16string>{
                         u"English (default)", u"Example (sample)", u"Testish (header only)",
                         kRussian + u" (" + kRussianNote + u")", u"Truncated (cut)"}));
}

TEST_F(LangControlTest, UnreadableFileIsNeitherListedNorLoaded) {
    Install({"header_only.lng", "russian.lng"});
    ASSERT_EQ(chmod((Folder() + "russian.lng").c_str(), 0), 0);
    // Root reads anything, so the case runs as an unprivileged user.
    int code = test::RunInChild([&] {
        if (!test::BecomeUnprivileged(
                {FBase.Path(), Folder(), Folder() + "header_only.lng", Folder() + "russian.lng"}))
            return test::kCannotArrange;
        auto owned = MakeControl();
        TLangControl& control = *owned;
        std::vector<std::string> paths;
        std::vector<std::u16string> names;
        control.ListLanguages(paths, names);
        if (paths != std::vector<std::string>{"", Folder() + "header_only.lng"})
            return 1;
        // The readable file is loaded first so that the refused one has a current language it
        // could wrongly disturb.
        if (!control.LoadLanguage("header_only.lng") || control.LoadLanguage("russian.lng"))
            return 2;
        // Nothing changed by the failed load.
        bool unchanged =
            control.CurrentPath() == Folder() + "header_only.lng" && control.GetLangText(0) == u"Testish";
        return unchanged ? 0 : 3;
    });
    if (code == test::kCannotArrange)
        GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(code, 0);
}

// A runaway file is not taken as the language, and the user is told why on standard error.
TEST_F(LangControlTest, TooLargeFileIsRefusedAndSaid) {
    Install({"header_only.lng"});
    const std::string huge = Folder() + "huge.lng";
    fs::copy_file(Fixture("russian.lng"), huge);
    // Growing a copy of a fixture that loads elsewhere leaves its size as the only reason to
    // refuse it.
    fs::resize_file(huge, kMaxLangFileBytes + 2);
    auto owned = MakeControl();
    TLangControl& control = *owned;
    ASSERT_TRUE(control.LoadLanguage("header_only.lng"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(control.LoadLanguage("huge.lng"));
    // The wording is built-in text 148 with the path put in for %s; header_only.lng supplies only
    // texts 0 and 1, so the message falls back to English.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Language file too large, not loaded: " + huge + "\n");
    EXPECT_EQ(control.CurrentPath(), Folder() + "header_only.lng");
    std::vector<std::string> paths;
    std::vector<std::u16string> names;
    control.ListLanguages(paths, names);
    EXPECT_EQ(paths, (std::vector<std::string>{"", Folder() + "header_only.lng"}));
}

TEST_F(LangControlTest, LoadingAFileTakesItsTextsAndFallsBackForTheRest) {
    Install({"header_only.lng", "russian.lng"});
    auto owned = MakeControl();
    TLangControl& control = *owned;

    ASSERT_TRUE(control.LoadLanguage("header_only.lng"));
    EXPECT_FALSE(control.UseDefault());
    EXPECT_EQ(control.CurrentPath(), Folder() + "header_only.lng");
    EXPECT_EQ(control.GetLangText(0), u"Testish");
    EXPECT_EQ(control.GetLangText(1), u"header only");
    for (int n = 2; n < kLangTextCount; ++n)
        ASSERT_EQ(control.GetLangText(n), Western().Decode(DefaultTexts[static_cast<std::size_t>(n)])) << n;

    // A full path is taken as it stands.
    ASSERT_TRUE(control.LoadLanguage(Folder() + "russian.lng"));
    EXPECT_EQ(control.GetLangText(0), kRussian);
    EXPECT_EQ(control.GetLangText(2), kRussianConference);
    EXPECT_EQ(control.GetLangText(3), u"Private");

    control.UseDefaultLanguage();
    EXPECT_TRUE(control.UseDefault());
    EXPECT_EQ(control.CurrentPath(), "");
    ExpectAllDefaults(control);

    ASSERT_TRUE(control.LoadLanguage("russian.lng"));
    ASSERT_TRUE(control.LoadLanguage("")); // an empty name is the built-in language
    EXPECT_TRUE(control.UseDefault());
    ExpectAllDefaults(control);
}

TEST_F(LangControlTest, MissingFilesChangeNothing) {
    Install({"russian.lng"});
    fs::create_directory(Folder() + "folder.lng");
    auto owned = MakeControl();
    TLangControl& control = *owned;
    ASSERT_TRUE(control.LoadLanguage("russian.lng"));
    // The last name does not reach the installed russian.lng, although that file exists: a file is
    // named either by its bare name in the language folder or by its full path.
    for (std::string name : {"gone.lng", "folder.lng", "/nonexistent/russian.lng", "Language/russian.lng"}) {
        EXPECT_FALSE(control.LoadLanguage(name)) << name;
        EXPECT_EQ(control.CurrentPath(), Folder() + "russian.lng") << name;
        EXPECT_EQ(control.GetLangText(2), kRussianConference) << name;
    }
}

// Such a file still becomes the current language; holding no texts, it shows the built-in ones.
TEST_F(LangControlTest, FileThatIsNoLanguageFileHoldsNoTexts) {
    Install({"russian.lng", "big_endian.lng", "empty.lng", "garbage.lng"});
    auto owned = MakeControl();
    TLangControl& control = *owned;
    for (const char* name : {"big_endian.lng", "empty.lng"}) {
        // Going back to Russian before each file makes the check meaningful: built-in texts
        // afterwards prove that the earlier language was dropped.
        ASSERT_TRUE(control.LoadLanguage("russian.lng"));
        EXPECT_TRUE(control.LoadLanguage(name)) << name;
        EXPECT_FALSE(control.UseDefault()) << name;
        // The path is empty here although UseDefault() is false, so an empty path alone does not
        // mean the built-in language is in use.
        EXPECT_EQ(control.CurrentPath(), "") << name;
        ExpectAllDefaults(control);
    }
    // Which texts come out of this file is left open; only emptiness is ruled out.
    ASSERT_TRUE(control.LoadLanguage("garbage.lng"));
    for (int n = 0; n < kLangTextCount; ++n)
        EXPECT_FALSE(control.GetLangText(n).empty()) << n; // never an empty text, whatever the file holds
}

TEST_F(LangControlTest, ReadersSurviveLanguageSwitches) {
    Install({"russian.lng", "header_only.lng"});
    auto owned = MakeControl();
    TLangControl& control = *owned;
    const std::u16string english = Western().Decode(DefaultTexts[2]);
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::atomic<long> wrong{0};
    std::thread reader([&] {
        while (!stop.load()) {
            std::u16string text = control.GetLangText(2);
            // Only two values are right for text 2, since header_only.lng has none of its own and
            // yields the English one. Anything else would be a torn or stale read.
            if (text != english && text != kRussianConference)
                ++wrong;
            ++reads;
        }
    });
    for (int round = 0; round < 2000; ++round) {
        // The two remainders mix the switches: round 0 loads Russian and drops it at once for the
        // built-in table, rounds 1 and 2 load header_only.lng, and round 3 leaves Russian in
        // place.
        ASSERT_TRUE(control.LoadLanguage(round % 3 == 0 ? "russian.lng" : "header_only.lng"));
        if (round % 5 == 0)
            control.UseDefaultLanguage();
    }
    stop = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    // Without at least one read, zero wrong texts would prove nothing.
    EXPECT_GT(reads.load(), 0);

    // A file handed out before a switch stays whole for its holder.
    ASSERT_TRUE(control.LoadLanguage("russian.lng"));
    // The shared pointer keeps the file object alive after the control has let go of it, so a
    // reader may finish with the old texts.
    std::shared_ptr<const TLanguageFile> held = control.CurrentFile();
    control.UseDefaultLanguage();
    EXPECT_EQ(held->FindText(2), kRussianConference);
}

} // namespace
} // namespace murmex
