#pragma once
// Which language's texts are on the windows, as the settings remember it in language_file_name: the rule
// that lets a relabelling be skipped when nothing changed, and the record written after one.
#include "lang/LangControl.h"
#include "persist/Settings.h"

#include <string>

namespace murmex {

// The file name (without folder) of the loaded language file; empty while the built-in texts are in force.
std::u16string LoadedLanguageName(const TLangControl& language);

// True when a file is loaded and language_file_name names exactly it: its texts are on the windows already.
// Never true for the built-in texts, so that switching back to them always relabels.
bool LanguageOnWindows(const TLangControl& language, const TSettings& settings);

// language_file_name := LoadedLanguageName, after the windows took the texts.
void RecordLanguage(const TLangControl& language, TSettings& settings);

} // namespace murmex
