#pragma once
// The text of a message console as lines: each line one paragraph of coloured parts, added at the end and
// cut from the top, so a line is never cut in half. Only a line's first row starts at the left edge: its
// continuation lines and wrapped rows are indented, so no text inside a line can pass for a line of its own
// with a time stamp in front.
#include "ui/console/ConsoleColors.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTextCursor>

#include <cstdint>
#include <span>

class QTextBlockFormat;
class QTextEdit;

namespace murmex {

// Colours are 0x00BBGGRR; these two mean "the console's own text colour".
inline constexpr std::uint32_t kColorWindowText = 0x80000008;
inline constexpr std::uint32_t kColorDefault = 0x20000000;

// One piece of a line with its colour; Link gives it the link effect (a clickable nick).
struct TConsolePart {
    QString Text;
    std::uint32_t Color = kColorWindowText;
    bool Link = false;
};

// The colour a console shows for a stored one; automatic says it is the console's own text colour.
QColor ConsoleColor(std::uint32_t color, bool* automatic = nullptr);

class TConsoleLines {
public:
    // The lines of view's document, indented by its font and written in its direction.
    explicit TConsoleLines(QTextEdit& view);

    int LineCount() const;
    QString Line(int index) const;
    // A CR, LF or CR LF inside the parts starts a continuation line. Returns the position of the first
    // character of the new line.
    int AddLine(std::span<const TConsolePart> parts);
    void DeleteFirstLines(int count);
    // The document keeps every character format it ever held, cut lines' included: one peer's line in a
    // new colour each time would grow it without end. Past a bound tied to the lines it holds (and to the
    // formats they used at the last rebuild) the lines are written anew, which gives the others back.
    bool FormatsPastBound() const;
    // The same lines, positions and formats in a document that holds only the formats they use; every
    // cursor on it ends at its start, so the view's caret, selection and scrolling are the caller's to keep.
    void GiveBackFormats();
    bool IsContinuationLine(int index) const;
    qreal ContinuationIndent() const;
    // The view's font changed: the indent is measured again when next needed.
    void FontChanged() { FIndent = -1; }
    // The view's palette changed: coloured text is shown readable on its base colour again.
    void PaletteChanged();
    TConsoleColors& Colors() { return FColors; }
    // Lines added between these two are one edit of the document; they may nest.
    void BeginBatch();
    void EndBatch();
    void Clear();

    // The text with CR LF between lines; positions count a line break as one character.
    QString Text() const;
    int TextLength() const;
    // UTF-8 with CR LF line ends; continuation lines keep the history's fixed indent.
    QByteArray ToPlainTextBytes() const;

    bool AutoUrlDetect() const { return FAutoUrlDetect; }
    void SetAutoUrlDetect(bool on) { FAutoUrlDetect = on; }

private:
    QTextCharFormat PartFormat(std::uint32_t color, bool link, const QString& href);
    void InsertPart(QTextCursor& cursor, const TConsolePart& part);
    void InsertText(QTextCursor& cursor, const QString& text, const TConsolePart& part);
    QTextBlockFormat LineFormat(bool continuation) const;

    QTextEdit& FView;
    TConsoleColors FColors;
    bool FHasLines = false; // tells an empty first line from an empty console
    bool FAutoUrlDetect = true;
    mutable qreal FIndent = -1; // measured from the font when first needed
    int FBatchDepth = 0;
    int FFormatsKept = 0; // the formats the lines used at the last rebuild
    QTextCursor FEnd;     // where lines are added
};

} // namespace murmex
