#pragma once
// The status bar's row of panels: each keeps its own width side by side, the last one takes what is left,
// and in a window too narrow for all of them the ones on the right are cut off instead of overlapping.
#include <QWidget>

#include <vector>

namespace murmex {

class TStatusPanelStrip : public QWidget {
public:
    explicit TStatusPanelStrip(QWidget* parent = nullptr);

    // Adds a panel of the given width at the right; the last panel added grows to fill the strip.
    void AddPanel(QWidget* panel, int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TPanel {
        QWidget* Widget;
        int Width;
    };
    void PlacePanels();
    std::vector<TPanel> FPanels;
};

} // namespace murmex
