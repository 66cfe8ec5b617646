#pragma once
// The message editor edMsg: plain text in one font, caret and selection by character position (a line
// break counts as one), a length limit, and a key hook that sees every key before the editor does. Tab
// moves the focus on, as in every other control; a tab reaches the text only by pasting.
// It is also the editor the chat engine's send paths read and write.
#include "net/IMessageEditor.h"

#include <QTextEdit>

#include <cstdint>
#include <functional>
#include <string>

namespace murmex {

// Where the missing-recipient hint goes, in screen coordinates: its right edge on the editor's right edge,
// its bottom edge on the editor's top edge, no wider than the editor.
struct TEditorAnchor {
    int Right = 0;
    int Top = 0;
    int Width = 0;
};

class TMessageEditor : public QTextEdit, public IMessageEditor {
    Q_OBJECT
public:
    // key is a Qt key code; setting it to 0 consumes the key.
    using TKeyDownHook = std::function<void(int& key, Qt::KeyboardModifiers shift)>;

    explicit TMessageEditor(QWidget* parent = nullptr);

    QString EditText() const;
    void SetEditText(const QString& text);
    int SelStart() const;
    int SelLength() const;
    // Moves the caret; the selection is emptied, as setting the start of a rich edit's selection does.
    void SetSelStart(int pos);
    // Selects from SelStart on, as far as the text goes.
    void SetSelLength(int length);
    QString SelText() const;

    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int chars) { FMaxLength = chars; }
    // When false, Enter never breaks the line (the Enter send mode).
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool want) { FWantReturns = want; }

    void SetKeyDownHook(TKeyDownHook hook) { FKeyDown = std::move(hook); }

    // The text colour of the whole editor (msg_color): what is sent and kept. The editor shows it readable
    // on its base colour (a black msg_color on a dark desktop is shown light), also after a change of
    // palette.
    void SetFontColor(const QColor& color);
    QColor FontQColor() const { return FColor; }
    QColor ShownFontColor() const;

    // What the send paths read and write: CR LF between lines, as the Windows peers' editor gives it.
    // Positions count UTF-16 characters from 0, a line break as one.
    std::u16string Text() const override;
    void SetText(const std::u16string& text) override;
    int CaretPosition() const override;
    void SetCaretPosition(int position) override;
    int SelectionStart() const override { return SelStart(); }
    int SelectionLength() const override { return SelLength(); }
    void SetSelection(int start, int length) override;
    // 0x00BBGGRR.
    std::uint32_t FontColor() const override;
    std::u16string FontName() const override;
    bool FontBold() const override { return font().bold(); }
    bool FontItalic() const override { return font().italic(); }
    // The editor's top right corner on screen and its width: where the missing-recipient hint goes.
    // Where the missing-recipient hint goes.
    TEditorAnchor HintAnchor() const;

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void ShowFontColor();
    // The key as the key-down hook leaves it: 0 when the hook consumed it.
    int KeyAfterHook(const QKeyEvent& event) const;
    void TabKey(QKeyEvent& event);
    void EnforceMaxLength(int pos, int added);

    TKeyDownHook FKeyDown;
    int FMaxLength = 0; // 0: no limit
    bool FWantReturns = true;
    bool FTrimming = false;
    QColor FColor{Qt::black};
};

} // namespace murmex
