#include "ui/console/ConsoleWriter.h"

#include "lang/TextIds.h"
#include "net/ChatHooks.h"

#include "platform/LocaleTime.h"

#include <array>

namespace murmex {

TConsoleWriter::TConsoleWriter(TTextLookup text, TClock now) : FText(std::move(text)), FNow(std::move(now)) {}

void TConsoleWriter::SetConsoleStyle(int maxLines, int dropLines, std::uint32_t timeColor,
                                     std::uint32_t noticeColor, std::uint32_t welcomeColor,
                                     std::uint32_t errorColor) {
    FStyle = {maxLines, dropLines, timeColor, noticeColor, welcomeColor, errorColor};
}

QString TConsoleWriter::TimeStamp() const {
    const std::time_t now = FNow ? FNow() : std::time(nullptr);
    return QStringLiteral("[") + QString::fromLocal8Bit(LongTimeText(now)) + QStringLiteral("] ");
}

int TConsoleWriter::AppendParts(TRichConsole& console, const TConsolePart* parts, std::size_t count) {
    const std::span<const TConsolePart> line(parts, count);
    if (console.LineCount() <= FStyle.MaxLines)
        return console.AddLine(line);
    console.BeginUpdate();
    console.DeleteFirstLines(FStyle.DropLines);
    const int first = console.AddLine(line);
    console.EndUpdate();
    return first;
}

void TConsoleWriter::AppendConsoleLine(TRichConsole& console, const QString& line) {
    const TConsolePart part{line, kColorWindowText, false};
    console.SetSelStart(AppendParts(console, &part, 1));
}

void TConsoleWriter::WriteLine(TRichConsole& console, bool scroll, const TConsolePart* parts,
                               std::size_t count) {
    SaveConsoleSelection(console);
    AppendParts(console, parts, count);
    // Without a selection the caret stays where the user left it (text in front of it may have gone):
    // moving it to every new line would show nothing in a read-only console and costs a layout per line.
    if (FSavedSelLength != 0)
        RestoreConsoleSelection(console);
    if (scroll && (console.SelLength() == 0 || !console.hasFocus()))
        ScrollConsoleToEnd(console);
}

void TConsoleWriter::AddChatLine(TRichConsole& console, bool withTime, bool scroll, std::uint32_t color,
                                 const QString& nick, const QString& recipient, const QString& text,
                                 bool isPrivate, bool isOwn) {
    std::array<TConsolePart, 6> parts;
    std::size_t count = 0;
    if (withTime)
        parts[count++] = {TimeStamp(), FStyle.TimeColor, false};
    if (!(isPrivate && isOwn)) {
        parts[count++] = {QStringLiteral("<"), color, false};
        parts[count++] = {nick, color, true};
        parts[count++] = {QStringLiteral("> "), color, false};
    }
    if (!recipient.trimmed().isEmpty() && (!isPrivate || isOwn))
        parts[count++] = {(isPrivate ? QStringLiteral(">") : QString()) + recipient + QStringLiteral(": "),
                          color, false};
    parts[count++] = {text, color, false};
    WriteLine(console, scroll, parts.data(), count);
}

void TConsoleWriter::AddNoticeLine(TRichConsole& console, bool withTime, bool scroll, const QString& text) {
    std::array<TConsolePart, 2> parts;
    std::size_t count = 0;
    if (withTime)
        parts[count++] = {TimeStamp(), FStyle.TimeColor, false};
    parts[count++] = {text, FStyle.NoticeColor, false};
    WriteLine(console, scroll, parts.data(), count);
}

void TConsoleWriter::AddWelcomeLine(TRichConsole& console, bool scroll, const QString& text) {
    const TConsolePart part{text, FStyle.WelcomeColor, false};
    WriteLine(console, scroll, &part, 1);
}

void TConsoleWriter::AddErrorLine(TRichConsole& console, bool scroll, const QString& message, int code) {
    const QString title = FText ? FText(kTextNetworkError) : QString();
    const TConsolePart part{
        QString::fromStdU16String(NetworkErrorText(title.toStdU16String(), message.toStdU16String(), code)),
        FStyle.ErrorColor, false};
    WriteLine(console, scroll, &part, 1);
}

void TConsoleWriter::AddProblemLine(TRichConsole& console, bool scroll, const QString& text) {
    const TConsolePart part{text, FStyle.ErrorColor, false};
    WriteLine(console, scroll, &part, 1);
}

void TConsoleWriter::SaveConsoleSelection(const TRichConsole& console) {
    FSavedSelLength = console.SelLength();
    if (FSavedSelLength != 0)
        FSavedSelStart = console.SelStart();
}

void TConsoleWriter::RestoreConsoleSelection(TRichConsole& console) {
    console.SetSelection(FSavedSelLength != 0 ? FSavedSelStart : console.SelStart(), FSavedSelLength);
}

} // namespace murmex
