#include "ui/mainwindow/ContactListView.h"

#include "lang/LangFormat.h"
#include "platform/AnsiCodec.h"

#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace murmex {

namespace {
constexpr int kIconRole = Qt::UserRole + 1;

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

TContactListView::TContactListView(TCodecSource codec, QWidget* parent)
    : QListWidget(parent), FCodec(std::move(codec)), FImages(GenderImages()) {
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
    // Files dropped on a row go to its contact; the rows themselves never move.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

TContactListView::TRow* TContactListView::RowOfContact(const std::string& ansiNick) const {
    auto found = FRows.find(ansiNick);
    return found == FRows.end() ? nullptr : const_cast<TRow*>(&found->second);
}

TContactListView::TRow* TContactListView::RowOf(const QString& nick) const {
    if (TRow* row = RowOfContact(FCodec().Encode(nick.toStdU16String()));
        row != nullptr && row->Item->text() == nick)
        return row;
    // A caption that does not come back to its bytes (a nick the code page cannot encode) is rare.
    for (TRow* row : FOrder)
        if (row->Item->text() == nick)
            return row;
    return nullptr;
}

void TContactListView::SetIcon(QListWidgetItem* row, int iconIndex) {
    if (row == nullptr || iconIndex < 0 || iconIndex >= kIconCount)
        return;
    row->setData(kIconRole, iconIndex);
    row->setIcon(FImages[static_cast<size_t>(iconIndex)]);
}

void TContactListView::SetOursTooltip(std::u16string format) {
    FOursTooltip = std::move(format);
    for (TRow* row : FOrder)
        ShowTooltip(*row);
}

void TContactListView::ShowTooltip(const TRow& row) {
    const std::uint8_t level = row.Contact.ExtensionLevel;
    row.Item->setToolTip(level == 0 ? QString()
                                    : QString::fromStdU16String(FormatLangTextOrRaw(
                                          FOursTooltip, QString::number(level).toStdU16String())));
}

void TContactListView::ItemAdded(const TContact& contact, int iconIndex) {
    if (FRows.count(contact.Nick) != 0) {
        ItemIconChanged(contact, iconIndex);
        return;
    }
    TRow& row = FRows[contact.Nick];
    row.Contact = contact;
    // Remote bytes become plain item text: a list item never interprets markup.
    row.Item = new QListWidgetItem(QString::fromStdU16String(FCodec().Decode(contact.Nick)));
    row.Item->setFlags(Qt::ItemIsEnabled);
    SetIcon(row.Item, iconIndex);
    ShowTooltip(row);
    if (!FSorted) {
        // Rows out of order since a flag changed or a row left: the whole list is sorted again, as before.
        FOrder.push_back(&row);
        addItem(row.Item);
        SortAll();
        return;
    }
    // The rows are a finished insertion sort, so sorting again would only move the new row leftwards past
    // every row it orders before. Walking from the end keeps that exactly: the gender order is not
    // transitive, so a binary search could land elsewhere.
    std::size_t place = FOrder.size();
    while (place > 0 && TContactList::CompareItems(contact, FOrder[place - 1]->Contact, FSortMode) < 0)
        --place;
    FOrder.insert(FOrder.begin() + static_cast<std::ptrdiff_t>(place), &row);
    insertItem(static_cast<int>(place), row.Item);
}

void TContactListView::DecodeCaptions() {
    for (TRow* row : FOrder)
        row->Item->setText(QString::fromStdU16String(FCodec().Decode(row->Contact.Nick)));
}

void TContactListView::ItemRemoved(const std::string& nick) {
    TRow* row = RowOfContact(nick);
    if (row == nullptr)
        return;
    const auto place =
        static_cast<std::size_t>(std::find(FOrder.begin(), FOrder.end(), row) - FOrder.begin());
    FOrder.erase(FOrder.begin() + static_cast<std::ptrdiff_t>(place));
    delete row->Item;
    FRows.erase(nick);
    // The rows either side now meet, and in an order that is not transitive they may not be in order.
    if (place > 0 && place < FOrder.size())
        FSorted = FSorted && InOrder(place);
}

void TContactListView::ItemIconChanged(const TContact& contact, int iconIndex) {
    TRow* row = RowOfContact(contact.Nick);
    if (row == nullptr)
        return;
    row->Contact = contact;
    SetIcon(row->Item, iconIndex);
    ShowTooltip(*row);
    const auto place =
        static_cast<std::size_t>(std::find(FOrder.begin(), FOrder.end(), row) - FOrder.begin());
    FSorted = FSorted && (place == 0 || InOrder(place)) && (place + 1 >= FOrder.size() || InOrder(place + 1));
}

// A sort leaves no row ordered before the one above it, and moves nothing in rows that keep to that.
bool TContactListView::InOrder(std::size_t place) const {
    return TContactList::CompareItems(FOrder[place]->Contact, FOrder[place - 1]->Contact, FSortMode) >= 0;
}

void TContactListView::Cleared() {
    clear();
    FRows.clear();
    FOrder.clear();
    FSorted = true;
}

void TContactListView::SetSortMode(TContactSortMode mode) {
    FSortMode = mode;
    SortAll();
}

void TContactListView::Resort() {
    if (!FSorted)
        SortAll();
}

void TContactListView::SortAll() {
    // Rows in their present order, so the stable sort keeps equal rows where they stand.
    std::vector<const TContact*> order;
    order.reserve(FOrder.size());
    for (const TRow* row : FOrder)
        order.push_back(&row->Contact);
    TContactList::SortForView(order, FSortMode);
    FSorted = true;
    bool moved = false;
    for (std::size_t i = 0; i < order.size(); ++i) {
        TRow* row = RowOfContact(order[i]->Nick);
        moved = moved || FOrder[i] != row;
        FOrder[i] = row;
    }
    if (!moved)
        return;
    for (int i = count() - 1; i >= 0; --i)
        takeItem(i);
    for (TRow* row : FOrder)
        addItem(row->Item);
}

void TContactListView::AddRow(const QString& nick, int iconIndex) {
    TContact contact;
    contact.Nick = FCodec().Encode(nick.toStdU16String());
    // The icon tells gender and flags: 0/1 undefined, 2/3 male, 4/5 female (odd: hidden), 6 ignored.
    contact.Gender = iconIndex == 2 || iconIndex == 3 ? 0 : (iconIndex == 4 || iconIndex == 5 ? 1 : 2);
    contact.Hidden = iconIndex >= 0 && iconIndex < 6 && iconIndex % 2 == 1;
    contact.Ignored = iconIndex == 6;
    ItemAdded(contact, iconIndex);
}

void TContactListView::RemoveRow(const QString& nick) {
    ItemRemoved(FCodec().Encode(nick.toStdU16String()));
}

void TContactListView::SetRowIcon(const QString& nick, int iconIndex) {
    if (TRow* row = RowOf(nick))
        SetIcon(row->Item, iconIndex);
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
    const TRow* row = RowOf(nick);
    return row == nullptr ? -1 : row->Item->data(kIconRole).toInt();
}

const TContact* TContactListView::RowContact(const QString& nick) const {
    const TRow* row = RowOf(nick);
    return row == nullptr ? nullptr : &row->Contact;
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

QString TContactListView::DropTarget(const QDropEvent& event) const {
    const QMimeData* mime = event.mimeData();
    if (mime == nullptr || !mime->hasUrls())
        return {};
    const QList<QUrl> urls = mime->urls();
    if (std::none_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); }))
        return {};
    const QListWidgetItem* row = itemAt(event.position().toPoint());
    return row == nullptr ? QString() : row->text();
}

void TContactListView::dragEnterEvent(QDragEnterEvent* event) {
    // Entering over the gap below the rows: the move onto a row decides.
    const QMimeData* mime = event->mimeData();
    if (mime != nullptr && mime->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TContactListView::dragMoveEvent(QDragMoveEvent* event) {
    if (DropTarget(*event).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TContactListView::dropEvent(QDropEvent* event) {
    const QString nick = DropTarget(*event);
    if (nick.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (OnFilesDropped)
        OnFilesDropped(nick, event->mimeData()->urls());
}

} // namespace murmex
