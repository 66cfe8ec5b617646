// The two language folders: the user's own and the one installed with the program.
#include "lang/LangControl.h"
#include "platform/AnsiCodec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace murmex {
namespace {

namespace fs = std::filesystem;

enum TFolder { fdUser, fdInstalled };

struct TPlacedFile {
    TFolder Folder;
    const char* Name;
    const char* Fixture; // from tests/data/lng; none: a folder of that name
};

struct TListed {
    TFolder Folder;
    const char* Name;
    const char16_t* DisplayName;
};

struct TFoldersCase {
    const char* Title;
    std::vector<TPlacedFile> Files;
    std::vector<TListed> Listed; // after "English (default)"
    const char* Loaded;          // the bare name LoadLanguage is given
    TFolder LoadedFrom;          // where it must be found; ignored when Loaded is null
};

const TFoldersCase kCases[] = {
    {"NoFolderAtAll", {}, {}, nullptr, fdUser},
    {"InstalledOnly",
     {{fdInstalled, "russian.lng", "russian.lng"}, {fdInstalled, "header_only.lng", "header_only.lng"}},
     {{fdInstalled, "header_only.lng", u"Testish (header only)"},
      {fdInstalled, "russian.lng",
       u"\u0420\u0443\u0441\u0441\u043a\u0438\u0439 (\u043f\u043e "
       u"\u0443\u043c\u043e\u043b\u0447\u0430\u043d\u0438"
       u"\u044e)"}},
     "russian.lng",
     fdInstalled},
    {"UsersFirstEachFolderByName",
     {{fdUser, "zeta.lng", "rules.lng"},
      {fdUser, "beta.lng", "truncated.lng"},
      {fdInstalled, "alpha.lng", "header_only.lng"}},
     {{fdUser, "beta.lng", u"Truncated (cut)"},
      {fdUser, "zeta.lng", u"Example (sample)"},
      {fdInstalled, "alpha.lng", u"Testish (header only)"}},
     "alpha.lng",
     fdInstalled},
    {"SameNameInBothIsTheUsersCopy",
     {{fdUser, "russian.lng", "header_only.lng"}, {fdInstalled, "russian.lng", "russian.lng"}},
     {{fdUser, "russian.lng", u"Testish (header only)"}},
     "russian.lng",
     fdUser},
    // The stored choice is a bare name, found in the user's folder first; offering the installed file under
    // that name would load the user's one at the next start.
    {"UsersUnusableCopyHidesTheInstalledOne",
     {{fdUser, "russian.lng", "no_note.lng"}, {fdInstalled, "russian.lng", "russian.lng"}},
     {},
     "russian.lng",
     fdUser},
    // Only a file hides one: a folder of that name in the user's folder does not.
    {"UsersFolderOfThatNameHidesNothing",
     {{fdUser, "russian.lng", nullptr}, {fdInstalled, "russian.lng", "russian.lng"}},
     {{fdInstalled, "russian.lng",
       u"\u0420\u0443\u0441\u0441\u043a\u0438\u0439 (\u043f\u043e "
       u"\u0443\u043c\u043e\u043b\u0447\u0430\u043d\u0438"
       u"\u044e)"}},
     "russian.lng",
     fdInstalled},
};

class LangFolders : public ::testing::TestWithParam<TFoldersCase> {
protected:
    std::string Folder(TFolder folder) const {
        return (folder == fdUser ? FUser.Path() : FInstalled.Path()) + "/Language/";
    }
    void Place(const TPlacedFile& file) const {
        fs::create_directories(Folder(file.Folder));
        if (file.Fixture == nullptr)
            fs::create_directory(Folder(file.Folder) + file.Name);
        else
            fs::copy_file(std::string(MURMEX_TEST_DATA) + "/lng/" + file.Fixture,
                          Folder(file.Folder) + file.Name);
    }

    test::TTempDir FUser;
    test::TTempDir FInstalled;
};

TEST_P(LangFolders, ListsAndLoads) {
    const TFoldersCase& c = GetParam();
    for (const TPlacedFile& file : c.Files)
        Place(file);

    TLangControl control(FUser.Path(), AnsiCodecOf(1252));
    control.SetSubFolder(kLanguageSubFolder);
    control.SetInstalledFolder(FInstalled.Path());
    std::vector<std::string> paths;
    std::vector<std::u16string> names;
    control.ListLanguages(paths, names);

    std::vector<std::string> expectedPaths{""};
    std::vector<std::u16string> expectedNames{u"English (default)"};
    for (const TListed& listed : c.Listed) {
        expectedPaths.push_back(Folder(listed.Folder) + listed.Name);
        expectedNames.push_back(listed.DisplayName);
    }
    EXPECT_EQ(paths, expectedPaths);
    EXPECT_EQ(names, expectedNames);

    if (c.Loaded != nullptr) {
        ASSERT_TRUE(control.LoadLanguage(c.Loaded));
        EXPECT_EQ(control.CurrentPath(), Folder(c.LoadedFrom) + c.Loaded);
    }
    EXPECT_FALSE(control.LoadLanguage("absent.lng"));
}

INSTANTIATE_TEST_SUITE_P(Cases, LangFolders, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TFoldersCase>& param) {
                             return std::string(param.param.Title);
                         });

// The same folder given twice is one folder: its files are not listed twice.
TEST(LangFoldersSame, InstalledFolderThatIsTheUsersIsListedOnce) {
    test::TTempDir base;
    fs::create_directories(base.Path() + "/Language");
    fs::copy_file(std::string(MURMEX_TEST_DATA) + "/lng/header_only.lng", base.Path() + "/Language/a.lng");
    TLangControl control(base.Path(), AnsiCodecOf(1252));
    control.SetSubFolder(kLanguageSubFolder);
    control.SetInstalledFolder(base.Path() + "/");
    EXPECT_EQ(control.LanguageFolders(), std::vector<std::string>{base.Path() + "/Language/"});
    std::vector<std::string> paths;
    std::vector<std::u16string> names;
    control.ListLanguages(paths, names);
    EXPECT_EQ(paths, (std::vector<std::string>{"", base.Path() + "/Language/a.lng"}));
}

} // namespace
} // namespace murmex
