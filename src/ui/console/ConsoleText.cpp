#include "ui/console/ConsoleText.h"

namespace murmex {

std::vector<QString> SplitConsoleText(const QString& text) {
    std::vector<QString> rows(1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            [[fallthrough]];
        case u'\n':
        case QChar::ParagraphSeparator:
            rows.emplace_back();
            break;
        // A text cursor starts a frame at the first two and an object at the third: a peer's text would
        // make a paragraph of its own there, at the left edge, where a forged line could stand.
        case 0xFDD0:
        case 0xFDD1:
        case QChar::ObjectReplacementCharacter:
            rows.back() += QChar(QChar::ReplacementCharacter);
            break;
        default:
            rows.back() += QChar(c);
        }
    }
    return rows;
}

} // namespace murmex
