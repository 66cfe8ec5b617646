/*
 * Turns the problems taken from the store into user lines: the kind picks the language text, the
 * path or a description of the value fills it. Each line goes to err as UTF-8 and to the caller as
 * UTF-16.
 */
#include "session/SettingsReport.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "platform/Utf8.h"

#include <cstring>

namespace murmex {
namespace {

int TextOf(TSettingsProblemKind kind) {
    switch (kind) {
    case spBadMovedAside:
        return kTextSettingsKeptAside;
    case spBadKeptInPlace:
        return kTextSettingsKeptInPlace;
    case spReadOnly:
        return kTextSettingsReadOnly;
    case spValueSkipped:
        return kTextSettingsValueSkipped;
    case spWriteFailed:
        // Leaves the switch to share the final return, which also gives a kind not listed here a
        // text.
        break;
    }
    return kTextSettingsNotWritten;
}

} // namespace

std::u16string SettingsProblemText(const TSettingsProblem& problem, const TLangControl& language) {
    std::u16string argument = Utf8ToUtf16(problem.Path);
    // The value is named in place of the path: a one-byte value called Width reads "Width (type, 1
    // byte)".
    if (problem.Kind == spValueSkipped) {
        const std::string bytes =
            std::to_string(problem.ValueBytes) + (problem.ValueBytes == 1 ? " byte" : " bytes");
        argument =
            Utf8ToUtf16(problem.ValueName + " (" + RegTypeName(problem.ValueType) + ", " + bytes + ")");
    }
    // Error is an errno value; at 0 there is no system reason to add.
    if (problem.Kind == spWriteFailed && problem.Error != 0)
        argument += u" (" + Utf8ToUtf16(std::strerror(problem.Error)) + u")";
    return FormatLangTextOrRaw(language.GetLangText(TextOf(problem.Kind)), argument);
}

std::vector<std::u16string> ReportSettingsProblems(TConfigStore& settings, const TLangControl& language,
                                                   std::ostream& err) {
    std::vector<std::u16string> lines;
    for (const TSettingsProblem& problem : settings.TakeProblems()) {
        lines.push_back(SettingsProblemText(problem, language));
        err << Utf16ToUtf8(lines.back()) << '\n';
    }
    err.flush();
    return lines;
}

} // namespace murmex
