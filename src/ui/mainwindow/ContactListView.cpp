#include "ui/mainwindow/ContactListView.h"

#include "platform/AnsiCodec.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace murmex {

namespace {
constexpr int kIconRole = Qt::UserRole + 1;
constexpr int kNickRole = Qt::UserRole + 2; // the nick's bytes as the wire carries them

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
    setFocusPolicy(Qt::StrongFocus);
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

QListWidgetItem* TContactListView::RowOfContact(const std::string& ansiNick) const {
    const QByteArray key = QByteArray::fromStdString(ansiNick);
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(kNickRole).toByteArray() == key)
            return item(i);
    return nullptr;
}

void TContactListView::SetIcon(QListWidgetItem* row, int iconIndex) {
    if (row == nullptr || iconIndex < 0 || iconIndex >= kIconCount)
        return;
    row->setData(kIconRole, iconIndex);
    row->setIcon(FImages[static_cast<size_t>(iconIndex)]);
}

void TContactListView::ItemAdded(const TContact& contact, int iconIndex) {
    if (FContacts.count(contact.Nick) != 0) {
        ItemIconChanged(contact, iconIndex);
        return;
    }
    FContacts[contact.Nick] = contact;
    // Remote bytes become plain item text: a list item never interprets markup.
    auto* row = new QListWidgetItem(QString::fromStdU16String(FromAnsi(contact.Nick)));
    row->setFlags(Qt::ItemIsEnabled);
    row->setData(kNickRole, QByteArray::fromStdString(contact.Nick));
    addItem(row);
    SetIcon(row, iconIndex);
    Resort();
}

void TContactListView::ItemRemoved(const std::string& nick) {
    delete RowOfContact(nick);
    FContacts.erase(nick);
}

void TContactListView::ItemIconChanged(const TContact& contact, int iconIndex) {
    auto known = FContacts.find(contact.Nick);
    if (known == FContacts.end())
        return;
    known->second = contact;
    SetIcon(RowOfContact(contact.Nick), iconIndex);
}

void TContactListView::Cleared() {
    clear();
    FContacts.clear();
}

void TContactListView::SetSortMode(TContactSortMode mode) {
    FSortMode = mode;
    Resort();
}

void TContactListView::Resort() {
    std::vector<const TContact*> order;
    order.reserve(FContacts.size());
    // Rows in their present order, so the stable sort keeps equal rows where they stand.
    for (int i = 0; i < count(); ++i) {
        auto known = FContacts.find(item(i)->data(kNickRole).toByteArray().toStdString());
        if (known != FContacts.end())
            order.push_back(&known->second);
    }
    TContactList::SortForView(order, FSortMode);
    QList<QListWidgetItem*> rows;
    while (count() > 0)
        rows.push_back(takeItem(0));
    for (const TContact* contact : order)
        for (QListWidgetItem*& row : rows)
            if (row != nullptr && row->data(kNickRole).toByteArray().toStdString() == contact->Nick) {
                addItem(row);
                row = nullptr;
                break;
            }
}

void TContactListView::AddRow(const QString& nick, int iconIndex) {
    TContact contact;
    contact.Nick = ToAnsi(nick.toStdU16String());
    // The icon tells gender and flags: 0/1 undefined, 2/3 male, 4/5 female (odd: hidden), 6 ignored.
    contact.Gender = iconIndex == 2 || iconIndex == 3 ? 0 : (iconIndex == 4 || iconIndex == 5 ? 1 : 2);
    contact.Hidden = iconIndex >= 0 && iconIndex < 6 && iconIndex % 2 == 1;
    contact.Ignored = iconIndex == 6;
    ItemAdded(contact, iconIndex);
}

void TContactListView::RemoveRow(const QString& nick) {
    ItemRemoved(ToAnsi(nick.toStdU16String()));
}

void TContactListView::SetRowIcon(const QString& nick, int iconIndex) {
    SetIcon(RowOf(nick), iconIndex);
}

void TContactListView::ClearRows() {
    Cleared();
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

const TContact* TContactListView::RowContact(const QString& nick) const {
    QListWidgetItem* row = RowOf(nick);
    if (row == nullptr)
        return nullptr;
    auto known = FContacts.find(row->data(kNickRole).toByteArray().toStdString());
    return known == FContacts.end() ? nullptr : &known->second;
}

QString TContactListView::FocusedNick() const {
    QListWidgetItem* row = currentItem();
    return row == nullptr ? QString() : row->text();
}

void TContactListView::Unfocus() {
    setCurrentItem(nullptr);
    clearSelection();
}

void TContactListView::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    // Reached by the keyboard, the list stands on a contact, so there is one to name and to act on.
    if (event->reason() != Qt::MouseFocusReason && currentItem() == nullptr && count() > 0)
        setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void TContactListView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int last = count() - 1;
    const int row = currentRow();
    int target = -2;
    if (key == Qt::Key_Down)
        target = std::min(row + 1, last);
    else if (key == Qt::Key_Up)
        target = std::max(row - 1, 0);
    else if (key == Qt::Key_Home)
        target = 0;
    else if (key == Qt::Key_End)
        target = last;
    if (target != -2) {
        if (last >= 0) {
            setCurrentRow(target, QItemSelectionModel::NoUpdate);
            scrollToItem(item(target));
        }
        event->accept();
        return;
    }
    QListWidgetItem* current = currentItem();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (current != nullptr) {
            const auto& handler = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)
                                      ? OnNickQuoteClick
                                      : OnNickClick;
            if (handler)
                handler(current->text());
        }
        event->accept();
        return;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        // Beside the row, or at the list's corner when there is none, never where the mouse happens to be.
        const QRect rect = current != nullptr ? visualItemRect(current) : QRect();
        const QPoint at = rect.isValid() ? rect.center() : QPoint(0, 0);
        if (OnPopup)
            OnPopup(viewport()->mapToGlobal(at));
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TContactListView::mousePressEvent(QMouseEvent* event) {
    QListWidgetItem* row = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        if (row != nullptr) {
            const QString nick = row->text();
            const bool quote =
                event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            const auto& handler = quote ? OnNickQuoteClick : OnNickClick;
            if (handler)
                handler(nick);
        }
        Unfocus();
    } else if (event->button() == Qt::RightButton) {
        setCurrentItem(row, QItemSelectionModel::NoUpdate);
        if (OnPopup)
            OnPopup(event->globalPosition().toPoint());
    }
    event->accept();
}

void TContactListView::mouseMoveEvent(QMouseEvent* event) {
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
