/*
 * Keeps a number as the text of a line edit; there is no separate numeric field, so the value is
 * parsed from the text whenever it is asked for. Reading runs through NumberPart and ParseNumber,
 * with FDefNumberValue as the fallback; SetValue writes through Clamped, FormatNumber and
 * ShowText. Arrow clicks and the Up and Down keys both end in StepBy, which reads, adds the step
 * and writes back. The inner edit passes its keys and its loss of focus to the owner, which
 * normalises the text on exit.
 */
#include "ui/widgets/FloatSpinEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace murmex {

namespace {

QString DecimalSeparator() {
    return QLocale().decimalPoint();
}

// ASCII digits only, unlike QChar::isDigit: ParseNumber narrows each accepted digit to a char for
// from_chars.
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// What a blank is to the text form: everything up to and including the space character.
bool IsBlank(QChar c) {
    return c.unicode() <= u' ';
}

} // namespace

// ---- TFloatEdit ----

TFloatEdit::TFloatEdit(TFloatSpinEdit* owner) : QLineEdit(owner), FOwner(owner) {
    setMaxLength(kMaxTextLength);
    setText(QStringLiteral("0"));
}

void TFloatEdit::keyPressEvent(QKeyEvent* event) {
    FOwner->EditKeyDown(event);
    // Only typed characters are filtered; editing keys and shortcuts (Ctrl+V, Home, Delete ...) pass.
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!shortcut && typed.size() == 1 && typed[0].isPrint()) {
        const QChar c = typed[0];
        // Each character is judged alone, not by its place, so "1-2" can be typed; ParseNumber
        // refuses it later and Value falls back to FDefNumberValue.
        const bool accepted =
            IsDigit(c) || c == u'-' || c == u'E' || c == u'e' || typed == DecimalSeparator();
        if (!accepted) {
            // An empty Beep means silence; calling an empty std::function would throw.
            if (FOwner->Beep)
                FOwner->Beep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TFloatEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // Works once per entry: later clicks place the cursor as usual until focusOutEvent sets
    // FSelectOnClick again.
    if (event->button() == Qt::LeftButton && FSelectOnClick && FAutoSelect) {
        selectAll();
        FSelectOnClick = false;
    }
}

void TFloatEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu or another window taking the focus is no leaving of the field: the user comes back
    // to the text as it was (and may be pasting into it from that menu).
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    FSelectOnClick = true;
    FOwner->EditExit();
}

// ---- TUpDownArrows ----

TUpDownArrows::TUpDownArrows(QWidget* parent) : QWidget(parent) {
    // A click on the arrows leaves the focus in the edit, so stepping does not set off EditExit.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

QSize TUpDownArrows::sizeHint() const {
    const int width = std::max(16, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 2);
    return {width, TFloatSpinEdit::kInitialEditHeight};
}

void TUpDownArrows::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int half = height() / 2;
    // The lower half takes the odd pixel: a height of 25 gives 12 rows above and 13 below.
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        const bool pressed = (i == 0 && FPressed == 1) || (i == 1 && FPressed == -1);
        button.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = halves[i].adjusted(3, 2, -3, -2);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow,
                               &painter, this);
    }
}

void TUpDownArrows::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const bool up = event->position().y() < height() / 2.0;
    FPressed = up ? 1 : -1;
    update();
    // The step happens on the press; the release just clears the sunken look.
    emit Stepped(up);
}

void TUpDownArrows::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    FPressed = 0;
    update();
}

// ---- TFloatSpinEdit ----

TFloatSpinEdit::TFloatSpinEdit(QWidget* parent)
    : QWidget(parent), FEdit(new TFloatEdit(this)), FArrows(new TUpDownArrows(this)) {
    Beep = [] { QApplication::beep(); };
    setFocusProxy(FEdit);
    setFocusPolicy(Qt::StrongFocus);
    FEdit->setObjectName(QStringLiteral("edit"));
    FArrows->setObjectName(QStringLiteral("arrows"));
    FEdit->resize(kInitialEditWidth, kInitialEditHeight);
    connect(FArrows, &TUpDownArrows::Stepped, this, &TFloatSpinEdit::StepBy);
    connect(FEdit, &QLineEdit::textChanged, this, &TFloatSpinEdit::TextChanged);
    resize(kInitialEditWidth + FArrows->sizeHint().width(), kInitialEditHeight + 1);
    Relayout();
}

// The text is rewritten from its own rounded number, so dropped decimals are lost: 1.26 becomes 1
// at precision 0, and 1.00 when precision 2 returns.
void TFloatSpinEdit::SetPrecision(int value) {
    FPrecision = std::clamp(value, 0, kMaxPrecision);
    ShowText(NormalisedText());
}

// NumberPart drops the old suffix, so "5.00 kg" becomes "5.00 g". The number part is neither
// parsed nor clamped here.
void TFloatSpinEdit::SetSufix(const QString& value) {
    FSufix = value.left(kMaxSuffixLength);
    ShowText(NumberPart(Text()) + u' ' + FSufix);
}

// Tested against the range in force at the time of the call, so Min and Max have to be set first.
void TFloatSpinEdit::SetDefNumberValue(double value) {
    FDefNumberValue = value >= FMin && value <= FMax ? value : 0;
}

void TFloatSpinEdit::SetUpDownPosition(TUpDownPosition position) {
    FUpDownPosition = position;
    Relayout();
}

void TFloatSpinEdit::SetAutoSize(bool on) {
    FAutoSize = on;
    Relayout();
}

double TFloatSpinEdit::Value() const {
    return ParseNumber(NumberPart(Text())).value_or(FDefNumberValue);
}

void TFloatSpinEdit::SetValue(double value) {
    ShowText(FormatNumber(Clamped(value)));
}

QString TFloatSpinEdit::NormalisedText() const {
    return FormatNumber(Clamped(Value()));
}

// Max is applied before Min, so Min wins if the two are crossed: with Min 10 and Max 5, 7 becomes
// 5 and then 10. std::clamp would be undefined there.
double TFloatSpinEdit::Clamped(double value) const {
    if (value > FMax)
        value = FMax;
    if (value < FMin)
        value = FMin;
    return value;
}

QString TFloatSpinEdit::FormatNumber(double value) const {
    // Fixed notation of a double needs at most 309 digits before the point and 15 after it.
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, FPrecision);
    QString number = error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QStringLiteral("0");
    // A negative number that rounds to nothing shows no sign.
    if (number.startsWith(u'-') &&
        std::none_of(number.begin(), number.end(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        number.remove(0, 1);
    // to_chars writes a point whatever the locale, while ParseNumber looks for the locale's
    // separator.
    number.replace(u'.', DecimalSeparator());
    // The blank is there even without a suffix; NumberPart trims it off again when the text is
    // read.
    return number + u' ' + FSufix;
}

// For "  12.50 kg " the trimming leaves first at 2 and last at 10, the search stops at the blank
// at 7, and "12.50" is returned. The outer trim also removes tabs, but only a space ends the
// number, so "5<tab>kg" stays whole and ParseNumber refuses it.
QString TFloatSpinEdit::NumberPart(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    qsizetype blank = first;
    while (blank < last && text[blank] != u' ')
        ++blank;
    return blank > first ? text.mid(first, blank - first) : QStringLiteral("0");
}

// Checks the text by hand while building an ASCII copy with a point as separator, since from_chars
// knows no locale. A leading plus is skipped rather than copied because from_chars does not accept
// one there.
std::optional<double> TFloatSpinEdit::ParseNumber(const QString& text) {
    const QString separator = DecimalSeparator();
    std::string ascii;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            ascii += '-';
        ++i;
    }
    int mantissaDigits = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++mantissaDigits)
        ascii += static_cast<char>(text[i].unicode());
    if (i < n && QStringView(text).mid(i).startsWith(separator)) {
        ascii += '.';
        for (i += separator.size(); i < n && IsDigit(text[i]); ++i, ++mantissaDigits)
            ascii += static_cast<char>(text[i].unicode());
    }
    // Digits on either side of the separator count, so ".5" passes but a lone sign or separator
    // does not.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ascii += 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ascii += static_cast<char>(text[i++].unicode());
        int exponentDigits = 0;
        for (; i < n && IsDigit(text[i]); ++i, ++exponentDigits)
            ascii += static_cast<char>(text[i].unicode());
        if (exponentDigits == 0)
            return std::nullopt;
    }
    // Anything left over makes the whole text invalid, so a grouped "1,000" is refused where the
    // separator is a point.
    if (i != n)
        return std::nullopt;
    double value = 0;
    const char* begin = ascii.data();
    const auto [end, error] = std::from_chars(begin, begin + ascii.size(), value);
    if (error != std::errc() || end != begin + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void TFloatSpinEdit::StepBy(bool up) {
    const std::optional<double> number = ParseNumber(NumberPart(Text()));
    // Text that is no number becomes the default itself, without a step. Otherwise the sum is
    // clamped by SetValue: 99.90 plus 0.25 with Max 100 shows 100.00.
    const double value = number ? *number + (up ? FStep : -FStep) : FDefNumberValue;
    SetValue(value);
}

void TFloatSpinEdit::ShowText(const QString& text) {
    // The length limit is for typing; a written number is shown whole, never cut into another number.
    FEdit->setMaxLength(std::max<int>(TFloatEdit::kMaxTextLength, static_cast<int>(text.size())));
    FEdit->setText(text);
}

void TFloatSpinEdit::EditKeyDown(QKeyEvent* event) {
    if (!FArrowKeys || (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down))
        return;
    // As a click on the arrow pair: its upper edge for Up, its lower edge for Down.
    const QPointF at(1, event->key() == Qt::Key_Up ? 1 : FArrows->height() - 1);
    const QPointF global = FArrows->mapToGlobal(at);
    // Going through the arrow widget gives the key the same step and sunken drawing as a click.
    // sendEvent delivers before it returns, so the events can live on the stack, and the release
    // must follow or FPressed would stay set.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FArrows, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(FArrows, &release);
}

// With the check on, text that does not parse turns into the default, and 150 with Max 100 becomes
// 100.
void TFloatSpinEdit::EditExit() {
    if (FCheckOnExit)
        ShowText(NormalisedText());
}

void TFloatSpinEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void TFloatSpinEdit::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Relayout();
}

void TFloatSpinEdit::Relayout() {
    const int editHeight = FAutoSize ? FEdit->sizeHint().height() : FEdit->height();
    const int arrowsWidth = FArrows->sizeHint().width();
    // setFixedHeight can bring a resizeEvent and with it Relayout again; the height then matches,
    // which ends the recursion.
    if (height() != editHeight + 1)
        setFixedHeight(editHeight + 1);
    // A widget narrower than its arrows gives the edit no width instead of a negative one.
    const int editWidth = std::max(0, width() - arrowsWidth);
    if (FUpDownPosition == udpRight) {
        FEdit->setGeometry(0, 0, editWidth, editHeight);
        FArrows->setGeometry(editWidth, 0, arrowsWidth, editHeight);
    } else {
        FArrows->setGeometry(0, 0, arrowsWidth, editHeight);
        FEdit->setGeometry(arrowsWidth, 0, editWidth, editHeight);
    }
}

} // namespace murmex
