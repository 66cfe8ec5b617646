#pragma once
// A plain-text label that opens an address when clicked: blue, red and underlined under the mouse.
#include <QLabel>
#include <QString>

namespace murmex {

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    // caption is shown as it stands; address is what a click opens (never shown as a tooltip).
    TLinkLabel(const QString& caption, const QString& address, QWidget* parent);

    const QString& Address() const { return FAddress; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetHot(bool hot);

    QString FAddress;
};

} // namespace murmex
