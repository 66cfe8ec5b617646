/*
 * Each row feeds one raw string to both ShownField and ShownText, which replace control characters
 * and wrap right-to-left content in isolates. They differ in line breaks and tabs: a field
 * replaces each such character, while a text keeps tabs and turns each break into a single \n.
 */
#include "net/ShownText.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

TEST(ShownText, FieldsAreOneLineTextsKeepTheirLinesAndRightToLeftPiecesAreIsolated) {
    struct TRow {
        const char* Name;
        std::u16string In, Field, Text;
    };
    // The controls row passes its length, 9, because the string holds a zero that would otherwise
    // end it. In the open isolates row, two of the three closing marks end the isolates in the
    // input and the third ends the added one.
    const TRow rows[] = {
        {"plain", u"Ann", u"Ann", u"Ann"},
        {"line breaks", u"a\r\nb\rc\nd", u"a\uFFFD\uFFFDb\uFFFDc\uFFFDd", u"a\nb\nc\nd"},
        {"separators", u"a\u2028b\u2029c", u"a\uFFFDb\uFFFDc", u"a\nb\nc"},
        {"controls", std::u16string(u"\x1b[1m\a\0\x7f\t.", 9), u"\uFFFD[1m\uFFFD\uFFFD\uFFFD\uFFFD.",
         u"\uFFFD[1m\uFFFD\uFFFD\uFFFD\t."},
        {"override", u"\u202Eevil", u"\u2068\u202Eevil\u2069", u"\u2068\u202Eevil\u2069"},
        {"Hebrew", u"\u05D0\u05D1", u"\u2068\u05D0\u05D1\u2069", u"\u2068\u05D0\u05D1\u2069"},
        {"each line on its own", u"\u05D0\r\nx\r\n\u202E",
         u"\u2068\u05D0\uFFFD\uFFFDx\uFFFD\uFFFD\u202E\u2069", u"\u2068\u05D0\u2069\nx\n\u2068\u202E\u2069"},
        {"stray pop", u"\u2069\u202Ex", u"\u2068\uFFFD\u202Ex\u2069", u"\u2068\uFFFD\u202Ex\u2069"},
        {"open isolates closed", u"\u2067\u2066x", u"\u2068\u2067\u2066x\u2069\u2069\u2069",
         u"\u2068\u2067\u2066x\u2069\u2069\u2069"},
        {"supplementary right-to-left", u"\U00010900", u"\u2068\U00010900\u2069", u"\u2068\U00010900\u2069"},
        {"emoji stays", u"\U0001F600", u"\U0001F600", u"\U0001F600"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ShownField(row.In), row.Field);
        EXPECT_EQ(ShownText(row.In), row.Text);
    }
}

} // namespace
} // namespace murmex
