#pragma once
// The vertical scrolling of a message console: every scroll-bar action reported ahead as a scroll code, one
// scroll to the end for a burst of lines, and the view the user saw kept across a resize.
#include <QObject>

#include <functional>

class QTextEdit;

namespace murmex {

// The scroll codes the notification reports (those of a Windows scroll bar).
enum TScrollCode : int {
    sbLineUp = 0,
    sbLineDown = 1,
    sbPageUp = 2,
    sbPageDown = 3,
    sbThumbPosition = 4,
    sbThumbTrack = 5, // the user drags the scroll box
    sbTop = 6,
    sbBottom = 7,
    sbEndScroll = 8,
};

// A QObject only so that its connections to the view's scroll bar end with it.
class TConsoleScroll : public QObject {
public:
    // report hears each TScrollCode.
    TConsoleScroll(QTextEdit& view, std::function<void(int scrollCode)> report);

    // Reports sbBottom at once and scrolls to the last line when control returns to the event loop (or at
    // FlushScroll).
    void ScrollToEnd();
    void FlushScroll();
    // Around the view's own resize: a view at the end stays at the end; any other keeps the line at its top.
    void BeforeResize();
    void AfterResize() { RestoreAnchor(); }
    // Around writing the same text anew: the view stays where it was, as across a resize.
    void BeforeRewrite();
    void AfterRewrite();

private:
    void OnScrollAction(int action);
    void ShowLastLine();
    double LineTop(int pos) const;
    void RestoreAnchor();

    QTextEdit& FView;
    std::function<void(int)> FReport;
    bool FScrollPending = false;
    // What the view showed before a resize: put back on the new layout, and again each time the layout,
    // which may finish later, changes the scroll range, until the user scrolls or the text changes.
    struct TViewAnchor {
        bool Active = false;
        bool AtEnd = false;
        int TopPos = 0;
        double IntoLine = 0;
    };
    TViewAnchor FAnchor;
    TViewAnchor FRewriteAnchor; // the text's change ends the resize's anchor, so it waits here meanwhile
};

} // namespace murmex
