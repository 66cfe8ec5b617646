#include "lang/DefaultTexts.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace murmex {
namespace {

TEST(DefaultTexts, WordingsAtTheirNumbers) {
    struct TWording {
        int Number;
        std::string_view Text;
    };
    const TWording wordings[] = {
        {0, "English"},
        {1, "default"},
        {2, "Conference"},
        {72, "Cancel"},
        {73, "Black"},
        {84, "<more...>"},
        {85, "&Color of My Messages"},
        {99, "Ready"},
        {102, "Interrogating..."},
        {116, "This nic is already used. Enter another nic."},
        {120, "<%s> entering chat..."},
        {121, "<%s> leaving chat..."},
        {128, "Establishing connection to \"%s\"..."},
        {130, "Error! Can't establish connection to \"%s\""},
        {135, "About Murmex Chat"},
        {139, "All files"},
        {143, "Text files"},
        {144, "Settings could not be read: kept as %s; defaults in use"},
        {148, "Language file too large, not loaded: %s"},
        {149, "(%s more)"},
    };
    for (const TWording& w : wordings)
        EXPECT_EQ(DefaultTexts[static_cast<std::size_t>(w.Number)], w.Text) << w.Number;
}

// The texts are widened through whatever code page the user's locale picks; only ASCII reads the same in all.
TEST(DefaultTexts, AllNonEmptyAscii) {
    for (std::size_t n = 0; n < DefaultTexts.size(); ++n) {
        EXPECT_FALSE(DefaultTexts[n].empty()) << n;
        for (char c : DefaultTexts[n])
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "text " << n;
    }
}

// No text may send a user to a real site that is not ours: every address is under a reserved example domain.
TEST(DefaultTexts, EveryAddressIsUnderExample) {
    const std::regex address(R"((https?://|www\.)([A-Za-z0-9.-]+)|[A-Za-z0-9._-]+@([A-Za-z0-9.-]+))");
    int found = 0;
    for (std::size_t n = 0; n < DefaultTexts.size(); ++n) {
        std::string text(DefaultTexts[n]);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), address); it != std::sregex_iterator();
             ++it) {
            std::string host = (*it)[2].matched ? (*it)[2].str() : (*it)[3].str();
            while (!host.empty() && host.back() == '.')
                host.pop_back();
            ++found;
            EXPECT_TRUE(host.size() > 8 && host.ends_with(".example")) << "text " << n << ": " << host;
        }
    }
    EXPECT_EQ(found, 1); // text 107 names the web site
    EXPECT_NE(DefaultTexts[107].find("http://www.murmexchat.example/"), std::string_view::npos);
}

} // namespace
} // namespace murmex
