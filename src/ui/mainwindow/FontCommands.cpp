/*
 * Applies one font to the editor and both consoles and writes it, with the message colour, to the
 * settings. A size step, a font choice and the stored font all go through ApplyFont for the
 * editor, whose own font and colour are then the source that Store reads. The character set
 * travels apart from the font in FCharset, so it has to be set before Store runs. Without settings
 * the font and colour still change, but nothing is kept.
 */
#include "ui/mainwindow/FontCommands.h"

#include "persist/Settings.h"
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

// FCharset is still 0 here, so ApplyStored has to run before a size step or colour choice stores
// it.
TFontCommands::TFontCommands(TMessageEditor& editor, QTextEdit& conference, QTextEdit& secret, TItems items,
                             std::function<const TAnsiCodec&()> codec, TFontSettings* settings)
    : FEditor(editor), FConference(conference), FPrivate(secret), FItems(std::move(items)),
      FCodec(std::move(codec)), FSettings(settings) {}

// The codec is asked on each call, as the code page can change; FCodec must hold a function, since
// calling an empty one throws.
int TFontCommands::CodePageCharset() const {
    return WindowsCharsetOfCodePage(FCodec().CodePage());
}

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
    // FontPropertiesAll also writes properties the font never set explicitly, so old bold or
    // italic text takes the new font's weight and slant.
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    QTextCursor all(edit.document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
    // The merge reached existing text alone. The default font serves text without a format,
    // setFont is what FEditor.font() gives back to StepSize and Store, and setCurrentFont covers
    // what is typed next.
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

// Moves the editor's size by one point and gives the consoles that size without the rest of the
// font. Stepping down from 8 gives 7: 7 > 7 fails, so Smaller is disabled, while step < 0 keeps
// Larger enabled.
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
    // A choice of 24 points becomes 20; a font sized in pixels reports -1 points and becomes 7.
    QFont font = chosen;
    // The dialog cannot be told to offer only 7..20 points, so whatever it returns is brought into range.
    font.setPointSize(
        std::clamp(font.pointSize() > 0 ? font.pointSize() : kMinFontSize, kMinFontSize, kMaxFontSize));
    font.setStrikeOut(false); // no effects but underline
    FCharset = CodePageCharset();
    for (QTextEdit* edit : {static_cast<QTextEdit*>(&FEditor), &FConference, &FPrivate})
        ApplyFont(*edit, font);
    Store();
    emit FontChanged();
    // At 7 points just Larger is enabled, at 20 just Smaller, in between both.
    EnableSteps(font.pointSize() > kMinFontSize, font.pointSize() < kMaxFontSize);
}

QColor TFontCommands::Color() const {
    return FEditor.FontQColor();
}

void TFontCommands::ShowColor(const QColor& color) {
    FEditor.SetFontColor(color);
}

// Store writes the editor's font along with the colour.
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
    const TFontSettings& stored = *FSettings;
    const QColor color = FromColorRef(static_cast<std::uint32_t>(stored.MsgColor()));
    // The colour goes to the editor before the Store below, which writes the editor's colour back;
    // in the other order the stored colour would be overwritten.
    ShowColor(color);
    if (stored.Name() == u"0") {
        FCharset = CodePageCharset();
        // stored refers to the live settings, so the reads below see the values written here.
        Store(); // no font stored yet: the desktop's font becomes the stored one
    }
    QFont font = FEditor.font();
    font.setFamily(QString::fromStdU16String(stored.Name()));
    // The hint steers Qt to a fixed-pitch substitute when the family is not installed.
    if (stored.Pitch() == kFixedPitch)
        font.setStyleHint(QFont::Monospace);
    // A size of zero or less leaves the editor's present size.
    const int size = stored.Size();
    if (size > 0)
        font.setPointSize(size);
    font.setBold(stored.Bold());
    font.setItalic(stored.Italic());
    font.setUnderline(stored.Underline());
    font.setStrikeOut(false);
    FCharset = stored.Charset();
    for (QTextEdit* edit : {static_cast<QTextEdit*>(&FEditor), &FConference, &FPrivate})
        ApplyFont(*edit, font);
    return color;
}

void TFontCommands::Store() {
    if (FSettings != nullptr)
        StoreFont(FEditor.font(), FEditor.FontQColor());
}

// The font itself stays as it is; the new character set is what changes in the settings.
void TFontCommands::FollowCodePage() {
    FCharset = CodePageCharset();
    Store();
}

// Needs FSettings to be set; Store checks that before calling.
void TFontCommands::StoreFont(const QFont& font, const QColor& color) {
    TFontSettings& stored = *FSettings;
    stored.MsgColor.Set(static_cast<std::int32_t>(ToColorRef(color)));
    stored.Name.Set(font.family().toStdU16String());
    // QFontInfo describes the font the system really matched, which may differ in pitch from the
    // one asked for.
    stored.Pitch.Set(QFontInfo(font).fixedPitch() ? kFixedPitch : kVariablePitch);
    stored.Size.Set(font.pointSize());
    stored.Charset.Set(FCharset);
    stored.Bold.Set(font.bold());
    stored.Italic.Set(font.italic());
    stored.Underline.Set(font.underline());
}

} // namespace murmex
