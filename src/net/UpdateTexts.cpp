/*
 * Builds the message for each stage of an update check, looking its language texts up at the
 * moment of the call. The own version and the server address are kept from construction on, and no
 * method changes them.
 */
#include "net/UpdateTexts.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"

namespace murmex {

namespace {

// Version texts and the server address are plain ASCII.
std::u16string Widen(std::string_view ascii) {
    // Each byte becomes one UTF-16 unit without any decoding, which is right for ASCII alone.
    return {ascii.begin(), ascii.end()};
}

} // namespace

TUpdateTexts::TUpdateTexts(TTextLookup text, std::string ownVersionText, std::u16string serverRoot)
    : FText(std::move(text)), FOwnVersion(Widen(ownVersionText)), FServerRoot(std::move(serverRoot)) {}

std::u16string TUpdateTexts::Started() const {
    return FText(kTextUpdateCurrentVersion) + u' ' + FOwnVersion + u'\r' + FText(kTextUpdateStarted);
}

std::u16string TUpdateTexts::Connecting() const {
    return FormatLangTextOrRaw(FText(kTextUpdateConnecting), FServerRoot);
}

std::u16string TUpdateTexts::Getting() const {
    return FText(kTextUpdateGettingInformation);
}

std::u16string TUpdateTexts::ConnectError() const {
    return FormatLangTextOrRaw(FText(kTextUpdateCantConnect), FServerRoot) + u"\r\n" +
           FText(kTextUpdateCheckConnection);
}

std::u16string TUpdateTexts::ServerError(int status, std::string_view reason) const {
    std::u16string shown = Widen(std::to_string(status));
    std::u16string words;
    // Other characters are dropped, not replaced, and the limit counts the kept ones: "Not\tFound"
    // shows as "NotFound".
    for (char c : reason)
        if (c >= ' ' && c <= '~' && words.size() < kReasonShown)
            words += static_cast<char16_t>(c);
    // 404 with "Not Found" gives "404 Not Found"; with no usable reason the status stands alone,
    // without a trailing blank.
    if (!words.empty())
        shown += u' ' + words;
    return FormatLangTextOrRaw(FText(kTextUpdateCantConnect), FServerRoot) + u"\r\n" +
           FormatLangTextOrRaw(FText(kTextUpdateServerStatus), shown);
}

std::u16string TUpdateTexts::Result(const TUpdateResult& result) const {
    switch (result.Verdict) {
    case uvIncomplete:
        return {};
    case uvCorrupted:
        return FText(kTextUpdateCorrupted) + u"\r\n" + FText(kTextUpdateCheckConnection);
    case uvNewer:
        // The release number is not passed on: a reply of 1, 2, 3, 4 hands over 1, 2 and 4.
        return FText(kTextUpdateNewVersion) + u"\r\n" +
               Widen(FormatVersion(result.Version.Major, result.Version.Minor, result.Version.Build));
    case uvLatest:
        return FText(kTextUpdateLatest) + u"\r\n" + FOwnVersion;
    }
    return {};
}

} // namespace murmex
