#pragma once
// lvClients: the contact list as the user sees it. One row per contact with its icon; a click addresses
// the message to the contact, a right press opens the contact popup; the list never keeps a selection.
// It is the contact list's view: every row keeps its contact, and rows follow the list's sort order. A new
// contact goes straight to its sorted place and rows are found through a hash, so a refresh that brings a
// thousand replies costs a thousand insertions, not a thousand re-sorts.
// From the keyboard the arrows, Home and End move between rows, Enter acts as a click and the Menu key or
// Shift+F10 opens the popup for the row.
#include "net/ContactList.h"

#include <QIcon>
#include <QList>
#include <QListWidget>
#include <QUrl>

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace murmex {

class TAnsiCodec;

class TContactListView : public QListWidget, public IContactView {
    Q_OBJECT
public:
    // ImageListGender, by icon index: undefined, undefined hidden, male, male hidden, female,
    // female hidden, ignored.
    static constexpr int kIconCount = 7;
    static std::array<QIcon, kIconCount> GenderImages();

    // The codec the captions and the wire's nicks convert with, asked at each conversion: the code page can
    // change while the chat runs (Preferences).
    using TCodecSource = std::function<const TAnsiCodec&()>;

    explicit TContactListView(TCodecSource codec, QWidget* parent = nullptr);

    // What the contact list tells its view. Captions are the nicks decoded from the code page.
    void ItemAdded(const TContact& contact, int iconIndex) override;
    void ItemRemoved(const std::string& nick) override;
    void ItemIconChanged(const TContact& contact, int iconIndex) override;
    void Cleared() override;
    void SetSortMode(TContactSortMode mode) override;
    void Resort() override;
    TContactSortMode SortMode() const { return FSortMode; }
    // The code page in use changed: every caption is decoded anew from its contact's nick. The rows stay
    // where they are, as their order and identity are the wire's bytes, whatever the page.
    void DecodeCaptions();

    // The tooltip of a contact that is one of ours (language text kTextContactOurs, "%s": its extension
    // level); a Windows peer's row has none. Every row takes it at once.
    void SetOursTooltip(std::u16string format);

    // Row operations by caption, for a view without a contact list; the row's contact is made from the
    // caption and the icon (gender, hidden, ignored). A nick appears at most once.
    void AddRow(const QString& nick, int iconIndex);
    void RemoveRow(const QString& nick);
    void SetRowIcon(const QString& nick, int iconIndex);
    void ClearRows();
    QStringList Nicks() const;
    int RowIcon(const QString& nick) const;
    // The contact a row stands for; nullptr when there is no such row.
    const TContact* RowContact(const QString& nick) const;
    // The row that a right press left focused (empty when it hit none).
    QString FocusedNick() const;

    std::function<void(const QString& nick)> OnNickClick;
    std::function<void(const QString& nick)> OnNickQuoteClick;
    // Asked to show the contact popup at a screen position.
    std::function<void(const QPoint& globalPos)> OnPopup;
    // Local files were dropped on a contact's row (text/uri-list).
    std::function<void(const QString& nick, const QList<QUrl>& urls)> OnFilesDropped;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct TRow {
        TContact Contact;
        QListWidgetItem* Item = nullptr;
    };
    TRow* RowOf(const QString& nick) const;
    TRow* RowOfContact(const std::string& ansiNick) const;
    void SetIcon(QListWidgetItem* row, int iconIndex);
    void ShowTooltip(const TRow& row);
    void SortAll();
    bool InOrder(std::size_t place) const;
    void Unfocus();
    // The contact's nick under a drop with local files; empty when there is none or the drop holds none.
    QString DropTarget(const QDropEvent& event) const;

    TCodecSource FCodec;
    std::array<QIcon, kIconCount> FImages;
    // Each row, by its contact's nick as the wire carries it (unique in the list).
    std::unordered_map<std::string, TRow> FRows;
    // The rows in the order shown.
    std::vector<TRow*> FOrder;
    // FOrder is what a sort would leave; a changed flag or a removed row may break that until the next sort.
    bool FSorted = true;
    TContactSortMode FSortMode = TContactSortMode::ByGender;
    std::u16string FOursTooltip;
};

} // namespace murmex
