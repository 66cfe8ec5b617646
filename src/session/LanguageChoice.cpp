#include "session/LanguageChoice.h"

#include "platform/Utf8.h"

#include <filesystem>

namespace murmex {

std::u16string LoadedLanguageName(const TLangControl& language) {
    if (!language.CurrentFile())
        return {};
    return Utf8ToUtf16(std::filesystem::path(language.CurrentPath()).filename().string());
}

bool LanguageOnWindows(const TLangControl& language, const TConfigStore& settings) {
    return language.CurrentFile() && settings.GetStr(ciLanguageFileName) == LoadedLanguageName(language);
}

void RecordLanguage(const TLangControl& language, TConfigStore& settings) {
    settings.SetStr(ciLanguageFileName, LoadedLanguageName(language));
}

} // namespace murmex
