/*
 * Checks that RecipientOf and BodyOf divide a typed text at the same first colon and trim the
 * blanks around each part.
 */
#include "net/RecipientPrefix.h"

#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace murmex {
namespace {

// A text starting with a colon has no recipient, just like one without a colon. Later colons stay
// in the body: "bo:b: hi" gives "bo" and "b: hi".
TEST(RecipientPrefix, SplitsAtTheFirstColon) {
    struct TRow {
        const char16_t* Text;
        const char16_t* Recipient;
        const char16_t* Body;
    } rows[] = {
        {u"bob:hello", u"bob", u"hello"},
        {u"bob: hello", u"bob", u"hello"},
        {u"bob:  hello ", u"bob", u"hello"},
        {u"  bob \t: hello", u"bob", u"hello"},
        {u"hello", u"", u"hello"},
        {u":hello", u"", u"hello"},
        {u"bob: ", u"bob", u""},
        {u"bo:b: hi", u"bo", u"b: hi"},
        {u"bob:", u"bob", u""},
        {u"", u"", u""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(RecipientOf(row.Text), row.Recipient) << Utf16ToUtf8(row.Text);
        EXPECT_EQ(BodyOf(row.Text), row.Body) << Utf16ToUtf8(row.Text);
    }
}

} // namespace
} // namespace murmex
