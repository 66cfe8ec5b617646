#include "peer/JsonLine.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

TEST(JsonLine, EscapesWhatAPeerMaySend) {
    const struct {
        std::string in;
        std::string out;
    } rows[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"two\nlines\r\t", "\"two\\nlines\\r\\t\""},
        {std::string("nul\0bell\a", 9), "\"nul\\u0000bell\\u0007\""},
        {"broken \xFF utf8", "\"broken \xEF\xBF\xBD utf8\""},
        {"Grüße", "\"Grüße\""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(JsonString(row.in), row.out);
}

TEST(JsonLine, BuildsOneObject) {
    EXPECT_EQ(JsonObject({{"event", std::string("line")},
                          {"nick", std::u16string(u"Вася")},
                          {"n", 3LL},
                          {"own", true},
                          {"nicks", std::vector<std::u16string>{u"a", u"b\"c"}}}),
              "{\"event\":\"line\",\"nick\":\"Вася\",\"n\":3,\"own\":true,\"nicks\":[\"a\",\"b\\\"c\"]}");
}

} // namespace
} // namespace murmex
