#pragma once
// A small rich-text (RTF 1.x) writer: runs of text with font, size, colour and style, one paragraph per
// console line. Every character of the text is escaped, so user text can never become RTF markup.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QTextDocument;

namespace murmex {

struct TRtfRun {
    QString Text;
    QString FontName;
    double PointSize = 10;
    std::optional<QColor> Color; // none: the reader's automatic colour
    bool Bold = false;
    bool Italic = false;
    bool Underline = false; // also how a link effect is written
    bool StrikeOut = false;
};

class TRtfWriter {
public:
    // Starts a paragraph standing in leftTwips from the left, its first row by firstLineTwips more (a
    // negative value hangs it out).
    void BeginParagraph(int leftTwips, int firstLineTwips);
    void AddRun(const TRtfRun& run);
    void EndParagraph();
    // The whole document: header with font and colour tables, then the body written so far.
    QByteArray Finish() const;

    // The RTF form of text: \ { } escaped, tabs and line separators as control words, control characters
    // as hex escapes, everything past ASCII as \uN with "?" as the fallback for old readers.
    static QByteArray EscapeText(const QString& text);

private:
    int FontIndex(const QString& name);
    int ColorIndex(const std::optional<QColor>& color);

    QStringList FFonts;
    std::vector<QRgb> FColors; // entry i is \cf(i+1); \cf0 is automatic
    QByteArray FBody;
};

// The document's text as RTF: one paragraph per block with its indents, each run of one character format as
// one run.
QByteArray DocumentToRtf(const QTextDocument& document);

} // namespace murmex
