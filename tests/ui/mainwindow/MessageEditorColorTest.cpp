// The message editor writes in the user's colour: shown readable on a dark palette (also after the desktop
// changes its palette while the editor is open), exactly as chosen on a light one, and always sent and
// kept as chosen.
#include "ui/Palettes.h"
#include "ui/QtPrint.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/menus/ColorTable.h"
#include "ui/menus/MenuTestSupport.h"
#include "ui/qt/ColorRef.h"
#include "ui/qt/ReadableColor.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace murmex {
namespace {

QColor Base(const TMessageEditor& editor) {
    return editor.palette().color(QPalette::Active, QPalette::Base);
}

TEST(MessageEditorColor, EveryColourReadsOnADarkPaletteAndIsSentAsChosen) {
    const test::TApplicationPalette dark(test::DarkDesktopPalette());
    TMessageEditor editor;
    for (std::uint32_t colour : ColorTable) {
        SCOPED_TRACE(colour);
        editor.SetFontColor(FromColorRef(colour));
        EXPECT_EQ(Base(editor), test::DarkDesktopPalette().color(QPalette::Base)) << "the editor follows";
        EXPECT_GE(ContrastRatio(Base(editor), editor.ShownFontColor()), kReadableContrast)
            << editor.ShownFontColor().name().toStdString();
        EXPECT_EQ(editor.FontColor(), colour) << "what the send paths read";
        EXPECT_EQ(editor.FontQColor(), FromColorRef(colour)) << "what msg_color keeps";
    }
}

TEST(MessageEditorColor, BlackTypedOnADarkPaletteReadsOnTheScreen) {
    const test::TApplicationPalette dark(test::DarkDesktopPalette());
    TMessageEditor editor;
    editor.resize(300, 80);
    editor.SetFontColor(Qt::black);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTest::keyClicks(&editor, QStringLiteral("WWWW black"));
    QApplication::processEvents();
    const QImage screen = editor.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The first four letters, away from the caret at the end (the caret is drawn in a colour of its own).
    QTextCursor first(editor.document());
    QTextCursor fourth(editor.document());
    fourth.setPosition(4);
    const QRect letters = editor.cursorRect(first).united(editor.cursorRect(fourth)).adjusted(1, 0, -1, 0);
    const QColor ink = test::StrongestInk(screen, letters, Base(editor));
    EXPECT_GE(ContrastRatio(Base(editor), ink), kReadableContrast) << ink.name().toStdString();
}

TEST(MessageEditorColor, ALightPaletteShowsTheColourAsChosen) {
    TMessageEditor editor;
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    editor.setPalette(light);
    // Yellow reads badly on white, and has always been shown so.
    for (std::uint32_t colour : {0x000000u, 0x0000FFu, 0x808080u, 0x00FFFFu}) {
        editor.SetFontColor(FromColorRef(colour));
        EXPECT_EQ(editor.ShownFontColor(), FromColorRef(colour));
    }
}

TEST(MessageEditorColor, AChangeOfPaletteShowsTheColourAnew) {
    TMessageEditor editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.SetFontColor(QColor(0x00, 0x00, 0x80));
    const QColor navy(0x00, 0x00, 0x80);
    ASSERT_FALSE(IsDarkBackground(Base(editor)));
    EXPECT_EQ(editor.ShownFontColor(), navy);
    {
        const test::TApplicationPalette dark(test::DarkDesktopPalette());
        ASSERT_TRUE(IsDarkBackground(Base(editor)));
        EXPECT_GE(ContrastRatio(Base(editor), editor.ShownFontColor()), kReadableContrast)
            << editor.ShownFontColor().name().toStdString();
        EXPECT_EQ(editor.FontQColor(), navy);
    }
    EXPECT_EQ(editor.ShownFontColor(), navy) << "the light palette back";
    EXPECT_EQ(editor.FontQColor(), navy);
}

} // namespace
} // namespace murmex
