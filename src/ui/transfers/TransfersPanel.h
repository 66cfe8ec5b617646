#pragma once
// The transfers under the Private console: one TTransferRow per file offered, sent or received in this
// run, newest at the bottom, and a button that clears the finished ones. Hidden while it has no row. It
// shows what the transfer code reports and hands the rows' buttons on to its owner.
#include "ui/transfers/TransferRow.h"

#include <QFrame>

#include <map>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace murmex {

class TTransfersPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kVisibleRows = 4; // more scroll

    explicit TTransfersPanel(TTransferTexts texts, QWidget* parent = nullptr);

    // A new transfer gets its row, a known one shows its new state.
    void Show(const TTransferInfo& info);
    void Remove(TTransferId id);
    // The texts of the current language on every row.
    void ApplyTexts();

    TTransferRow* Row(TTransferId id) const;
    int RowCount() const { return static_cast<int>(FRows.size()); }
    // Every row's summary, oldest first.
    QStringList Summaries() const;

    QPushButton* btClear = nullptr;

signals:
    void AcceptClicked(TTransferId id);
    void DeclineClicked(TTransferId id);
    void CancelClicked(TTransferId id);
    void FolderClicked(const QString& path);
    // The finished rows are to go (the owner forgets them, then removes their rows).
    void ClearClicked();

private:
    void FitHeight();

    TTransferTexts FTexts;
    QScrollArea* FScroll = nullptr;
    QWidget* FRowsBox = nullptr;
    QVBoxLayout* FRowsLayout = nullptr;
    std::map<TTransferId, TTransferRow*> FRows; // ids grow: oldest first
};

} // namespace murmex
