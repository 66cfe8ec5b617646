/*
 * Gives the console tests their means of looking at a real console and at its saved output.
 * Character formats are read through text cursors, and a character's place in the viewport comes
 * from the caret rectangles on both sides of it. RunUnrtf turns a saved file into HTML or text
 * with an external reader, and HtmlText reduces such HTML to characters that can be compared with
 * console lines.
 */
#include "ui/console/ConsoleTestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>

#include <gtest/gtest.h>

namespace murmex::test {

std::unique_ptr<TRichConsole> ShownConsole(int width, int height) {
    auto console = std::make_unique<TRichConsole>();
    console->resize(width, height);
    console->show();
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void; a window that is
    // not exposed fails the test but the console is still returned.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(console.get()));
    return console;
}

namespace {
// pos must be the position of an existing character, since the cursor goes one past it.
QTextCharFormat FormatAt(const TRichConsole& console, int pos) {
    QTextCursor cursor(console.document());
    cursor.setPosition(pos + 1);
    return cursor.charFormat(); // the format of the character before the cursor
}
} // namespace

std::optional<std::uint32_t> ColorAt(const TRichConsole& console, int pos) {
    const QTextCharFormat format = FormatAt(console, pos);
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return std::nullopt;
    const QColor c = format.foreground().color();
    // Red goes into the lowest byte: pure red gives 0x0000FF, pure blue 0xFF0000.
    return static_cast<std::uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

bool IsLinkAt(const TRichConsole& console, int pos) {
    return FormatAt(console, pos).isAnchor();
}

// Halves the distance between the carets before and after the character, so both must stand on the
// same screen row.
QPoint CharCenter(const TRichConsole& console, int pos) {
    QTextCursor left(console.document());
    left.setPosition(pos);
    QTextCursor right(console.document());
    right.setPosition(pos + 1);
    const QRect a = console.cursorRect(left);
    const QRect b = console.cursorRect(right);
    return QPoint((a.left() + b.left()) / 2, a.center().y());
}

QString RunUnrtf(const QString& mode, const QString& path) {
    QProcess process;
    process.start(QStringLiteral("unrtf"), {mode, path});
    // The wait also returns false when the program could not start, so a missing reader ends here
    // as well as one that hangs.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "unrtf did not run (install the unrtf package): "
                      << process.errorString().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString HtmlText(const QString& html) {
    QString text = html;
    // Tags go before references are decoded; otherwise a "<" that belongs to the text would be
    // removed as the start of a tag.
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.remove(QChar(u'\n'));
    // Character references, one UTF-16 unit each (the reader writes surrogate halves separately).
    static const QRegularExpression reference(QStringLiteral("&#(\\d+);"));
    QString out;
    qsizetype done = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += text.mid(done, match.capturedStart() - done);
        // Each number becomes one UTF-16 unit, so 55357 followed by 56832 joins up as U+1F600.
        out += QChar(static_cast<char16_t>(match.captured(1).toUInt()));
        done = match.capturedEnd();
    }
    out += text.mid(done);
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // Decoded last, so that "&amp;lt;" ends as "&lt;" and is not decoded twice into "<".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

} // namespace murmex::test
