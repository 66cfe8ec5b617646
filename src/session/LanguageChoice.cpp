/*
 * Reduces the loaded file's path to its bare name for both comparing and recording, so a recorded
 * choice matches as long as that file stays loaded.
 */
#include "session/LanguageChoice.h"

#include "platform/Utf8.h"

#include <filesystem>

namespace murmex {

std::u16string LoadedLanguageName(const TLangControl& language) {
    if (!language.CurrentFile())
        return {};
    return Utf8ToUtf16(std::filesystem::path(language.CurrentPath()).filename().string());
}

bool LanguageOnWindows(const TLangControl& language, const TSettings& settings) {
    // Without the first test an empty setting would match the empty name of the built-in texts.
    return language.CurrentFile() && settings.LanguageFileName() == LoadedLanguageName(language);
}

void RecordLanguage(const TLangControl& language, TSettings& settings) {
    settings.LanguageFileName.Set(LoadedLanguageName(language));
}

} // namespace murmex
