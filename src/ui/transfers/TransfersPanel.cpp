/*
 * Keeps a scrolling list of transfer rows, keyed by transfer id, next to a button for clearing.
 * Show creates a row or updates the known one, Remove deletes it, and both fit the panel's height
 * when the number of rows changes. Signals from the rows pass straight through to the panel's own
 * signals, so the owner connects once and not per row.
 */
#include "ui/transfers/TransfersPanel.h"

#include "lang/TextIds.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace murmex {

TTransfersPanel::TTransfersPanel(TTransferTexts texts, QWidget* parent)
    : QFrame(parent), FTexts(std::move(texts)) {
    setObjectName(QStringLiteral("TransfersPanel"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    FScroll = new QScrollArea(this);
    FScroll->setObjectName(QStringLiteral("TransfersScroll"));
    FScroll->setFrameShape(QFrame::NoFrame);
    // The rows follow the width of the view; with no horizontal scroll bar, long names are cut in
    // the row instead.
    FScroll->setWidgetResizable(true);
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FRowsBox = new QWidget(FScroll);
    FRowsLayout = new QVBoxLayout(FRowsBox);
    FRowsLayout->setContentsMargins(0, 0, 0, 0);
    FRowsLayout->setSpacing(0);
    FRowsLayout->addStretch(1);
    FScroll->setWidget(FRowsBox);
    layout->addWidget(FScroll, 1);
    btClear = new QPushButton(this);
    btClear->setObjectName(QStringLiteral("btClearTransfers"));
    btClear->setAutoDefault(false);
    connect(btClear, &QPushButton::clicked, this, &TTransfersPanel::ClearClicked);
    layout->addWidget(btClear, 0, Qt::AlignTop);
    ApplyTexts();
    hide();
}

void TTransfersPanel::Show(const TTransferInfo& info) {
    // A new id inserts a null pointer, and since row is a reference into the map, assigning it
    // below registers the new row.
    TTransferRow*& row = FRows[info.Id];
    if (row == nullptr) {
        row = new TTransferRow(FTexts, FRowsBox);
        row->setObjectName(QStringLiteral("Transfer%1").arg(info.Id));
        connect(row, &TTransferRow::AcceptClicked, this, &TTransfersPanel::AcceptClicked);
        connect(row, &TTransferRow::DeclineClicked, this, &TTransfersPanel::DeclineClicked);
        connect(row, &TTransferRow::CancelClicked, this, &TTransfersPanel::CancelClicked);
        connect(row, &TTransferRow::FolderClicked, this, &TTransfersPanel::FolderClicked);
        // Before the stretch that keeps the rows at the top.
        FRowsLayout->insertWidget(FRowsLayout->count() - 1, row);
        row->Show(info);
        // Comes after the row is filled, because the height is taken from a row's size hint.
        FitHeight();
        show();
        FScroll->ensureWidgetVisible(row);
        return;
    }
    row->Show(info);
}

void TTransfersPanel::Remove(TTransferId id) {
    const auto found = FRows.find(id);
    if (found == FRows.end())
        return;
    // Deleted at once, which also takes it out of the layout; a pointer obtained from Row for this
    // id is dangling afterwards.
    delete found->second;
    FRows.erase(found);
    FitHeight();
    setVisible(!FRows.empty());
}

void TTransfersPanel::ApplyTexts() {
    btClear->setText(FTexts.Text(kTextTransfersClear));
    // Repeating the last known state makes a row fetch its texts again in the new language.
    for (const auto& [id, row] : FRows)
        row->Show(row->Info());
}

TTransferRow* TTransfersPanel::Row(TTransferId id) const {
    const auto found = FRows.find(id);
    return found == FRows.end() ? nullptr : found->second;
}

QStringList TTransfersPanel::Summaries() const {
    QStringList lines;
    for (const auto& [id, row] : FRows)
        lines << row->Summary();
    return lines;
}

void TTransfersPanel::FitHeight() {
    // Up to kVisibleRows rows without a scroll bar; the console above keeps the rest of the page.
    const int rowHeight = FRows.empty() ? 0 : FRows.begin()->second->sizeHint().height();
    const int rows = std::min(static_cast<int>(FRows.size()), kVisibleRows);
    // The first row's height counts for all. Six rows of 24 with a frame of 1 give 4 * 24 + 2 + 2
    // = 100; the last 2 is the layout's margin above and below. The button's height is the lower
    // limit, so one low row does not cut it.
    const int height = std::max(rows * rowHeight, btClear->sizeHint().height()) + 2 * frameWidth() + 2;
    setFixedHeight(height);
}

} // namespace murmex
