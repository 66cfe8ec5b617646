// The hot key field, a real widget in a real window, driven with key events.
#include "ui/widgets/HotKeyEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace murmex {
namespace {

// The low byte holds the key code and the high bits the modifiers: 0x2000 Shift, 0x4000 Ctrl,
// 0x8000 Alt. With 'Z' as 0x5A this is 0x605A.
constexpr int kStart = 0x4000 | 0x2000 | 'Z'; // Ctrl+Shift+Z, the stored default

// A row whose Value equals kStart stands for a press the field must refuse, so an accepted
// combination needs a different Value.
struct THotKeyRow {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int Value; // the stored form afterwards
    const char* Shows;
};

TEST(HotKeyEditTest, TakesTheCombinationPressed) {
    const THotKeyRow rows[] = {
        {"plain letter gets every modifier", Qt::Key_A, Qt::NoModifier, 0xE000 | 'A', "Shift+Ctrl+Alt+A"},
        {"ctrl shift letter", Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, 0x6000 | 'Q',
         "Shift+Ctrl+Q"},
        {"alt function key", Qt::Key_F12, Qt::AltModifier, 0x8000 | 0x7B, "Alt+F12"},
        {"plain keypad digit", Qt::Key_5, Qt::KeypadModifier, 0xE000 | 0x65, "Shift+Ctrl+Alt+Num 5"},
        {"ctrl escape", Qt::Key_Escape, Qt::ControlModifier, 0x4000 | 0x1B, "Ctrl+Esc"},
        {"plain escape is the dialog's", Qt::Key_Escape, Qt::NoModifier, kStart, "Shift+Ctrl+Z"},
        {"plain enter is the dialog's", Qt::Key_Return, Qt::NoModifier, kStart, "Shift+Ctrl+Z"},
        {"meta cannot be stored", Qt::Key_A, Qt::MetaModifier, kStart, "Shift+Ctrl+Z"},
        {"unnamed key", Qt::Key_VolumeUp, Qt::ControlModifier, kStart, "Shift+Ctrl+Z"},
    };
    for (const THotKeyRow& row : rows) {
        // A fresh field for each row keeps one row's result from becoming the next row's start.
        THotKeyEdit field;
        field.SetValue(kStart);
        // Stored values fit in 16 bits, so -1 can only mean that no signal came. The connection is
        // made after SetValue so that only the key click can change it.
        int reported = -1;
        QObject::connect(&field, &THotKeyEdit::ValueChanged, [&reported](int value) { reported = value; });
        QTest::keyClick(&field, row.Key, row.Modifiers);
        EXPECT_EQ(field.Value(), row.Value) << row.Name;
        EXPECT_EQ(field.text(), QString::fromUtf8(row.Shows)) << row.Name;
        // A refused press must also stay silent: text and value alone would not show a signal that
        // repeats the old value.
        EXPECT_EQ(reported, row.Value == kStart ? -1 : row.Value) << row.Name;
    }
}

TEST(HotKeyEditTest, HeldModifiersShowUntilLetGo) {
    THotKeyEdit field;
    field.SetValue(kStart);
    QTest::keyPress(&field, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyPress(&field, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(field.text(), QStringLiteral("Ctrl+Alt+"));
    // Sent as they stand: Qt Test's release would let go of the other modifiers as well.
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::ControlModifier);
    QApplication::sendEvent(&field, &altUp);
    EXPECT_EQ(field.text(), QStringLiteral("Ctrl+"));
    // A release carries the modifiers still held afterwards, here none, so the field goes back to
    // showing its stored combination.
    QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(&field, &ctrlUp);
    EXPECT_EQ(field.text(), QStringLiteral("Shift+Ctrl+Z"));
    EXPECT_EQ(field.Value(), kStart);
}

TEST(HotKeyEditTest, AValueItCannotNameIsKept) {
    THotKeyEdit field;
    field.SetValue(0x4000 | 0x07); // no key has code 7
    // An empty text therefore does not mean an empty value; the code must survive unchanged.
    EXPECT_EQ(field.text(), QString());
    EXPECT_EQ(field.Value(), 0x4007);
    // Only the low 16 bits stay: 0x1234567 & 0xFFFF is 0x4567.
    field.SetValue(0x1234567); // wider than the stored form
    EXPECT_EQ(field.Value(), 0x4567);
}

} // namespace
} // namespace murmex
