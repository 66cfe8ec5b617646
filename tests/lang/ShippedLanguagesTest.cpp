// The language files that ship with the program, as the build made them from their UTF-8 sources.
#include "lang/DefaultTexts.h"
#include "lang/LangControl.h"
#include "lang/LanguageFile.h"
#include "platform/AnsiCodec.h"
#include "platform/Folders.h"
#include "platform/Utf8.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace murmex {
namespace {

namespace fs = std::filesystem;

struct TShippedLanguage {
    const char* Name; // the file is Name + ".lng", built from Name + ".txt"
    int CodePage;     // the Windows code page whose systems show it
    const char16_t* DisplayName;
};

const TShippedLanguage kShipped[] = {
    {"german", 1252, u"Deutsch (German)"},
    {"russian", 1251, u"\u0420\u0443\u0441\u0441\u043a\u0438\u0439 (Russian)"},
};

void PrintTo(const TShippedLanguage& language, std::ostream* out) {
    *out << language.Name;
}

std::string BuiltPath(const TShippedLanguage& language) {
    return std::string(MURMEX_BUILD_LANGUAGE_DIR) + "/" + language.Name + ".lng";
}
std::string SourcePath(const TShippedLanguage& language) {
    return std::string(MURMEX_LANGUAGE_SOURCE_DIR) + "/" + language.Name + ".txt";
}

// What a translation must keep of the English text: its printf directives, its access key marks and its
// web addresses, in order.
std::vector<std::u16string> KeptParts(const std::u16string& text) {
    const std::string utf8 = Utf16ToUtf8(text);
    static const std::regex kept(R"(%.|&|https?://[^ ]+)");
    std::vector<std::u16string> parts;
    for (auto it = std::sregex_iterator(utf8.begin(), utf8.end(), kept); it != std::sregex_iterator(); ++it)
        parts.push_back(Utf8ToUtf16(it->str()));
    return parts;
}

std::string Printable(const std::vector<std::u16string>& parts) {
    std::string out;
    for (const std::u16string& part : parts)
        out += "[" + Utf16ToUtf8(part) + "]";
    return out;
}

TEST(ShippedLanguages, EverySourceIsBuiltAndListedHere) {
    std::set<std::string> listed;
    for (const TShippedLanguage& language : kShipped)
        listed.insert(language.Name);
    EXPECT_EQ(test::FileStemsIn(MURMEX_LANGUAGE_SOURCE_DIR, ".txt"), listed);
    EXPECT_EQ(test::FileStemsIn(MURMEX_BUILD_LANGUAGE_DIR, ".lng"), listed);
}

// A program built one folder below the build tree's src/ looks for them where the build put them.
TEST(ShippedLanguages, BuildTreeProgramsFindThem) {
    const std::string programFolder = std::string(MURMEX_BINARY_DIR) + "/src/peer/";
    EXPECT_EQ(fs::path(InstalledDataFolder(programFolder) + kLanguageSubFolder),
              fs::path(std::string(MURMEX_BUILD_LANGUAGE_DIR) + "/"));
}

class ShippedLanguage : public ::testing::TestWithParam<TShippedLanguage> {
protected:
    void SetUp() override {
        FFile.SetKeyDigits(TLanguageFile::kProgramKeyDigits);
        ASSERT_EQ(FFile.Load(BuiltPath(GetParam())), TLangFileLoad::lfLoaded);
    }
    TLanguageFile FFile;
};

TEST_P(ShippedLanguage, LoadsFromTheInstalledFolderAndIsListed) {
    test::TTempDir user; // the user's folder holds nothing
    TLangControl control(user.Path(), AnsiCodecOf(1252));
    control.SetSubFolder(kLanguageSubFolder);
    control.SetInstalledFolder(fs::path(MURMEX_BUILD_LANGUAGE_DIR).parent_path().string());

    std::vector<std::string> paths;
    std::vector<std::u16string> names;
    control.ListLanguages(paths, names);
    auto at = std::find(paths.begin(), paths.end(), BuiltPath(GetParam()));
    ASSERT_NE(at, paths.end());
    EXPECT_EQ(names[static_cast<std::size_t>(at - paths.begin())], GetParam().DisplayName);

    ASSERT_TRUE(control.LoadLanguage(std::string(GetParam().Name) + ".lng"));
    EXPECT_EQ(control.CurrentPath(), BuiltPath(GetParam()));
    EXPECT_EQ(control.GetLangText(0) + u" (" + control.GetLangText(1) + u")", GetParam().DisplayName);
}

// Exactly one entry per text of the built-in table: a missing one would fall back to English, a repeated
// one would be shadowed without a word, a stray key would match nothing.
TEST_P(ShippedLanguage, HoldsEveryTextOnce) {
    std::map<std::u16string, int> keys;
    for (std::uint32_t start : FFile.EntryStarts())
        ++keys[FFile.Content().substr(start, TLanguageFile::kProgramKeyDigits)];
    std::map<std::u16string, int> expected;
    for (std::uint32_t n = 0; n < kLangTextCount; ++n)
        expected[FFile.MakeKey(n)] = 1;
    EXPECT_EQ(keys, expected);
    for (std::uint32_t n = 0; n < kLangTextCount; ++n)
        EXPECT_FALSE(FFile.FindText(n).empty()) << "text " << n;
}

TEST_P(ShippedLanguage, KeepsPlaceholdersAccessKeysAndAddresses) {
    for (std::uint32_t n = 0; n < kLangTextCount; ++n) {
        const std::vector<std::u16string> english = KeptParts(AnsiCodecOf(1252).Decode(DefaultTexts[n]));
        const std::vector<std::u16string> translated = KeptParts(FFile.FindText(n));
        EXPECT_EQ(Printable(translated), Printable(english)) << "text " << n;
    }
}

// The windows hold 8-bit text in the system code page; a letter the page lacks would show as "?".
TEST_P(ShippedLanguage, FitsItsCodePage) {
    const TAnsiCodec codec(GetParam().CodePage);
    for (std::uint32_t n = 0; n < kLangTextCount; ++n) {
        const std::u16string text = FFile.FindText(n);
        EXPECT_EQ(codec.Decode(codec.Encode(text)), text) << "text " << n;
    }
}

// Source, converter and reader together: every line the translator wrote as "NNNN = text" reads back as
// exactly that text, and nothing else became an entry.
TEST_P(ShippedLanguage, ReadsBackAsItsSourceSays) {
    std::istringstream source(test::ReadWholeFile(SourcePath(GetParam())));
    static const std::regex entry(R"(^(\d{4}) = (.*)$)");
    std::uint32_t entries = 0;
    int lineNumber = 0;
    for (std::string line; std::getline(source, line);) {
        ++lineNumber;
        if (line.empty() || line.front() == ';')
            continue;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, entry)) << "line " << lineNumber << ": " << line;
        ++entries;
        const auto number = static_cast<std::uint32_t>(std::stoul(match[1].str()));
        EXPECT_EQ(Utf16ToUtf8(FFile.FindText(number)), match[2].str()) << "line " << lineNumber;
    }
    EXPECT_EQ(FFile.EntryCount(), entries);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLanguage, ::testing::ValuesIn(kShipped),
                         [](const ::testing::TestParamInfo<TShippedLanguage>& param) {
                             return std::string(param.param.Name);
                         });

} // namespace
} // namespace murmex
