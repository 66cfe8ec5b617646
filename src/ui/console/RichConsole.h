#pragma once
// A message console: a rich text view that receives whole lines at its end, each line a row of coloured
// parts, with link text, URL detection, a click notification for links, a notification ahead of every
// vertical-scroll action, and saving as RTF or plain text. Text is only ever inserted as plain text with
// character formats, so nothing a peer sends is taken as markup. It takes no typing, composed text
// included: what stood there would look sent and never be.
#include "ui/console/ConsoleLines.h"
#include "ui/console/ConsoleScroll.h"
#include "ui/console/LinkPress.h"

#include <QTextEdit>

#include <cstdint>
#include <span>

namespace murmex {

class TRichConsole : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichConsole(QWidget* parent = nullptr);

    // Lines: one per paragraph, so a line is never cut in half by trimming.
    int LineCount() const;
    QString Line(int index) const;
    // Adds a line at the end; a CR, LF or CR LF inside it starts a continuation line. Returns the position
    // of the first character of the new line. Only a line's first row starts at the left edge: its
    // continuation lines and wrapped rows are indented, so no text inside a line can pass for a line of its
    // own with a time stamp in front.
    int AddLine(const QString& line);
    int AddLine(std::span<const TConsolePart> parts);
    void DeleteFirstLines(int count);
    // The line continues the one above it (it came after a line break inside one line).
    bool IsContinuationLine(int index) const;
    // How far continuation lines and wrapped rows stand in from the left edge, in pixels.
    qreal ContinuationIndent() const;
    // Lines added between these two are one edit of the document, laid out once at its end; they may nest.
    void BeginBatch();
    void EndBatch();
    // Changes between these two reach the screen as one change; brackets may nest.
    void BeginUpdate();
    void EndUpdate();
    void Clear();

    // The text with CR LF between lines; positions count a line break as one character.
    QString Text() const;
    int TextLength() const;

    // The selection; setting it never scrolls the view.
    int SelStart() const;
    int SelLength() const;
    QString SelText() const;
    void SetSelStart(int pos);                // empties the selection
    void SetSelLength(int length);            // from SelStart on, as far as the text goes
    void SetSelection(int start, int length); // both at once

    // Attributes of the selection (nothing happens without one). The colour is shown readable on the
    // console's base colour, as every line's is.
    void SetSelColor(std::uint32_t color);
    void SetSelLink(bool link);
    void SetSelFont(const QFont& font); // name, size and style; not the colour

    bool AutoUrlDetect() const { return FLines.AutoUrlDetect(); }
    void SetAutoUrlDetect(bool on) { FLines.SetAutoUrlDetect(on); }

    // Reports sbBottom through VScroll at once and scrolls to the last line when control returns to the
    // event loop (or at FlushScroll), so a burst of lines scrolls the screen once.
    void ScrollToEnd();
    void FlushScroll();

    // RTF, or plain UTF-8 text with CR LF line ends when the name ends in ".txt" (any case). The file is
    // replaced only when it was written whole; on failure the reason goes to error. Continuation lines keep
    // their indent in both: the history's fixed one in plain text, the paragraph's in RTF.
    bool SaveToFile(const QString& fileName, QString* error = nullptr) const;
    QByteArray ToRtf() const;
    QByteArray ToPlainTextBytes() const;

    static QColor ColorOf(std::uint32_t color, bool* automatic = nullptr) {
        return ConsoleColor(color, automatic);
    }

signals:
    // Ahead of every vertical-scroll action, with its TScrollCode.
    void VScroll(int scrollCode);
    // Left or right button pressed and released over the same link. url is empty for a nick link and
    // the address for a detected URL; modifiers are the keys held at the release.
    void LinkClicked(const QString& linkText, const QString& url, Qt::MouseButton button,
                     Qt::KeyboardModifiers modifiers);
    // The right button was released over the console: where its popup menu belongs.
    void PopupRequested(const QPoint& globalPos);

protected:
    // A view at the end stays at the end; any other keeps the line at its top.
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // A read-only text edit still takes an input method's text.
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void SetCursorKeepingView(const QTextCursor& cursor);
    // The document written anew without the formats no kept line uses; caret, selection, view and a
    // pressed link stay.
    void GiveBackFormats();

    TConsoleLines FLines;
    TConsoleScroll FScroll;
    TLinkPress FLinkPress;
    int FUpdateDepth = 0;
};

} // namespace murmex
