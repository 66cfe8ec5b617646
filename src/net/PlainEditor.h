#pragma once
// A message editor without a window: a text, a caret, a selection and a font, nothing more. The headless
// peer sends through it, and the engine's tests drive it.
#include "net/IMessageEditor.h"

#include <cstdint>
#include <string>

namespace murmex {

class TPlainEditor final : public IMessageEditor {
public:
    std::u16string Text() const override { return FText; }
    void SetText(const std::u16string& text) override {
        FText = text;
        FCaret = static_cast<int>(text.size());
        FSelLength = 0;
    }
    int CaretPosition() const override { return FCaret; }
    void SetCaretPosition(int position) override { FCaret = position; }
    int SelectionStart() const override { return FCaret; }
    int SelectionLength() const override { return FSelLength; }
    void SetSelection(int start, int length) override {
        FCaret = start;
        FSelLength = length;
    }
    std::uint32_t FontColor() const override { return Color; }
    std::u16string FontName() const override { return Font; }
    bool FontBold() const override { return Bold; }
    bool FontItalic() const override { return Italic; }

    std::uint32_t Color = 0; // 0x00BBGGRR
    std::u16string Font = u"Sans Serif";
    bool Bold = false;
    bool Italic = false;

private:
    std::u16string FText;
    int FCaret = 0;
    int FSelLength = 0;
};

} // namespace murmex
