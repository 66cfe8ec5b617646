#pragma once
// The console line writers: the only way chat, notice, welcome and error lines reach the two consoles,
// with time stamps, colours, bounded size, the user's selection kept and the scrolling policy.
#include "ui/console/RichConsole.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

namespace murmex {

// A user-interface text by number (the language control's GetLangText).
using TTextLookup = std::function<QString(int number)>;

struct TConsoleStyle {
    int MaxLines = 1024;
    int DropLines = 50;
    std::uint32_t TimeColor = 0x808080;
    std::uint32_t NoticeColor = 0x008000;
    std::uint32_t WelcomeColor = 0xFF00FF;
    std::uint32_t ErrorColor = 0x0000FF;
};

// The scroll policy's flag after a scroll action: only dragging the scroll box holds the consoles.
inline bool AutoScrollAfter(int scrollCode) {
    return scrollCode != sbThumbTrack;
}

class TConsoleWriter {
public:
    using TClock = std::function<std::time_t()>;

    // now: the wall clock of the time stamps (std::time when empty).
    explicit TConsoleWriter(TTextLookup text, TClock now = {});

    void SetConsoleStyle(int maxLines, int dropLines, std::uint32_t timeColor, std::uint32_t noticeColor,
                         std::uint32_t welcomeColor, std::uint32_t errorColor);
    const TConsoleStyle& Style() const { return FStyle; }

    // "[" + the long time of the user's locale + "] ".
    QString TimeStamp() const;

    // Adds a line (trimming a full console first) and leaves the caret at its first character.
    void AppendConsoleLine(TRichConsole& console, const QString& line);

    // The consoles follow new lines (true) unless the user holds them by dragging a scroll box; the window
    // sets it from the consoles' scroll notifications and hands it to the writes below as scroll.
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool autoScroll) { FAutoScroll = autoScroll; }

    // scroll: usually AutoScroll(). A line is never written through markup: nick, recipient and text are
    // shown as they came, except what could forge or reorder a line (net/ShownText.h): control characters
    // are U+FFFD, the text's line breaks start continuation lines, right-to-left pieces are isolated.
    void AddChatLine(TRichConsole& console, bool withTime, bool scroll, std::uint32_t color,
                     const QString& nick, const QString& recipient, const QString& text, bool isPrivate,
                     bool isOwn);
    void AddNoticeLine(TRichConsole& console, bool withTime, bool scroll, const QString& text);
    void AddWelcomeLine(TRichConsole& console, bool scroll, const QString& text);
    // "Network error!" (text 111) + " " + message + " #" + code.
    void AddErrorLine(TRichConsole& console, bool scroll, const QString& message, int code);
    // An error that is not the network's (a settings file in trouble): the text alone, in the error colour.
    void AddProblemLine(TRichConsole& console, bool scroll, const QString& text);

    // Lines written in a batch are appended in one edit, so a console lays them out once, and trimmed once
    // at its end to what trimming line by line would have left. Batches may nest. With SetBatchUntilIdle
    // every line written while no batch is open starts one that ends when control returns to the event
    // loop: a burst of received lines costs one layout. Off (the default), each line stands alone.
    void BeginBatch();
    void EndBatch();
    void SetBatchUntilIdle(bool on) { FBatchUntilIdle = on; }

    void SaveConsoleSelection(const TRichConsole& console);
    void RestoreConsoleSelection(TRichConsole& console);
    static void ScrollConsoleToEnd(TRichConsole& console) { console.ScrollToEnd(); }

private:
    // Writes one line of parts with the whole write's selection keeping and scrolling.
    void WriteLine(TRichConsole& console, bool scroll, const TConsolePart* parts, std::size_t count);
    int AppendParts(TRichConsole& console, const TConsolePart* parts, std::size_t count);
    int AppendToBatch(TRichConsole& console, std::span<const TConsolePart> line);

    // A console written to in the open batch: the lines it holds as line-by-line trimming would have
    // left them, the lines that trimming would have dropped, and the user's selection before the batch.
    struct TBatchConsole {
        QPointer<TRichConsole> Console;
        int Lines = 0;
        int Drop = 0;
        int SelStart = 0;
        int SelLength = 0;
    };

    TTextLookup FText;
    TClock FNow;
    TConsoleStyle FStyle;
    int FSavedSelStart = 0;
    int FSavedSelLength = 0; // 0: no selection remembered
    bool FAutoScroll = true;
    int FBatchDepth = 0;
    bool FBatchUntilIdle = false;
    std::vector<TBatchConsole> FBatch;
    QObject FIdle; // the end of an idle batch is posted to it, so it dies with the writer
};

} // namespace murmex
