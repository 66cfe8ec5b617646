#include "net/UpdateTexts.h"

#include "lang/LangFormat.h"

namespace murmex {

namespace {

// Version texts and the server address are plain ASCII.
std::u16string Widen(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

} // namespace

TUpdateTexts::TUpdateTexts(TTextLookup text, std::string ownVersionText, std::u16string serverRoot)
    : FText(std::move(text)), FOwnVersion(Widen(ownVersionText)), FServerRoot(std::move(serverRoot)) {}

std::u16string TUpdateTexts::Started() const {
    return FText(kCurrentVersion) + u' ' + FOwnVersion + u'\r' + FText(kStarted);
}

std::u16string TUpdateTexts::Connecting() const {
    return FormatLangTextOrRaw(FText(kConnecting), FServerRoot);
}

std::u16string TUpdateTexts::Getting() const {
    return FText(kGetting);
}

std::u16string TUpdateTexts::ConnectError() const {
    return FormatLangTextOrRaw(FText(kCannotConnect), FServerRoot) + u"\r\n" + FText(kCheckConnection);
}

std::u16string TUpdateTexts::Result(const TUpdateResult& result) const {
    switch (result.Verdict) {
    case uvIncomplete:
        return {};
    case uvCorrupted:
        return FText(kCorrupted) + u"\r\n" + FText(kCheckConnection);
    case uvNewer:
        return FText(kNewVersion) + u"\r\n" +
               Widen(FormatVersion(result.Version.Major, result.Version.Minor, result.Version.Build));
    case uvLatest:
        return FText(kLatestVersion) + u"\r\n" + FOwnVersion;
    }
    return {};
}

} // namespace murmex
