#pragma once
// What the send paths need of the message editor; the window's editor implements it.
#include <cstdint>
#include <string>

namespace murmex {

// Where the missing-recipient hint goes, in screen coordinates: its right edge on the editor's right edge,
// its bottom edge on the editor's top edge, no wider than the editor.
struct TEditorAnchor {
    int Right = 0;
    int Top = 0;
    int Width = 0;
};

class IMessageEditor {
public:
    virtual ~IMessageEditor() = default;
    virtual std::u16string Text() const = 0;
    virtual void SetText(const std::u16string& text) = 0;
    // Positions count UTF-16 characters from 0.
    virtual int CaretPosition() const = 0;
    virtual void SetCaretPosition(int position) = 0;
    virtual int SelectionStart() const = 0;
    virtual int SelectionLength() const = 0;
    virtual void SetSelection(int start, int length) = 0;
    // The editor font: colour as 0x00BBGGRR, face name, styles.
    virtual std::uint32_t FontColor() const = 0;
    virtual std::u16string FontName() const = 0;
    virtual bool FontBold() const = 0;
    virtual bool FontItalic() const = 0;
    virtual TEditorAnchor HintAnchor() const = 0;
};

} // namespace murmex
