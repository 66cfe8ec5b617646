// The console's line pipeline on any text a peer may send: what the writer makes of a nick and a message
// (control characters, isolates), the rows it cuts the text into, and the addresses it finds in each row.
// No row holds a line break or a character the document reads as structure, the rows are the text as the
// rules say, and every address found is one of the allowed schemes, inside its row and in order.
#include "net/ShownText.h"
#include "ui/console/ConsoleText.h"
#include "ui/console/ConsoleUrl.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Says which rule broke before the fuzzer takes the input.
#define Check(rule)                                                                                          \
    do {                                                                                                     \
        if (!(rule)) {                                                                                       \
            std::fprintf(stderr, "broken: %s\n", #rule);                                                     \
            __builtin_trap();                                                                                \
        }                                                                                                    \
    } while (false)

bool IsStructure(char16_t c) {
    return c == u'\r' || c == u'\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC;
}

bool IsControl(char16_t c) {
    return (c < 0x20 && c != u'\t') || c == 0x7F;
}

// What the rows must be: the text with its line breaks as "\n" and the structure marks replaced.
QString Expected(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue; // its LF ends the row
        out += (c == u'\r' || c == 0x2029)    ? QChar(u'\n')
               : IsStructure(c) && c != u'\n' ? QChar(0xFFFD)
                                              : QChar(c);
    }
    return out;
}

void CheckUrls(const QString& row) {
    static const char* const kSchemes[] = {"http://", "https://", "ftp://", "mailto:", "www."};
    static const QString kExcluded = QStringLiteral("<>\"'{}|\\^`[]\u2028\u2029 \t\n\v\f\r");
    static const QString kTrailing = QStringLiteral(".,;:!?)'");
    qsizetype done = 0;
    for (const murmex::TConsoleUrl& url : murmex::FindConsoleUrls(row)) {
        Check(url.Start >= done && url.Length > 4 && url.Start + url.Length <= row.size());
        const QString text = row.mid(url.Start, url.Length);
        bool known = false;
        for (const char* scheme : kSchemes)
            known = known || text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive);
        Check(known);
        for (const QChar c : text)
            Check(!kExcluded.contains(c));
        Check(!kTrailing.contains(text.back()));
        const bool bare = text.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
        Check(url.Href == (bare ? QStringLiteral("http://") + text : text));
        done = url.Start + url.Length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte says what the text is (a message, a nick, or a piece the console is given as it is);
    // the rest are its UTF-16 units, little-endian.
    if (size == 0)
        return 0;
    std::u16string input;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        input.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    std::u16string text;
    switch (data[0] % 3) {
    case 0:
        text = murmex::ShownText(input);
        for (char16_t c : text)
            Check(!IsControl(c) || c == u'\n'); // its line breaks are all "\n" now
        break;
    case 1:
        text = murmex::ShownField(input);
        for (char16_t c : text)
            Check(!IsControl(c) && c != u'\t');
        break;
    default:
        text = input;
    }
    const QString piece = QString::fromStdU16String(text);
    const std::vector<QString> rows = murmex::SplitConsoleText(piece);
    Check(!rows.empty());
    QString joined;
    for (const QString& row : rows) {
        for (const QChar c : row)
            Check(!IsStructure(c.unicode()));
        if (&row != &rows.front())
            joined += QChar(u'\n');
        joined += row;
        CheckUrls(row);
    }
    Check(joined == Expected(piece));
    return 0;
}
