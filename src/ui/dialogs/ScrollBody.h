#pragma once
// The part of a dialog that scrolls when the screen is too small for it: a frameless, see-through scroll
// area around controls laid out at their natural size, shown whole wherever the room allows.
#include <QScrollArea>
#include <QSize>

namespace murmex {

class TScrollBody final : public QScrollArea {
public:
    // content: the name of the widget that holds the controls.
    TScrollBody(QWidget* parent, const char* name, const char* content);

    QWidget* Content() const { return widget(); }
    // Gives the content its natural size and the area that size, or as much of it as room holds, with
    // scroll bars for the rest; returns the area's size.
    QSize Fit(QSize natural, QSize room);
    // Back to the content's top left corner.
    void ScrollHome();
};

} // namespace murmex
