#pragma once
// The colours a console shows its coloured text in: each as it was sent where it reads well on the
// console's background, else readable there. The colour as sent rides along in the character format, so
// that a saved session keeps it and a change of palette shows every line anew.
#include <QColor>
#include <QTextCharFormat>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QTextDocument;
class QWidget;

namespace murmex {

class TConsoleColors {
public:
    // view: the console whose base colour the text is shown on.
    explicit TConsoleColors(const QWidget& view);

    // format takes color (0x00BBGGRR) as the colour it stands for and shows it readable; an automatic
    // colour leaves format to the console's own text colour.
    void Apply(QTextCharFormat& format, std::uint32_t color);
    // The colour format was written in, none for the console's own text colour.
    static std::optional<QColor> Written(const QTextCharFormat& format);
    // The colour text written in written is shown in on the console now.
    QColor Shown(const QColor& written);

    // The view's palette has changed: every coloured piece of document shows what Shown now gives.
    void PaletteChanged(QTextDocument& document);

private:
    QColor Background() const;

    const QWidget& FView;
    QRgb FCacheBackground = 0;
    std::vector<std::pair<QRgb, QColor>> FCache; // written colours seen on FCacheBackground, as shown
};

} // namespace murmex
