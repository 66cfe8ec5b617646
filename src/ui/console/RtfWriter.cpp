/*
 * Writes a document as RTF, walking its blocks and fragments in order. DocumentToRtf makes each
 * block a paragraph and each fragment a run; AddRun appends to FBody and enters the run's font and
 * colour in FFonts and FColors as they first occur. RTF wants those tables ahead of the text that
 * refers to them, so the body is kept apart and Finish, called last, puts the tables in front.
 */
#include "ui/console/RtfWriter.h"

#include "ui/console/ConsoleColors.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace murmex {
namespace {

void AppendHexEscape(QByteArray& out, unsigned value) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\'";
    out += kHex[(value >> 4) & 0xF];
    out += kHex[value & 0xF];
}

// The line and paragraph separators are left out because EscapeText turns them into control words
// of their own.
bool IsNonAscii(char16_t unit) {
    return unit >= 0x80 && unit != 0x2028 && unit != 0x2029;
}

} // namespace

QByteArray TRtfWriter::EscapeText(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 16);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (IsNonAscii(unit)) {
            // A run of \u words in a group of its own: some readers otherwise swallow the text after the
            // fallback character.
            out += '{';
            for (; i < size && IsNonAscii(text.at(i).unicode()); ++i) {
                out += "\\u";
                out += QByteArray::number(static_cast<int>(static_cast<std::int16_t>(text.at(i).unicode())));
                out += '?';
            }
            out += '}';
            // The inner loop stopped on the first unit after the run; the outer loop's step would
            // skip it.
            --i;
            continue;
        }
        switch (unit) {
        // These three are RTF's own syntax, so each needs a backslash to count as text.
        case u'\\':
        case u'{':
        case u'}':
            out += '\\';
            out += static_cast<char>(unit);
            break;
        case u'\t':
            // The space ends the control word and is swallowed by the reader; without it, letters
            // that follow would join the word.
            out += "\\tab ";
            break;
        case 0x2028:
        case u'\n':
        case u'\r':
            out += "\\line ";
            break;
        case 0x2029:
            out += "\\par ";
            break;
        default:
            if (unit < 0x20 || unit == 0x7F)
                AppendHexEscape(out, unit);
            else
                out += static_cast<char>(unit);
        }
    }
    return out;
}

int TRtfWriter::FontIndex(const QString& name) {
    int index = static_cast<int>(FFonts.indexOf(name));
    if (index < 0) {
        FFonts.append(name);
        index = static_cast<int>(FFonts.size()) - 1;
    }
    return index;
}

int TRtfWriter::ColorIndex(const std::optional<QColor>& color) {
    // Index 0 is the empty first entry that Finish writes into the colour table, the reader's
    // automatic colour. The stored colours therefore count from 1.
    if (!color)
        return 0;
    // The alpha is masked off, so colours that differ only in it share an entry.
    const QRgb rgb = color->rgb() & 0xFFFFFF;
    for (std::size_t i = 0; i < FColors.size(); ++i)
        if (FColors[i] == rgb)
            return static_cast<int>(i) + 1;
    FColors.push_back(rgb);
    return static_cast<int>(FColors.size());
}

void TRtfWriter::BeginParagraph(int leftTwips, int firstLineTwips) {
    // \pard resets the paragraph's properties, so no indent carries over from the one before. The
    // first line's indent is relative to the left one and may be negative.
    FBody += "\\pard\\li";
    FBody += QByteArray::number(leftTwips);
    FBody += "\\fi";
    FBody += QByteArray::number(firstLineTwips);
    FBody += ' ';
}

void TRtfWriter::AddRun(const TRtfRun& run) {
    // Leaves before the tables are touched, so an empty run adds neither a font nor a colour.
    if (run.Text.isEmpty())
        return;
    // The braces confine the run's attributes: bold or underline ends with the group and needs no
    // switching off.
    FBody += "{\\f";
    FBody += QByteArray::number(FontIndex(run.FontName));
    FBody += "\\fs";
    // \fs counts half points: 10.5 points become 21. The lower bound keeps a size of zero out.
    FBody += QByteArray::number(std::max(1L, std::lround(run.PointSize * 2)));
    FBody += "\\cf";
    FBody += QByteArray::number(ColorIndex(run.Color));
    if (run.Bold)
        FBody += "\\b";
    if (run.Italic)
        FBody += "\\i";
    if (run.Underline)
        FBody += "\\ul";
    if (run.StrikeOut)
        FBody += "\\strike";
    FBody += ' ';
    FBody += EscapeText(run.Text);
    FBody += '}';
}

void TRtfWriter::EndParagraph() {
    FBody += "\\par\r\n";
}

QByteArray TRtfWriter::Finish() const {
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (qsizetype i = 0; i < FFonts.size(); ++i) {
        out += "{\\f";
        out += QByteArray::number(i);
        out += "\\fnil ";
        out += EscapeText(FFonts.at(i).isEmpty() ? QStringLiteral("Sans") : FFonts.at(i));
        out += ";}";
    }
    // \deff0 in the header names font 0, so the table needs that entry even when no run was added.
    if (FFonts.isEmpty())
        out += "{\\f0\\fnil Sans;}";
    out += "}\r\n{\\colortbl ;";
    for (QRgb rgb : FColors) {
        out += "\\red" + QByteArray::number(qRed(rgb));
        out += "\\green" + QByteArray::number(qGreen(rgb));
        out += "\\blue" + QByteArray::number(qBlue(rgb));
        out += ';';
    }
    out += "}\r\n";
    out += FBody;
    out += "}\r\n";
    return out;
}

QByteArray DocumentToRtf(const QTextDocument& document) {
    TRtfWriter writer;
    const QFont base = document.defaultFont();
    // The document measures in pixels at 96 per inch, RTF in twips, 1440 per inch.
    auto twips = [](qreal pixels) { return static_cast<int>(std::lround(pixels * 15)); };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat paragraph = block.blockFormat();
        writer.BeginParagraph(twips(paragraph.leftMargin()), twips(paragraph.textIndent()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // The fragment's format holds only what was set on it; the rest comes from the
            // document's default font.
            const QFont font = format.font().resolve(base);
            TRtfRun run;
            run.Text = fragment.text();
            run.FontName = font.family();
            // A font sized in pixels has no point size; at 96 pixels per inch a pixel is 0.75
            // points, so 16 pixels give 12.
            run.PointSize = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
            // A record of the conversation: each colour as it was sent, not as a dark desktop shows it.
            run.Color = TConsoleColors::Written(format);
            run.Bold = font.bold();
            run.Italic = font.italic();
            run.Underline = font.underline() || format.isAnchor();
            run.StrikeOut = font.strikeOut();
            writer.AddRun(run);
        }
        writer.EndParagraph();
    }
    return writer.Finish();
}

} // namespace murmex
