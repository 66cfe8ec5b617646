// The numeric spin edit, a real widget in a real window, driven with key and mouse events.
#include "ui/widgets/FloatSpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace murmex {
namespace {

// A window holding the spin edit and one more field, so that the spin edit can really be left.
class FloatSpinEditTest : public ::testing::Test {
protected:
    // The locale is set before the spin edit exists, because its text is written and read with the
    // default locale's decimal separator. The window has to be active at the end, or Enter() and
    // Leave() could not move the keyboard focus.
    FloatSpinEditTest() {
        QLocale::setDefault(QLocale::c());
        Spin = new TFloatSpinEdit(&Window);
        Other = new QLineEdit(&Window);
        Spin->move(10, 10);
        Other->move(10, 60);
        // Replaces the audible beep with a counter, so the tests can tell how many typed
        // characters were refused.
        Spin->Beep = [this] { ++Beeps; };
        Window.resize(300, 120);
        Window.show();
        Window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
    // Undoes the German locale that one test sets, even if that test stops early; otherwise later
    // tests would read "1.5" differently.
    ~FloatSpinEditTest() override { QLocale::setDefault(QLocale::c()); }

    // The Tab reason makes this a real change of field, unlike the popup and window reasons, which
    // the widget does not treat as leaving. A failed ASSERT ends just this helper, not the test
    // that called it.
    void Enter() {
        Spin->Edit()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(Spin->Edit()->hasFocus());
    }
    void Leave() {
        Other->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(Other->hasFocus());
    }
    // Clicks two pixels from the top or bottom edge, well inside the half that belongs to the
    // wanted arrow, at any height the font gives.
    void ClickArrow(bool up) {
        QWidget* arrows = Spin->Arrows();
        QTest::mouseClick(arrows, Qt::LeftButton, {},
                          QPoint(arrows->width() / 2, up ? 2 : arrows->height() - 2));
    }

    QWidget Window;
    // Both fields are children of Window, which deletes them; the pointers here own nothing.
    TFloatSpinEdit* Spin;
    QLineEdit* Other;
    int Beeps = 0;
};

// One row: the ranges, the text the field holds (pasted, so not filtered), one thing done, what shows.
enum TAction { acNone, acLeave, acUpArrow, acDownArrow, acUpKey, acDownKey, acWrite };

struct TSpinRow {
    const char* Name;
    double Min, Max, Step;
    int Precision;
    const char* Sufix;
    double Def;
    bool CheckOnExit;
    const char* Text;
    TAction Action;
    double Written; // for acWrite
    // Null skips the comparison of the text, for a number too long to spell out in the table.
    const char* Shows;
    double Reads;
};

// gtest finds this by argument type and prints the row's name in its messages; without it, it
// would dump the raw bytes of the struct.
void PrintTo(const TSpinRow& row, std::ostream* out) {
    *out << row.Name;
}

class SpinRowTest : public FloatSpinEditTest, public ::testing::WithParamInterface<TSpinRow> {};

TEST_P(SpinRowTest, ShowsAndReads) {
    const TSpinRow& row = GetParam();
    // The order matters. The range comes before the default number, because a default outside it
    // is refused, and the text comes last, because setting the precision or the suffix rewrites
    // what the field shows.
    Spin->SetMin(row.Min);
    Spin->SetMax(row.Max);
    Spin->SetStep(row.Step);
    Spin->SetPrecision(row.Precision);
    Spin->SetSufix(QString::fromUtf8(row.Sufix));
    Spin->SetDefNumberValue(row.Def);
    Spin->SetCheckOnExit(row.CheckOnExit);
    Enter();
    // SetText goes past the typing filter, just as pasting does, so a row can hold letters or a
    // number out of range.
    Spin->SetText(QString::fromUtf8(row.Text));
    switch (row.Action) {
    case acNone:
        break;
    case acLeave:
        Leave();
        break;
    case acUpArrow:
    case acDownArrow:
        ClickArrow(row.Action == acUpArrow);
        break;
    case acUpKey:
    case acDownKey:
        QTest::keyClick(Spin->Edit(), row.Action == acUpKey ? Qt::Key_Up : Qt::Key_Down);
        break;
    case acWrite:
        // Unlike SetText, this brings the number into range and formats it: 10000 with a maximum
        // of 9999 shows "9999 ".
        Spin->SetValue(row.Written);
        break;
    }
    if (row.Shows) {
        EXPECT_EQ(Spin->Text(), QString::fromUtf8(row.Shows));
    }
    // Read after the action, and reading changes nothing: text "3" below a minimum of 5 reads as 3
    // until the field is left, and as 5 afterwards.
    EXPECT_DOUBLE_EQ(Spin->Value(), row.Reads);
}

// Fits in a double but takes 301 digits to write out, far more than the field lets a user type.
const double kHuge = 1e300;

// The written form is number, blank, suffix, so without a suffix the blank remains: "5 ". Blank
// text counts as 0 and becomes the minimum 5, while "abc" takes the default 7. Down from 100 gives
// 99, which comes in to 30. With Min 10 and Max 5, writing 7 is first cut to 5 and then raised to
// 10, so the minimum has the last word. Writing -0.4 without decimals would print as "-0"; the
// sign is dropped and it reads back as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpinRowTest,
    ::testing::Values(
        // Leaving brings the text into range; reading alone never does.
        TSpinRow{"BelowMinReadsAsTyped", 5, 30, 1, 0, "", 0, true, "3", acNone, 0, "3", 3},
        TSpinRow{"BelowMinTurnsIntoMinOnLeaving", 5, 30, 1, 0, "", 0, true, "3", acLeave, 0, "5 ", 5},
        TSpinRow{"AboveMaxTurnsIntoMaxOnLeaving", 5, 30, 1, 0, "", 0, true, "31", acLeave, 0, "30 ", 30},
        TSpinRow{"WithoutCheckOnExitTheTextStays", 5, 30, 1, 0, "", 0, false, "300", acLeave, 0, "300", 300},
        // Pasted text that is no number reads as the default number and is replaced by it on leaving.
        TSpinRow{"PastedLettersReadAsDefault", 5, 30, 1, 0, "", 7, true, "abc", acNone, 0, "abc", 7},
        TSpinRow{"PastedLettersNormalisedOnLeaving", 5, 30, 1, 0, "", 7, true, "abc", acLeave, 0, "7 ", 7},
        TSpinRow{"EmptyTextIsZeroBroughtIntoRange", 5, 30, 1, 0, "", 7, true, "   ", acLeave, 0, "5 ", 5},
        // The arrows step from the text, keep to the range, and take the default number for a non-number.
        TSpinRow{"UpArrowAtMaxStays", 5, 30, 1, 0, "", 0, true, "30 ", acUpArrow, 0, "30 ", 30},
        TSpinRow{"UpArrowSteps", 5, 30, 1, 0, "", 0, true, "12 ", acUpArrow, 0, "13 ", 13},
        TSpinRow{"DownArrowSteps", 5, 30, 1, 0, "", 0, true, "12 ", acDownArrow, 0, "11 ", 11},
        TSpinRow{"DownArrowAtMinStays", 5, 30, 1, 0, "", 0, true, "5 ", acDownArrow, 0, "5 ", 5},
        TSpinRow{"ArrowOutOfRangeComesIn", 5, 30, 1, 0, "", 0, true, "100", acDownArrow, 0, "30 ", 30},
        TSpinRow{"ArrowOnNonNumberTakesDefaultWithoutStep", 5, 30, 1, 0, "", 9, true, "x", acUpArrow, 0, "9 ",
                 9},
        TSpinRow{"FractionalStep", 0, 100, 0.25, 2, "", 0, true, "1.50", acUpArrow, 0, "1.75 ", 1.75},
        TSpinRow{"UpKeyIsTheUpperArrow", 5, 30, 1, 0, "", 0, true, "12 ", acUpKey, 0, "13 ", 13},
        TSpinRow{"DownKeyIsTheLowerArrow", 5, 30, 1, 0, "", 0, true, "12 ", acDownKey, 0, "11 ", 11},
        // Writing brings into range and shows the text form, its blank kept without a suffix.
        TSpinRow{"WriteWithSuffix", 50, 5000, 1, 0, "Kb", 0, true, "", acWrite, 100, "100 Kb", 100},
        TSpinRow{"ReadWithSuffix", 50, 5000, 1, 0, "Kb", 0, true, "250 Kb", acNone, 0, "250 Kb", 250},
        TSpinRow{"WriteKeepsTrailingBlank", 0, 100, 1, 2, "", 0, true, "", acWrite, 1.5, "1.50 ", 1.5},
        TSpinRow{"WriteAboveMaxIsMax", -100, 9999, 1, 0, "", 0, true, "", acWrite, 10000, "9999 ", 9999},
        TSpinRow{"WriteBelowMinIsMin", -100, 9999, 1, 0, "", 0, true, "", acWrite, -101, "-100 ", -100},
        // Min beats Max when the range is upside down.
        TSpinRow{"UpsideDownRangeGivesMin", 10, 5, 1, 0, "", 0, true, "", acWrite, 7, "10 ", 10},
        // "%.0f": an exact half goes to the even neighbour, as the integer settings round.
        TSpinRow{"HalfShowsEven", 0, 100, 1, 0, "", 0, true, "", acWrite, 2.5, "2 ", 2},
        TSpinRow{"OtherHalfShowsEven", 0, 100, 1, 0, "", 0, true, "", acWrite, 3.5, "4 ", 4},
        TSpinRow{"NegativeZeroShowsNoSign", -1, 1, 1, 0, "", 0, true, "", acWrite, -0.4, "0 ", 0},
        // The number part ends at the first blank; outer blanks do not count.
        TSpinRow{"NumberPartEndsAtBlank", 0, 100, 1, 0, "", 0, true, "  42 abc 7 ", acNone, 0, "  42 abc 7 ",
                 42},
        TSpinRow{"ExponentTyped", 0, 5000, 1, 0, "", 0, true, "1.5e3", acLeave, 0, "1500 ", 1500},
        TSpinRow{"OverflowReadsAsDefault", 0, 100, 1, 0, "", 3, true, "1e400", acNone, 0, "1e400", 3},
        // A number longer than the typing limit is written whole, so it reads back unchanged.
        TSpinRow{"LongNumberIsNotCut", 0, kHuge, 1, 0, "", 0, true, "", acWrite, kHuge, nullptr, kHuge}),
    [](const ::testing::TestParamInfo<TSpinRow>& row) { return std::string(row.param.Name); });

// The long row above cannot spell out its 301 digits; its text is checked here.
TEST_F(FloatSpinEditTest, LongNumberTextHoldsEveryDigit) {
    // The maximum is raised first, since SetValue would otherwise cut the number down to the
    // default maximum of 100.
    Spin->SetMax(kHuge);
    Spin->SetPrecision(0);
    Spin->SetValue(kHuge);
    EXPECT_EQ(Spin->Text().size(), 302); // 301 digits and the blank
    // 1e300 has no exact binary form, so after the leading zeros come the digits of the nearest
    // double; padding with zeros would fail here.
    EXPECT_TRUE(Spin->Text().startsWith(QStringLiteral("1000000000000000052504760255204420248704468581")));
}

// Value counts only where IsNumber is true.
struct TParseRow {
    const char* Text;
    bool IsNumber;
    double Value;
};

TEST(FloatSpinEditParse, NumbersAsTheLocaleWritesThem) {
    // These tests do not use the fixture, so the locale is set here; it makes the point the
    // decimal separator and "1,5" no number.
    QLocale::setDefault(QLocale::c());
    // One side of the point may be empty, as in ".5" and "5.", but not both. An exponent needs
    // digits before and after the e. Numbers too large for a double, such as 1e400, give no value
    // instead of infinity, and the words inf and nan are refused as well.
    const TParseRow rows[] = {
        {"0", true, 0},      {"-12", true, -12},   {"+5", true, 5},      {".5", true, 0.5},
        {"5.", true, 5},     {"1e3", true, 1000},  {"1E-2", true, 0.01}, {"-2.5e+1", true, -25},
        {"", false, 0},      {"-", false, 0},      {".", false, 0},      {"1e", false, 0},
        {"e5", false, 0},    {"--1", false, 0},    {"1-", false, 0},     {"1.2.3", false, 0},
        {"1,5", false, 0},   {"inf", false, 0},    {"nan", false, 0},    {"0x10", false, 0},
        {"1e400", false, 0}, {"-1e400", false, 0}, {"12abc", false, 0},  {"\xd9\xa3", false, 0},
    };
    for (const TParseRow& row : rows) {
        const std::optional<double> got = TFloatSpinEdit::ParseNumber(QString::fromUtf8(row.Text));
        EXPECT_EQ(got.has_value(), row.IsNumber) << row.Text;
        // Reads the optional only when it holds a value; a mismatch has already been reported by
        // the check above.
        if (got && row.IsNumber) {
            EXPECT_DOUBLE_EQ(*got, row.Value) << row.Text;
        }
    }
}

TEST(FloatSpinEditParse, NumberPart) {
    // Skips leading blanks and stops at the next one, so " 12 Kb " gives "12". Tabs count as
    // blanks, and text with nothing else in it gives "0", which is why an emptied field reads as
    // zero and not as the default number.
    const std::pair<const char*, const char*> rows[] = {
        {"", "0"}, {"   ", "0"}, {"12", "12"}, {" 12 Kb ", "12"}, {"\t7\t", "7"}, {"1 2 3", "1"},
    };
    for (const auto& [text, part] : rows)
        EXPECT_EQ(TFloatSpinEdit::NumberPart(QString::fromUtf8(text)), QString::fromUtf8(part)) << text;
}

TEST_F(FloatSpinEditTest, TheLocalesSeparatorIsWrittenReadAndTyped) {
    // The locale is changed after the widget was created, so the separator has to be looked up
    // when it is needed, not kept from construction.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Spin->SetPrecision(2);
    Spin->SetValue(1.5);
    EXPECT_EQ(Spin->Text(), QStringLiteral("1,50 "));
    Spin->SetText(QStringLiteral("2,25"));
    EXPECT_DOUBLE_EQ(Spin->Value(), 2.25);
    // With a comma as separator the point makes this no number at all, so the default number is
    // read instead of 2.25 or 225.
    Spin->SetText(QStringLiteral("2.25"));
    EXPECT_DOUBLE_EQ(Spin->Value(), Spin->DefNumberValue());

    Enter();
    Spin->Edit()->clear();
    // The point is refused with one beep and the other characters go in, which turns "3.1,4" into
    // "31,4".
    QTest::keyClicks(Spin->Edit(), "3.1,4");
    EXPECT_EQ(Spin->Text(), QStringLiteral("31,4"));
    EXPECT_EQ(Beeps, 1);
}

TEST_F(FloatSpinEditTest, OnlyTheCharactersOfANumberCanBeTyped) {
    Enter();
    Spin->Edit()->clear();
    QTest::keyClicks(Spin->Edit(), "abc");
    EXPECT_EQ(Spin->Text(), QString());
    EXPECT_EQ(Beeps, 3);
    // The filter looks at single characters, not at the number they form, so a second E is let in.
    // The blank, plus, x and slash are refused, and these four beeps on top of the earlier three
    // make 7.
    QTest::keyClicks(Spin->Edit(), "-12.5e3E +x/");
    EXPECT_EQ(Spin->Text(), QStringLiteral("-12.5e3E"));
    EXPECT_EQ(Beeps, 7);
    // Editing keys pass the filter without a beep.
    QTest::keyClick(Spin->Edit(), Qt::Key_Backspace);
    EXPECT_EQ(Spin->Text(), QStringLiteral("-12.5e3"));
    EXPECT_EQ(Beeps, 7);
}

TEST_F(FloatSpinEditTest, PasteIsNotFilteredAndKeepsToTheLengthLimit) {
    Enter();
    Spin->Edit()->clear();
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keyClick(Spin->Edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Spin->Text(), QStringLiteral("abc"));
    EXPECT_EQ(Beeps, 0);

    Spin->Edit()->clear();
    // A hundred digits are cut to the limit instead of being refused as a whole, and at the limit
    // one more typed digit changes nothing.
    QApplication::clipboard()->setText(QString(100, u'9'));
    QTest::keyClick(Spin->Edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Spin->Text().size(), TFloatEdit::kMaxTextLength);
    QTest::keyClick(Spin->Edit(), '9');
    EXPECT_EQ(Spin->Text().size(), TFloatEdit::kMaxTextLength);
}

TEST_F(FloatSpinEditTest, PropertiesKeepTheirLimits) {
    // A precision that is too high is lowered to the limit of 15, whereas a default number out of
    // range, further down, is ignored and leaves the old one.
    Spin->SetPrecision(20);
    EXPECT_EQ(Spin->Precision(), 15);
    Spin->SetPrecision(0);

    Spin->SetMax(100);
    // 200 is above the maximum and -1 below the minimum of 0, so both leave the default at 0;
    // exactly 100 is accepted, so the bounds belong to the range.
    Spin->SetDefNumberValue(200);
    EXPECT_EQ(Spin->DefNumberValue(), 0);
    Spin->SetDefNumberValue(-1);
    EXPECT_EQ(Spin->DefNumberValue(), 0);
    Spin->SetDefNumberValue(100);
    EXPECT_EQ(Spin->DefNumberValue(), 100);

    // Changing the suffix keeps the characters of the number: "12.5" stays although the precision
    // is 0, and only "old" is replaced. The new suffix is cut from 26 letters to 20.
    Spin->SetText(QStringLiteral("12.5 old"));
    Spin->SetSufix(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(Spin->Sufix(), QStringLiteral("abcdefghijklmnopqrst"));
    EXPECT_EQ(Spin->Text(), QStringLiteral("12.5 abcdefghijklmnopqrst")); // the number part as it stood

    Spin->SetPrecision(1); // normalises the text
    EXPECT_EQ(Spin->Text(), QStringLiteral("12.5 abcdefghijklmnopqrst"));
    Spin->SetPrecision(3);
    EXPECT_EQ(Spin->Text(), QStringLiteral("12.500 abcdefghijklmnopqrst"));
}

TEST_F(FloatSpinEditTest, DefaultsAtCreation) {
    // Built without a parent and never shown. The text is a bare "0", not "0.00 ", because nothing
    // has been formatted with the precision of 2 yet.
    TFloatSpinEdit fresh;
    EXPECT_EQ(fresh.Text(), QStringLiteral("0"));
    EXPECT_EQ(fresh.Min(), 0);
    EXPECT_EQ(fresh.Max(), 100);
    EXPECT_EQ(fresh.Step(), 0.25);
    EXPECT_EQ(fresh.Precision(), 2);
    EXPECT_TRUE(fresh.CheckOnExit());
    EXPECT_TRUE(fresh.ArrowKeys());
    EXPECT_EQ(fresh.UpDownPosition(), TFloatSpinEdit::udpRight);
    EXPECT_EQ(fresh.Edit()->maxLength(), 85);
}

TEST_F(FloatSpinEditTest, ArrowsKeepNoPositionOfTheirOwn) {
    Spin->SetPrecision(0);
    Spin->SetStep(1);
    Spin->SetValue(10);
    // Two clicks lead from 10 to 12. Had the arrows kept that position, the click after typing 50
    // would show 11 instead of 49.
    ClickArrow(true);
    ClickArrow(true);
    Spin->SetText(QStringLiteral("50")); // typed over: the next step starts from the text
    ClickArrow(false);
    EXPECT_EQ(Spin->Text(), QStringLiteral("49 "));
}

TEST_F(FloatSpinEditTest, ArrowKeysOffLeavesUpAndDownToTheEdit) {
    Spin->SetPrecision(0);
    Spin->SetStep(1);
    Spin->SetValue(10);
    // With the default setting these two keys would step to 11 and back to 10, the same final
    // text; the test therefore checks where the pair ends, not each key.
    Spin->SetArrowKeys(false);
    Enter();
    QTest::keyClick(Spin->Edit(), Qt::Key_Up);
    QTest::keyClick(Spin->Edit(), Qt::Key_Down);
    EXPECT_EQ(Spin->Text(), QStringLiteral("10 "));
}

TEST_F(FloatSpinEditTest, FirstClickAfterEnteringSelectsAll) {
    Spin->SetValue(42);
    // Leaving arms the selection for the next click. That click enters the field, selects
    // everything and uses the setting up, so the second one just places the cursor.
    Leave();
    QTest::mouseClick(Spin->Edit(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Spin->Edit()->selectedText(), Spin->Text());
    EXPECT_FALSE(Spin->Edit()->SelectOnClick());
    QTest::mouseClick(Spin->Edit(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Spin->Edit()->selectedText(), QString());

    Leave();
    EXPECT_TRUE(Spin->Edit()->SelectOnClick());
    // The field is armed again at this point, but with automatic selection off a click on entering
    // selects nothing.
    Spin->SetAutoSelect(false);
    QTest::mouseClick(Spin->Edit(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Spin->Edit()->selectedText(), QString());
}

TEST_F(FloatSpinEditTest, MenuOrOtherWindowTakingTheFocusIsNoLeaving) {
    Spin->SetMin(5);
    Spin->SetMax(30);
    Enter();
    Spin->SetText(QStringLiteral("3"));
    // A context menu or a switch to another window takes the focus for a while. Correcting "3" to
    // the minimum then would change text the user is still typing. The events are sent directly,
    // so the edit keeps the real focus for Leave() to take away.
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(Spin->Edit(), &out);
        EXPECT_EQ(Spin->Text(), QStringLiteral("3")) << reason;
    }
    // A true change of field does correct it: 3 becomes the minimum 5, written with the default
    // precision of 2.
    Leave();
    EXPECT_EQ(Spin->Text(), QStringLiteral("5.00 "));
}

TEST_F(FloatSpinEditTest, LayoutFollowsTheEditAndTheArrowSide) {
    // Only the width of 120 is kept and shared out between edit and arrows; the height of 10 gives
    // way to the edit's own height plus 1.
    Spin->resize(120, 10);
    const QWidget* edit = Spin->Edit();
    const QWidget* arrows = Spin->Arrows();
    EXPECT_EQ(Spin->height(), edit->height() + 1);
    EXPECT_EQ(arrows->height(), edit->height());
    EXPECT_EQ(edit->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(arrows->x(), edit->width());
    EXPECT_EQ(edit->width() + arrows->width(), 120);

    Spin->SetUpDownPosition(TFloatSpinEdit::udpLeft);
    EXPECT_EQ(arrows->x(), 0);
    EXPECT_EQ(edit->x(), arrows->width());
    EXPECT_EQ(edit->width() + arrows->width(), 120);

    const int before = Spin->height();
    // A larger font makes the edit taller, and the widget and its arrows have to follow without
    // another resize call.
    QFont big = Spin->font();
    big.setPointSize(big.pointSize() * 3);
    Spin->setFont(big);
    EXPECT_GT(Spin->height(), before);
    EXPECT_EQ(Spin->height(), edit->height() + 1);
    EXPECT_EQ(arrows->height(), edit->height());
}

TEST_F(FloatSpinEditTest, DisablingReachesEditAndArrows) {
    Spin->setEnabled(false);
    EXPECT_FALSE(Spin->Edit()->isEnabled());
    EXPECT_FALSE(Spin->Arrows()->isEnabled());
    // Code may still write to a disabled field, but the click on its arrow does nothing; a step
    // with the default 0.25 would have shown "1.25 ".
    Spin->SetValue(1);
    ClickArrow(true);
    EXPECT_EQ(Spin->Text(), QStringLiteral("1.00 "));
}

} // namespace
} // namespace murmex
