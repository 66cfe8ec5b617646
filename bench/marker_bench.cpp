// What marking the characters a code page cannot carry adds to a keystroke in a long message.
#include "platform/AnsiCodec.h"
#include "ui/mainwindow/CodePageMarker.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QApplication>
#include <QTextCursor>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One paragraph of Latin, Cyrillic and CJK, so every page has characters to mark and to pass.
QString LongMessage(int length) {
    const QString piece =
        QString::fromStdU16String(u"Hello \u041F\u0440\u0438\u0432\u0435\u0442 \u65E5\u672C ");
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

// A key typed at the end and taken back again, up to the editor's 4096 characters; page 0: no marker.
void BM_Keystroke(benchmark::State& state) {
    murmex::TMessageEditor editor;
    std::unique_ptr<murmex::TCodePageMarker> marker;
    if (state.range(0) != 0)
        marker = std::make_unique<murmex::TCodePageMarker>(
            editor.document(), murmex::AnsiCodecOf(static_cast<int>(state.range(0))));
    editor.setPlainText(LongMessage(static_cast<int>(state.range(1))));
    QTextCursor cursor(editor.document());
    cursor.movePosition(QTextCursor::End);
    for (auto _ : state) {
        cursor.insertText(QStringLiteral("x"));
        cursor.deletePreviousChar();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_Keystroke)
    ->ArgsProduct({{0, 1252, 932}, {1000, 4096}})
    ->ArgNames({"page", "chars"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
