#include "ui/console/ConsoleScroll.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <utility>

namespace murmex {

TConsoleScroll::TConsoleScroll(QTextEdit& view, std::function<void(int)> report)
    : FView(view), FReport(std::move(report)) {
    QScrollBar* bar = FView.verticalScrollBar();
    connect(bar, &QAbstractSlider::actionTriggered, this, &TConsoleScroll::OnScrollAction);
    connect(bar, &QAbstractSlider::sliderPressed, this, [this] {
        FAnchor.Active = false;
        FReport(sbThumbTrack);
    });
    connect(bar, &QAbstractSlider::rangeChanged, this, [this] { RestoreAnchor(); });
    connect(FView.document(), &QTextDocument::contentsChanged, this, [this] { FAnchor.Active = false; });
    connect(bar, &QAbstractSlider::sliderReleased, this, [this] {
        FReport(sbThumbPosition);
        FReport(sbEndScroll);
    });
}

void TConsoleScroll::OnScrollAction(int action) {
    FAnchor.Active = false; // the user moves the view: it is no longer the one before the resize
    if (action == QAbstractSlider::SliderMove) {
        // A drag of the box, or the wheel (which moves the box without holding it).
        FReport(FView.verticalScrollBar()->isSliderDown() ? sbThumbTrack : sbThumbPosition);
        return;
    }
    static constexpr std::pair<int, TScrollCode> kCodes[] = {
        {QAbstractSlider::SliderSingleStepAdd, sbLineDown}, {QAbstractSlider::SliderSingleStepSub, sbLineUp},
        {QAbstractSlider::SliderPageStepAdd, sbPageDown},   {QAbstractSlider::SliderPageStepSub, sbPageUp},
        {QAbstractSlider::SliderToMinimum, sbTop},          {QAbstractSlider::SliderToMaximum, sbBottom},
    };
    for (const auto& [sliderAction, code] : kCodes)
        if (sliderAction == action)
            FReport(code);
}

void TConsoleScroll::ScrollToEnd() {
    FReport(sbBottom);
    // The view moves once the burst of lines being written is over: one scroll of the screen for many
    // lines instead of one each.
    if (FScrollPending)
        return;
    FScrollPending = true;
    QMetaObject::invokeMethod(
        this, [this] { FlushScroll(); }, Qt::QueuedConnection);
}

void TConsoleScroll::FlushScroll() {
    if (!FScrollPending)
        return;
    FScrollPending = false;
    ShowLastLine();
}

void TConsoleScroll::ShowLastLine() {
    QTextDocument* document = FView.document();
    // Laying out the last block first makes the scroll range cover every line added so far.
    document->documentLayout()->blockBoundingRect(document->lastBlock());
    FView.verticalScrollBar()->setValue(FView.verticalScrollBar()->maximum());
}

double TConsoleScroll::LineTop(int pos) const {
    const QTextDocument* document = FView.document();
    const QTextBlock block = document->findBlock(pos);
    const QTextLine line = block.layout()->lineForTextPosition(pos - block.position());
    return document->documentLayout()->blockBoundingRect(block).top() + (line.isValid() ? line.y() : 0);
}

void TConsoleScroll::BeforeResize() {
    // The base lays the text out for the new size and only clamps the scroll position, so what the user
    // saw is measured here, on the old layout, and put back on the new one.
    if (FAnchor.Active)
        return;
    QScrollBar* bar = FView.verticalScrollBar();
    FAnchor.AtEnd = FScrollPending || bar->value() >= bar->maximum();
    FAnchor.TopPos = FAnchor.AtEnd ? 0 : FView.cursorForPosition(QPoint(0, 0)).position();
    FAnchor.IntoLine = FAnchor.AtEnd ? 0 : std::max(bar->value() - LineTop(FAnchor.TopPos), 0.0);
    FAnchor.Active = true;
}

void TConsoleScroll::BeforeRewrite() {
    const bool resizing = FAnchor.Active;
    BeforeResize();
    FRewriteAnchor = FAnchor;
    FAnchor.Active = resizing;
}

void TConsoleScroll::AfterRewrite() {
    FAnchor = FRewriteAnchor;
    RestoreAnchor();
}

void TConsoleScroll::RestoreAnchor() {
    if (!FAnchor.Active)
        return;
    if (FAnchor.AtEnd) {
        ShowLastLine();
        return;
    }
    const int pos = std::clamp(FAnchor.TopPos, 0, std::max(FView.document()->characterCount() - 1, 0));
    FView.verticalScrollBar()->setValue(static_cast<int>(LineTop(pos) + FAnchor.IntoLine));
}

} // namespace murmex
