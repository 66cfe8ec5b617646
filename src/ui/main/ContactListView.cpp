/*
 * Shows contacts as rows that are found by their caption, and turns mouse presses on them into
 * callbacks. Each row carries its icon index as item data beside the drawn icon, so the index can
 * be read back. The mouse handlers replace those of the base class, and the current item just
 * remembers the row of a right press for the popup.
 */
#include "ui/main/ContactListView.h"

#include <QMouseEvent>

namespace murmex {

namespace {
constexpr int kIconRole = Qt::UserRole + 1;

// The position here is the icon index that callers pass, so reordering the names changes the
// pictures; index 2 loads :/icons/contact-male.svg.
const char* const kIconNames[TContactListView::kIconCount] = {
    "contact-undefined", "contact-undefined-hidden", "contact-male",   "contact-male-hidden",
    "contact-female",    "contact-female-hidden",    "contact-ignored"};
} // namespace

std::array<QIcon, TContactListView::kIconCount> TContactListView::GenderImages() {
    std::array<QIcon, kIconCount> images;
    for (int i = 0; i < kIconCount; ++i)
        images[static_cast<size_t>(i)] = QIcon(QStringLiteral(":/icons/%1.svg").arg(kIconNames[i]));
    return images;
}

TContactListView::TContactListView(QWidget* parent) : QListWidget(parent), FImages(GenderImages()) {
    setObjectName(QStringLiteral("lvClients"));
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setIconSize(QSize(16, 16));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus); // not a tab stop
    // With this policy Qt hands the right press to mousePressEvent, which sets the row before it
    // asks for the popup.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QListWidgetItem* TContactListView::RowOf(const QString& nick) const {
    for (int i = 0; i < count(); ++i)
        if (item(i)->text() == nick)
            return item(i);
    return nullptr;
}

void TContactListView::AddRow(const QString& nick, int iconIndex) {
    auto* row = new QListWidgetItem(nick);
    row->setFlags(Qt::ItemIsEnabled);
    addItem(row);
    // The row must be in the list by now, because SetRowIcon finds it by caption; an index out of
    // range leaves it without an icon.
    SetRowIcon(nick, iconIndex);
    Resort();
}

void TContactListView::RemoveRow(const QString& nick) {
    // Deleting the item also takes it out of the list; for an unknown nick this deletes a null
    // pointer, which does nothing.
    delete RowOf(nick);
}

void TContactListView::SetRowIcon(const QString& nick, int iconIndex) {
    QListWidgetItem* row = RowOf(nick);
    if (row == nullptr || iconIndex < 0 || iconIndex >= kIconCount)
        return;
    row->setData(kIconRole, iconIndex);
    row->setIcon(FImages[static_cast<size_t>(iconIndex)]);
}

void TContactListView::ClearRows() {
    clear();
}

QStringList TContactListView::Nicks() const {
    QStringList nicks;
    for (int i = 0; i < count(); ++i)
        nicks << item(i)->text();
    return nicks;
}

int TContactListView::RowIcon(const QString& nick) const {
    QListWidgetItem* row = RowOf(nick);
    return row == nullptr ? -1 : row->data(kIconRole).toInt();
}

void TContactListView::SetCompare(std::function<int(const QString&, const QString&)> compare) {
    FCompare = std::move(compare);
    Resort();
}

void TContactListView::Resort() {
    sortItems(Qt::AscendingOrder);
}

QString TContactListView::FocusedNick() const {
    QListWidgetItem* row = currentItem();
    return row == nullptr ? QString() : row->text();
}

void TContactListView::Unfocus() {
    setCurrentItem(nullptr);
    clearSelection();
}

void TContactListView::mousePressEvent(QMouseEvent* event) {
    QListWidgetItem* row = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        if (row != nullptr) {
            // A copy, since the handler may change the list and delete the row.
            const QString nick = row->text();
            const bool quote =
                event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            const auto& handler = quote ? OnNickQuoteClick : OnNickClick;
            if (handler)
                handler(nick);
        }
        Unfocus();
    } else if (event->button() == Qt::RightButton) {
        // NoUpdate makes the row current without selecting it; a press beside the rows passes
        // null, so FocusedNick is then empty.
        setCurrentItem(row, QItemSelectionModel::NoUpdate);
        if (OnPopup)
            OnPopup(event->globalPosition().toPoint());
    }
    event->accept();
}

void TContactListView::mouseMoveEvent(QMouseEvent* event) {
    // A move drops the row that a right press left current, so FocusedNick has to be read before
    // the pointer moves over the list again.
    Unfocus();
    const bool overRow = itemAt(event->position().toPoint()) != nullptr;
    viewport()->setCursor(overRow ? Qt::PointingHandCursor : Qt::ArrowCursor);
    event->accept();
}

void TContactListView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

// A fast second click is one more click on the contact, not an edit or an activation.
void TContactListView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

} // namespace murmex
