#include "ui/mainwindow/FontCommands.h"

#include "persist/ConfigStore.h"
#include "platform/AnsiCodec.h"
#include "ui/console/ConsoleActions.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/qt/ColorRef.h"

#include <QAction>
#include <QFontDialog>
#include <QFontInfo>
#include <QTextCursor>

#include <algorithm>
#include <utility>

namespace murmex {

namespace {

// The Windows pitch values the setting holds (0 is the font's default).
constexpr int kVariablePitch = 1;
constexpr int kFixedPitch = 2;

} // namespace

TFontCommands::TFontCommands(TMessageEditor& editor, QTextEdit& conference, QTextEdit& secret, TItems items,
                             TConfigStore* settings)
    : FEditor(editor), FConference(conference), FPrivate(secret), FItems(std::move(items)),
      FSettings(settings) {}

void TFontCommands::EnableSteps(bool smaller, bool larger) {
    for (QAction* item : FItems.Smaller)
        item->setEnabled(smaller);
    for (QAction* item : FItems.Larger)
        item->setEnabled(larger);
}

void TFontCommands::ApplyFont(QTextEdit& edit, const QFont& font) {
    if (&edit != &FEditor) { // a console keeps its nick links underlined and its view where it was
        ApplyFontToRichEdit(edit, font, FEditor.FontQColor());
        return;
    }
    // Every character takes the font but keeps its colour, so coloured lines stay coloured.
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    QTextCursor all(edit.document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
    edit.document()->setDefaultFont(font);
    edit.setFont(font);
    edit.setCurrentFont(font);
}

void TFontCommands::ApplyFontSize(QTextEdit& edit, int size) {
    if (&edit != &FEditor) {
        ApplyFontSizeToRichEdit(edit, size);
        return;
    }
    QTextCharFormat format;
    format.setFontPointSize(size);
    QTextCursor all(edit.document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
    QFont font = edit.document()->defaultFont();
    font.setPointSize(size);
    edit.document()->setDefaultFont(font);
    edit.setFontPointSize(size);
}

void TFontCommands::StepSize(int step) {
    QFont font = FEditor.font();
    // A point size never reaches zero, whatever the starting size.
    font.setPointSize(std::max(1, font.pointSize() + step));
    ApplyFont(FEditor, font);
    // The step just taken can be undone; the same step again only while the size is inside its bounds.
    EnableSteps(step > 0 || font.pointSize() > kMinFontSize, step < 0 || font.pointSize() < kMaxFontSize);
    ApplyFontSize(FConference, font.pointSize());
    ApplyFontSize(FPrivate, font.pointSize());
    Store();
    emit FontChanged();
}

void TFontCommands::ChooseFont() {
    bool accepted = false;
    const QFont chosen = QFontDialog::getFont(&accepted, FEditor.font(), FEditor.window());
    if (accepted)
        ApplyChosenFont(chosen);
}

void TFontCommands::ApplyChosenFont(const QFont& chosen) {
    QFont font = chosen;
    // The dialog cannot be told to offer only 7..20 points, so whatever it returns is brought into range.
    font.setPointSize(
        std::clamp(font.pointSize() > 0 ? font.pointSize() : kMinFontSize, kMinFontSize, kMaxFontSize));
    font.setStrikeOut(false); // no effects but underline
    FCharset = WindowsCharsetOfCodePage(SystemAnsi().CodePage());
    for (QTextEdit* edit : {static_cast<QTextEdit*>(&FEditor), &FConference, &FPrivate})
        ApplyFont(*edit, font);
    Store();
    emit FontChanged();
    EnableSteps(font.pointSize() > kMinFontSize, font.pointSize() < kMaxFontSize);
}

QColor TFontCommands::Color() const {
    return FEditor.FontQColor();
}

void TFontCommands::ShowColor(const QColor& color) {
    FEditor.SetFontColor(color);
}

void TFontCommands::SetColor(const QColor& color) {
    ShowColor(color);
    Store();
}

void TFontCommands::MatchConsoleSize() {
    ApplyFontSize(FConference, FEditor.font().pointSize());
    ApplyFontSize(FPrivate, FEditor.font().pointSize());
}

QColor TFontCommands::ApplyStored() {
    if (FSettings == nullptr)
        return Color();
    const TConfigStore& config = *FSettings;
    const QColor stored = FromColorRef(static_cast<std::uint32_t>(config.GetInt(ciMsgColor)));
    ShowColor(stored);
    if (config.GetStr(ciFontName) == u"0") {
        FCharset = WindowsCharsetOfCodePage(SystemAnsi().CodePage());
        Store(); // no font stored yet: the desktop's font becomes the stored one
    }
    QFont font = FEditor.font();
    font.setFamily(QString::fromStdU16String(config.GetStr(ciFontName)));
    if (config.GetInt(ciFontPitch) == kFixedPitch)
        font.setStyleHint(QFont::Monospace);
    const int size = config.GetInt(ciFontSize);
    if (size > 0)
        font.setPointSize(size);
    font.setBold(config.GetBool(ciFontIsBold));
    font.setItalic(config.GetBool(ciFontIsItalic));
    font.setUnderline(config.GetBool(ciFontIsUnderline));
    font.setStrikeOut(false);
    FCharset = config.GetInt(ciFontCharset);
    for (QTextEdit* edit : {static_cast<QTextEdit*>(&FEditor), &FConference, &FPrivate})
        ApplyFont(*edit, font);
    return stored;
}

void TFontCommands::Store() {
    if (FSettings != nullptr)
        StoreFont(FEditor.font(), FEditor.FontQColor());
}

void TFontCommands::StoreFont(const QFont& font, const QColor& color) {
    TConfigStore& config = *FSettings;
    config.SetInt(ciMsgColor, static_cast<std::int32_t>(ToColorRef(color)));
    config.SetStr(ciFontName, font.family().toStdU16String());
    config.SetInt(ciFontPitch, QFontInfo(font).fixedPitch() ? kFixedPitch : kVariablePitch);
    config.SetInt(ciFontSize, font.pointSize());
    config.SetInt(ciFontCharset, FCharset);
    config.SetBool(ciFontIsBold, font.bold());
    config.SetBool(ciFontIsItalic, font.italic());
    config.SetBool(ciFontIsUnderline, font.underline());
}

} // namespace murmex
