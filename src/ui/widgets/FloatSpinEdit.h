#pragma once
// A number within a range: a one-line edit with an up/down arrow pair beside it. The text shows the number
// with a fixed number of decimals and a unit suffix; reading never brings the number into range, writing
// and leaving the field do.
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <optional>

namespace murmex {

class TFloatSpinEdit;

// The inner edit: takes only the characters of a number, and selects everything on the first click after
// it was entered.
class TFloatEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxTextLength = 85; // 64 for the number, a blank and 20 for the suffix

    explicit TFloatEdit(TFloatSpinEdit* owner);

    bool SelectOnClick() const { return FSelectOnClick; }
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool on) { FAutoSelect = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TFloatSpinEdit* FOwner;
    bool FSelectOnClick = true;
    bool FAutoSelect = true;
};

// The arrow pair. It keeps no position: a press on the upper half steps up, on the lower half down.
class TUpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit TUpDownArrows(QWidget* parent);
    QSize sizeHint() const override;

signals:
    void Stepped(bool up);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int FPressed = 0; // 1 up, -1 down, 0 none: only for drawing the pressed half
};

class TFloatSpinEdit : public QWidget {
    Q_OBJECT
public:
    enum TUpDownPosition { udpRight, udpLeft };
    static constexpr int kMaxPrecision = 15;
    static constexpr int kMaxSuffixLength = 20;
    static constexpr int kInitialEditWidth = 121;
    static constexpr int kInitialEditHeight = 24;

    explicit TFloatSpinEdit(QWidget* parent = nullptr);

    double Min() const { return FMin; }
    void SetMin(double value) { FMin = value; }
    double Max() const { return FMax; }
    void SetMax(double value) { FMax = value; }
    double Step() const { return FStep; }
    void SetStep(double value) { FStep = value; }
    int Precision() const { return FPrecision; }
    // Capped at 15; the text is normalised.
    void SetPrecision(int value);
    const QString& Sufix() const { return FSufix; }
    // Cut to 20 characters; the text becomes the current number part, a blank and the suffix.
    void SetSufix(const QString& value);
    double DefNumberValue() const { return FDefNumberValue; }
    // A value outside Min..Max is taken as 0.
    void SetDefNumberValue(double value);
    bool CheckOnExit() const { return FCheckOnExit; }
    void SetCheckOnExit(bool on) { FCheckOnExit = on; }
    bool ArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool on) { FArrowKeys = on; }
    TUpDownPosition UpDownPosition() const { return FUpDownPosition; }
    void SetUpDownPosition(TUpDownPosition position);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool on);
    bool AutoSelect() const { return FEdit->AutoSelect(); }
    void SetAutoSelect(bool on) { FEdit->SetAutoSelect(on); }

    QString Text() const { return FEdit->text(); }
    void SetText(const QString& text) { FEdit->setText(text); }

    // The number part converted, or DefNumberValue; not brought into range.
    double Value() const;
    // Brought into range (above Max to Max, then below Min to Min) and shown in the text form.
    void SetValue(double value);
    // The number part converted (or DefNumberValue), brought into range, in the text form.
    QString NormalisedText() const;

    // The text form: the number with Precision decimals, a blank, the suffix.
    QString FormatNumber(double value) const;
    // The text without its outer blanks, up to its first blank; "0" when that leaves nothing.
    static QString NumberPart(const QString& text);
    // A number as the user's locale writes it: sign, digits, decimal separator, exponent; nothing when the
    // text is no number or lies beyond the range of a double.
    static std::optional<double> ParseNumber(const QString& text);

    // One arrow step, as a click on the arrows does.
    void StepBy(bool up);

    TFloatEdit* Edit() const { return FEdit; }
    TUpDownArrows* Arrows() const { return FArrows; }

    // The sound of a refused character; the desktop's beep unless replaced.
    std::function<void()> Beep;

signals:
    void TextChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TFloatEdit;
    void EditKeyDown(QKeyEvent* event);
    void EditExit();
    void ShowText(const QString& text);
    double Clamped(double value) const;
    void Relayout();

    TFloatEdit* FEdit;
    TUpDownArrows* FArrows;
    double FMin = 0;
    double FMax = 100;
    double FStep = 0.25;
    int FPrecision = 2;
    QString FSufix;
    double FDefNumberValue = 0;
    bool FCheckOnExit = true;
    bool FArrowKeys = true;
    bool FAutoSize = true;
    TUpDownPosition FUpDownPosition = udpRight;
};

} // namespace murmex
