#pragma once
// A press of a mouse button on a link in a message console, followed until its release: a click is a press
// and a release of one button over the same link. The pressed link is held by a cursor, so it follows the
// lines that are added and cut meanwhile.
#include <QPoint>
#include <QString>
#include <QTextCursor>

#include <optional>

class QTextEdit;

namespace murmex {

struct TLinkClick {
    QString Text;
    QString Href; // empty for a nick link, the address for a detected URL
};

class TLinkPress {
public:
    explicit TLinkPress(const QTextEdit& view);

    bool IsLinkAt(const QPoint& viewportPos) const { return LinkAt(viewportPos).Valid(); }
    // Only the left and right buttons press links; any press forgets the one before.
    void Press(const QPoint& viewportPos, Qt::MouseButton button);
    // The link clicked, when this release of the pressed button is over the link it pressed.
    std::optional<TLinkClick> Release(const QPoint& viewportPos, Qt::MouseButton button);
    // Around writing the same text anew, which sends every cursor to the start: the pressed link stays.
    void BeforeRewrite();
    void AfterRewrite();

private:
    struct TLinkHit {
        int Start = -1;
        int End = -1;
        QString Href;
        bool Valid() const { return Start >= 0; }
    };
    TLinkHit LinkAt(const QPoint& viewportPos) const;

    const QTextEdit& FView;
    QTextCursor FPressedLink; // selects the link under the pressed button; follows edits
    QString FPressedHref;
    Qt::MouseButton FPressedButton = Qt::NoButton;
    int FRewriteStart = 0;
    int FRewriteEnd = 0;
};

} // namespace murmex
