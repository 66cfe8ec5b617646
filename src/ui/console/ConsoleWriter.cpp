/*
 * Builds chat, notice, welcome and error lines as coloured parts and appends them to a console
 * while keeping its length bounded. The Add methods assemble the parts and pass them to WriteLine,
 * which saves the selection, appends, restores the selection and decides whether to scroll.
 * AppendParts either trims and appends at once or, while a batch is open, hands the line to
 * AppendToBatch, which only counts the trimming. EndBatch then closes each console's edit and
 * makes the counted cut. The saved selection is one slot shared by all consoles, so a save and its
 * restore must be paired on the same console.
 */
#include "ui/console/ConsoleWriter.h"

#include "lang/TextIds.h"
#include "net/ChatHooks.h"
#include "net/ShownText.h"

#include "platform/LocaleTime.h"

#include <algorithm>
#include <array>

namespace murmex {
namespace {

QString Shown(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

TConsoleWriter::TConsoleWriter(TTextLookup text, TClock now) : FText(std::move(text)), FNow(std::move(now)) {}

void TConsoleWriter::SetConsoleStyle(int maxLines, int dropLines, std::uint32_t timeColor,
                                     std::uint32_t noticeColor, std::uint32_t welcomeColor,
                                     std::uint32_t errorColor) {
    // Filled by position, so the order must match the fields of TConsoleStyle; two swapped colours
    // would still compile. Lines already written keep their colours.
    FStyle = {maxLines, dropLines, timeColor, noticeColor, welcomeColor, errorColor};
}

QString TConsoleWriter::TimeStamp() const {
    const std::time_t now = FNow ? FNow() : std::time(nullptr);
    return QStringLiteral("[") + QString::fromLocal8Bit(LongTimeText(now)) + QStringLiteral("] ");
}

// Only counts the nesting; a console joins the batch when its first line arrives.
void TConsoleWriter::BeginBatch() {
    ++FBatchDepth;
}

void TConsoleWriter::EndBatch() {
    // An unmatched call does nothing, and only the outermost end goes on.
    if (FBatchDepth == 0 || --FBatchDepth > 0)
        return;
    std::vector<TBatchConsole> batch;
    // The list is emptied before the consoles are touched, so a line written while they are being
    // finished starts new entries instead of changing the list under the loop.
    batch.swap(FBatch);
    for (TBatchConsole& entry : batch) {
        // The console was destroyed while the batch was open.
        if (entry.Console.isNull())
            continue;
        TRichConsole& console = *entry.Console;
        console.EndBatch();
        // What line-by-line trimming would have dropped (less, when the console was cleared meanwhile).
        const int drop = std::min(entry.Drop, console.LineCount() - entry.Lines);
        if (drop > 0) {
            // Its own edit, after the lines: removing the top relayouts only what it touched.
            console.BeginUpdate();
            console.DeleteFirstLines(drop);
            console.EndUpdate();
            if (entry.SelLength != 0)
                console.SetSelection(entry.SelStart, entry.SelLength); // by position, as each line does
        }
        // Carries out a scroll that was requested during the batch now, when the range covers the
        // final text; without such a request it does nothing.
        console.FlushScroll();
    }
}

int TConsoleWriter::AppendToBatch(TRichConsole& console, std::span<const TConsolePart> line) {
    auto entry = std::find_if(FBatch.begin(), FBatch.end(),
                              [&](const TBatchConsole& known) { return known.Console == &console; });
    if (entry == FBatch.end()) {
        console.BeginBatch();
        // Line count and selection are taken before the first line goes in; EndBatch needs them as
        // they were then.
        FBatch.push_back({&console, console.LineCount(), 0, console.SelStart(), console.SelLength()});
        entry = FBatch.end() - 1;
    }
    // The trimming rule, counted instead of done: a console holding more than MaxLines drops DropLines.
    if (entry->Lines > FStyle.MaxLines) {
        // With the defaults, a console of 1024 lines given three more counts 1025, then 1025 - 50
        // + 1 = 976, then 977, with Drop at 50. The document really holds 1027, so EndBatch
        // removes 50 and leaves 977.
        entry->Lines -= FStyle.DropLines;
        entry->Drop += FStyle.DropLines;
    }
    const int before = console.LineCount();
    const int first = console.AddLine(line);
    // One call can add several lines, since line breaks in the text start continuation lines, so
    // the growth is measured.
    entry->Lines += console.LineCount() - before;
    return first;
}

int TConsoleWriter::AppendParts(TRichConsole& console, const TConsolePart* parts, std::size_t count) {
    const std::span<const TConsolePart> line(parts, count);
    if (FBatchDepth == 0 && FBatchUntilIdle) {
        // The depth is now 1, so further lines join this batch and post no second end.
        BeginBatch();
        QMetaObject::invokeMethod(
            &FIdle, [this] { EndBatch(); }, Qt::QueuedConnection);
    }
    if (FBatchDepth > 0)
        return AppendToBatch(console, line);
    // Checked before adding, so a console may hold more than MaxLines until its next line.
    if (console.LineCount() <= FStyle.MaxLines)
        return console.AddLine(line);
    console.BeginUpdate();
    console.DeleteFirstLines(FStyle.DropLines);
    // Added after the cut, so the returned position is valid in the trimmed text.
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
    // The returned position is not needed here; only AppendConsoleLine moves the caret to it.
    AppendParts(console, parts, count);
    // Without a selection the caret stays where the user left it (text in front of it may have gone):
    // moving it to every new line would show nothing in a read-only console and costs a layout per line.
    if (FSavedSelLength != 0)
        RestoreConsoleSelection(console);
    // A selection in the focused console holds the view still, as the user may be reading or
    // copying there.
    if (scroll && (console.SelLength() == 0 || !console.hasFocus()))
        ScrollConsoleToEnd(console);
}

void TConsoleWriter::AddChatLine(TRichConsole& console, bool withTime, bool scroll, std::uint32_t color,
                                 const QString& nick, const QString& recipient, const QString& text,
                                 bool isPrivate, bool isOwn) {
    // Six is the most a line can need: time, opening bracket, nick, closing bracket, recipient and
    // text.
    std::array<TConsolePart, 6> parts;
    std::size_t count = 0;
    if (withTime)
        parts[count++] = {TimeStamp(), FStyle.TimeColor, false};
    // A public line reads "<Ann> Bob: hi", a received private one "<Ann> hi", and one's own
    // private one ">Bob: hi".
    if (!(isPrivate && isOwn)) {
        // The isolate's marks stay outside the link: a click reports the nick as the contact list has it.
        QString shownNick = Shown(ShownField(nick.toStdU16String()));
        QString open, close;
        if (shownNick.startsWith(QChar(0x2068))) {
            open = shownNick.left(1);
            close = shownNick.right(1);
            shownNick = shownNick.mid(1, shownNick.size() - 2);
        }
        parts[count++] = {QStringLiteral("<") + open, color, false};
        parts[count++] = {shownNick, color, true};
        parts[count++] = {close + QStringLiteral("> "), color, false};
    }
    if (!recipient.trimmed().isEmpty() && (!isPrivate || isOwn))
        parts[count++] = {(isPrivate ? QStringLiteral(">") : QString()) +
                              Shown(ShownField(recipient.toStdU16String())) + QStringLiteral(": "),
                          color, false};
    // Not marked as a link itself, so the console can still detect addresses inside it.
    parts[count++] = {Shown(ShownText(text.toStdU16String())), color, false};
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
    // Without a saved selection FSavedSelStart may be left from an earlier save, so the current
    // start is used.
    console.SetSelection(FSavedSelLength != 0 ? FSavedSelStart : console.SelStart(), FSavedSelLength);
}

} // namespace murmex
