#pragma once
// lvClients: the contact list as the user sees it. One row per contact with its icon; a click addresses
// the message to the contact, a right press opens the contact popup; the list never keeps a selection.
#include <QIcon>
#include <QListWidget>

#include <array>
#include <functional>

namespace murmex {

class TContactListView : public QListWidget {
    Q_OBJECT
public:
    // ImageListGender, by icon index: undefined, undefined hidden, male, male hidden, female,
    // female hidden, ignored.
    static constexpr int kIconCount = 7;
    static std::array<QIcon, kIconCount> GenderImages();

    explicit TContactListView(QWidget* parent = nullptr);

    // Row operations, by caption; a nick appears at most once.
    void AddRow(const QString& nick, int iconIndex);
    void RemoveRow(const QString& nick);
    void SetRowIcon(const QString& nick, int iconIndex);
    void ClearRows();
    QStringList Nicks() const;
    int RowIcon(const QString& nick) const;
    // The order handler: negative when a comes first; without one rows keep their order. Re-sorts at once.
    void SetCompare(std::function<int(const QString& a, const QString& b)> compare);
    void Resort();
    // The row that a right press left focused (empty when it hit none).
    QString FocusedNick() const;

    std::function<void(const QString& nick)> OnNickClick;
    std::function<void(const QString& nick)> OnNickQuoteClick;
    // Asked to show the contact popup at a screen position.
    std::function<void(const QPoint& globalPos)> OnPopup;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QListWidgetItem* RowOf(const QString& nick) const;
    void Unfocus();

    std::array<QIcon, kIconCount> FImages;
    std::function<int(const QString&, const QString&)> FCompare;
};

} // namespace murmex
