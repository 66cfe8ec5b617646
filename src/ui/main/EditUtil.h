#pragma once
// The message editor edMsg: plain text in one font, caret and selection by character position (a line
// break counts as one), a length limit, and a key hook that sees every key before the editor does.
#include <QTextEdit>

#include <functional>

namespace murmex {

class TMessageEditor : public QTextEdit {
    Q_OBJECT
public:
    // key is a Qt key code; setting it to 0 consumes the key.
    using TKeyDownHook = std::function<void(int& key, Qt::KeyboardModifiers shift)>;

    explicit TMessageEditor(QWidget* parent = nullptr);

    QString EditText() const;
    void SetEditText(const QString& text);
    int SelStart() const;
    int SelLength() const;
    // Moves the caret; the selection is emptied, as setting the start of a rich edit's selection does.
    void SetSelStart(int pos);
    // Selects from SelStart on, as far as the text goes.
    void SetSelLength(int length);
    QString SelText() const;

    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int chars) { FMaxLength = chars; }
    // When false, Enter never breaks the line (the Enter send mode).
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool want) { FWantReturns = want; }

    void SetKeyDownHook(TKeyDownHook hook) { FKeyDown = std::move(hook); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void EnforceMaxLength(int pos, int added);

    TKeyDownHook FKeyDown;
    int FMaxLength = 0; // 0: no limit
    bool FWantReturns = true;
    bool FTrimming = false;
};

} // namespace murmex
