#include "ui/widgets/HotKeyEdit.h"

#include "ui/qt/ShortcutQt.h"

#include <QKeyEvent>

namespace murmex {

namespace {

constexpr Qt::KeyboardModifiers kStoredModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// Platforms differ in whether a modifier key's own press already counts it as held.
Qt::KeyboardModifiers ModifierOf(int key) {
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    default:
        return Qt::NoModifier;
    }
}

// The modifiers held so far, in the order the stored form's text names them.
QString ModifierText(Qt::KeyboardModifiers modifiers) {
    QString text;
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    return text;
}

} // namespace

THotKeyEdit::THotKeyEdit(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    ShowValue();
}

void THotKeyEdit::SetValue(int value) {
    FValue = TShortcutValue(value);
    ShowValue();
}

QString THotKeyEdit::WidestText() {
    return QStringLiteral("Shift+Ctrl+Alt+Num 0");
}

void THotKeyEdit::ShowValue() {
    setText(QString::fromStdString(FValue.Text()));
}

std::optional<TShortcutValue> THotKeyEdit::Taken(const QKeyEvent* event) const {
    const int key = event->key();
    if (IsModifierKey(key))
        return std::nullopt;
    const Qt::KeyboardModifiers held = event->modifiers() & kStoredModifiers;
    // Without a modifier these keep their meaning in the dialog: moving on, OK and Cancel.
    if (!held && (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
                  key == Qt::Key_Enter || key == Qt::Key_Escape))
        return std::nullopt;
    if (key == Qt::Key_Backtab && held == Qt::ShiftModifier)
        return std::nullopt;
    std::optional<TShortcutValue> value =
        ShortcutFromQt(QKeyCombination(event->modifiers(), static_cast<Qt::Key>(key)));
    if (!value)
        return std::nullopt;
    if (!held)
        value = TShortcutValue(value->Value() | TShortcutValue::scShift | TShortcutValue::scCtrl |
                               TShortcutValue::scAlt);
    return value;
}

bool THotKeyEdit::event(QEvent* event) {
    // Ahead of the dialog's mnemonics and the window's shortcuts: a combination typed here is the hot key.
    if (event->type() == QEvent::ShortcutOverride && Taken(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void THotKeyEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (IsModifierKey(key)) {
        setText(ModifierText((event->modifiers() | ModifierOf(key)) & kStoredModifiers));
        event->accept();
        return;
    }
    const std::optional<TShortcutValue> value = Taken(event);
    if (!value) {
        if (!(event->modifiers() & kStoredModifiers) &&
            (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
             key == Qt::Key_Escape)) {
            event->ignore(); // on to the dialog
            return;
        }
        ShowValue(); // a key the stored form cannot hold changes nothing
        event->accept();
        return;
    }
    FValue = *value;
    ShowValue();
    emit ValueChanged(FValue.Value());
    event->accept();
}

void THotKeyEdit::keyReleaseEvent(QKeyEvent* event) {
    // Modifiers let go without a key: back to the stored combination once none is held.
    if (IsModifierKey(event->key())) {
        const Qt::KeyboardModifiers still = event->modifiers() & ~ModifierOf(event->key()) & kStoredModifiers;
        if (still)
            setText(ModifierText(still));
        else
            ShowValue();
    }
    event->accept();
}

void THotKeyEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    ShowValue();
}

} // namespace murmex
