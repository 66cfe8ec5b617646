#pragma once
// TFontCommands: the font of the message editor and the consoles and the colour of one's own messages. The
// size steps one point at a time within kMinFontSize..kMaxFontSize (its items enabled by the size reached),
// the font dialog's choice is brought into that range, and the font and colour are kept in the settings.
#include <QColor>
#include <QObject>

#include <functional>
#include <vector>

class QAction;
class QFont;
class QTextEdit;

namespace murmex {

class TAnsiCodec;
class TMessageEditor;
struct TFontSettings;

class TFontCommands : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinFontSize = 7;
    static constexpr int kMaxFontSize = 20;

    // The items of the two size steps; each is enabled while its step can still be taken.
    struct TItems {
        std::vector<QAction*> Smaller, Larger;
    };

    // codec: the code page in use, whose character set a newly chosen font takes. settings: where the font
    // and the colour are kept; nothing is kept without them. The editor and the consoles must outlive the
    // commands.
    TFontCommands(TMessageEditor& editor, QTextEdit& conference, QTextEdit& secret, TItems items,
                  std::function<const TAnsiCodec&()> codec, TFontSettings* settings);

    void Smaller() { StepSize(-1); }
    void Larger() { StepSize(+1); }
    // The font dialog over the editor's window; its OK applies the choice.
    void ChooseFont();
    // Applies a font chosen by the user (what the font dialog's OK does).
    void ApplyChosenFont(const QFont& font);

    QColor Color() const;
    // The colour the editor writes in; SetColor keeps it in the settings as well (a choice in a colour menu).
    void ShowColor(const QColor& color);
    void SetColor(const QColor& color);

    // The consoles take the editor's size (their fonts stay their own).
    void MatchConsoleSize();
    // The stored colour and font on the editor and the consoles; with no font stored yet, the desktop's
    // font becomes the stored one. Returns the stored colour.
    QColor ApplyStored();
    // The editor's font and colour into the settings.
    void Store();
    // The code page in use changed: the font's character set becomes the new page's, as if the font had
    // been chosen under it, and is stored so.
    void FollowCodePage();

signals:
    // A command changed the editor's font: the editor area's minimum height follows it.
    void FontChanged();

private:
    void StepSize(int step);
    void EnableSteps(bool smaller, bool larger);
    void ApplyFont(QTextEdit& edit, const QFont& font);
    void ApplyFontSize(QTextEdit& edit, int size);
    void StoreFont(const QFont& font, const QColor& color);
    // The Windows character set of the code page in use.
    int CodePageCharset() const;

    TMessageEditor& FEditor;
    QTextEdit& FConference;
    QTextEdit& FPrivate;
    TItems FItems;
    std::function<const TAnsiCodec&()> FCodec;
    TFontSettings* FSettings;
    // Qt fonts carry no Windows character set: the editor font's is the stored one, until the user picks a
    // font or none was stored yet, then the system code page's.
    int FCharset = 0;
};

} // namespace murmex
