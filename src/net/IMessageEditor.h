#pragma once
// What the send paths need of the message editor; the window's editor implements it.
#include <cstdint>
#include <string>

namespace murmex {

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
};

} // namespace murmex
