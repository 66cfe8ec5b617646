/*
 * Turns each regular expression match in a text into a position, a length and an address to open,
 * trimming the match's end before its length is tested and its address completed.
 */
#include "ui/console/ConsoleUrl.h"

#include <QRegularExpression>

namespace murmex {
namespace {

const QRegularExpression& UrlPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?:(?:https?|ftp)://|mailto:|www\.)[^\s<>"'{}|\\^`\[\]\x{2028}\x{2029}]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

qsizetype TrimUrlEnd(const QString& text, qsizetype start, qsizetype length) {
    static const QString kTrailing = QStringLiteral(".,;:!?)'");
    while (length > 0 && kTrailing.contains(text.at(start + length - 1)))
        --length;
    return length;
}

QString HrefOf(const QString& url) {
    return url.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ? QStringLiteral("http://") + url : url;
}

} // namespace

std::vector<TConsoleUrl> FindConsoleUrls(const QString& text) {
    std::vector<TConsoleUrl> urls;
    auto matches = UrlPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype start = match.capturedStart();
        const qsizetype length = TrimUrlEnd(text, start, match.capturedLength());
        if (length <= 4)
            continue;
        urls.push_back({start, length, HrefOf(text.mid(start, length))});
    }
    return urls;
}

} // namespace murmex
