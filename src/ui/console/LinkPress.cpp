/*
 * Recognises a click by comparing the link found at the press with the one found at the release.
 * Press stores the link as a cursor selection, its address and the button; Release runs LinkAt
 * again and needs the same bounds and the same address. When the document is rewritten in between,
 * BeforeRewrite and AfterRewrite must enclose the rewrite, or the selection is lost.
 */
#include "ui/console/LinkPress.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>

#include <vector>

namespace murmex {

TLinkPress::TLinkPress(const QTextEdit& view) : FView(view) {}

TLinkPress::TLinkHit TLinkPress::LinkAt(const QPoint& viewportPos) const {
    const QPoint docPos =
        viewportPos + QPoint(FView.horizontalScrollBar()->value(), FView.verticalScrollBar()->value());
    const QTextDocument* document = FView.document();
    // ExactHit gives -1 away from the text, so the empty space beside a line is no link.
    const int pos = document->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (pos < 0)
        return {};
    const QTextBlock block = document->findBlock(pos);
    std::vector<QTextFragment> fragments;
    int hit = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(pos) && fragment.position() + fragment.length() > pos)
            hit = static_cast<int>(fragments.size());
        fragments.push_back(fragment);
    }
    if (hit < 0 || !fragments[hit].charFormat().isAnchor())
        return {};
    const QString href = fragments[hit].charFormat().anchorHref();
    // One link may span several fragments, since a change of font or colour splits it; neighbours
    // with the same address count as one link.
    auto sameLink = [&](int i) {
        return i >= 0 && i < static_cast<int>(fragments.size()) && fragments[i].charFormat().isAnchor() &&
               fragments[i].charFormat().anchorHref() == href;
    };
    int first = hit;
    int last = hit;
    while (sameLink(first - 1))
        --first;
    while (sameLink(last + 1))
        ++last;
    return {fragments[first].position(), fragments[last].position() + fragments[last].length(), href};
}

void TLinkPress::Press(const QPoint& viewportPos, Qt::MouseButton button) {
    FPressedLink = QTextCursor();
    FPressedButton = Qt::NoButton;
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    const TLinkHit hit = LinkAt(viewportPos);
    if (!hit.Valid())
        return;
    FPressedLink = QTextCursor(FView.document());
    FPressedLink.setPosition(hit.Start);
    FPressedLink.setPosition(hit.End, QTextCursor::KeepAnchor);
    FPressedHref = hit.Href;
    FPressedButton = button;
}

// Plain numbers outlast the rewrite. With nothing pressed they go unused, as AfterRewrite checks
// the cursor first.
void TLinkPress::BeforeRewrite() {
    FRewriteStart = FPressedLink.selectionStart();
    FRewriteEnd = FPressedLink.selectionEnd();
}

void TLinkPress::AfterRewrite() {
    if (FPressedLink.isNull())
        return;
    FPressedLink.setPosition(FRewriteStart);
    FPressedLink.setPosition(FRewriteEnd, QTextCursor::KeepAnchor);
}

std::optional<TLinkClick> TLinkPress::Release(const QPoint& viewportPos, Qt::MouseButton button) {
    // Another button's release leaves the press waiting for its own.
    if (button != FPressedButton || FPressedLink.isNull())
        return std::nullopt;
    // If the pressed link's line was cut meanwhile, the cursor's selection is empty and equals no
    // hit.
    const TLinkHit hit = LinkAt(viewportPos);
    const bool same = hit.Valid() && hit.Start == FPressedLink.selectionStart() &&
                      hit.End == FPressedLink.selectionEnd() && hit.Href == FPressedHref;
    // Read before the cursor is reset, which would lose the text.
    TLinkClick click{FPressedLink.selectedText(), FPressedHref};
    FPressedLink = QTextCursor();
    FPressedButton = Qt::NoButton;
    if (!same)
        return std::nullopt;
    return click;
}

} // namespace murmex
