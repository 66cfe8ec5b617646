#pragma once
// The hot key field: takes the next key combination pressed in it and shows it. A key pressed without
// Shift, Ctrl or Alt becomes Ctrl+Alt+Shift plus that key, so a plain letter never turns into a hot key
// that steals the letter from every other program.
#include "platform/ShortcutValue.h"

#include <QLineEdit>

namespace murmex {

class THotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit THotKeyEdit(QWidget* parent = nullptr);

    // The stored form (hot_key); a value whose key the field cannot name is kept as it is.
    int Value() const { return FValue.Value(); }
    void SetValue(int value);

    // The widest text the field is expected to show, for measuring it.
    static QString WidestText();

signals:
    void ValueChanged(int value);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The key as the field takes it, or nothing for keys it leaves to the dialog or cannot store.
    std::optional<TShortcutValue> Taken(const QKeyEvent* event) const;
    void ShowValue();

    TShortcutValue FValue;
};

} // namespace murmex
