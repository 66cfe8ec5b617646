#pragma once
// Telling the user what went wrong with the settings file: one line per problem, in the current language,
// on standard error at once and handed back for the window's Conference console.
#include "lang/LangControl.h"
#include "persist/ConfigStore.h"

#include <ostream>
#include <string>
#include <vector>

namespace murmex {

// The line for one problem, such as "Settings could not be read: kept as /home/a/x.reg.bad; defaults in use".
std::u16string SettingsProblemText(const TSettingsProblem& problem, const TLangControl& language);

// Takes the store's new problems, writes each line to err and returns the lines.
std::vector<std::u16string> ReportSettingsProblems(TConfigStore& settings, const TLangControl& language,
                                                   std::ostream& err);

} // namespace murmex
