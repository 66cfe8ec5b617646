// The update server's reply, read line by line and judged against the program's own version.
#include "net/UpdateInfo.h"
#include "net/UpdateTexts.h"

#include "lang/DefaultTexts.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

using namespace std::string_literals;

// Widens the built-in text one char at a time, which is correct for ASCII only. A number outside
// the table makes at() throw.
std::u16string DefaultText(int number) {
    const std::string_view text = DefaultTexts.at(static_cast<std::size_t>(number));
    return {text.begin(), text.end()};
}

// The position is both input and output: a caller passes it back in to get the next line. A line
// ends at CR LF, a lone LF or a lone CR.
TEST(ReadInfoLineTest, StopsAtCrLfOrZeroAndNeverPassesTheEnd) {
    struct TRow {
        const char* Name;
        std::string Buffer;
        std::size_t Start;
        std::string Line;
        std::size_t Next;
    };
    // Literals with a zero byte are split right after \0, since "\03" would be read as a single
    // octal escape. The s suffix keeps the bytes behind the zero. The position stays on a zero
    // byte, so each later read gives another empty line.
    const TRow rows[] = {
        {"CR LF", "12\r\n3", 0, "12", 4},
        {"from the middle", "12\r\n345\r\n", 4, "345", 9},
        {"lone LF", "12\n3", 0, "12", 3},
        {"lone CR keeps the next byte", "12\r3", 0, "12", 3},
        {"CR CR LF", "1\r\r\n", 0, "1", 2},
        {"zero byte: the position stays",
         "12\0"s
         "3\r\n",
         0, "12", 2},
        {"at the zero byte",
         "12\0"s
         "3",
         2, "", 2},
        {"runs to the end", "12", 0, "12", 2},
        {"CR as the last byte", "12\r", 0, "12", 3},
        {"empty line", "\r\n5", 0, "", 2},
        {"at the end", "12", 2, "", 2},
        {"past the end", "12", 7, "", 7},
        {"empty buffer", "", 0, "", 0},
    };
    for (const TRow& row : rows) {
        std::size_t position = row.Start;
        EXPECT_EQ(ReadInfoLine(row.Buffer, position), row.Line) << row.Name;
        EXPECT_EQ(position, row.Next) << row.Name;
    }
}

// The whole text has to be the number: one optional sign and digits, with no blanks and nothing
// behind. Leading zeros are accepted.
TEST(ParseVersionNumberTest, DecimalIntegersOfThirtyTwoBitsOnly) {
    struct TRow {
        const char* Text;
        std::optional<std::int32_t> Value;
    };
    // The smallest value is written as -2147483647 - 1 because 2147483648 does not fit in an int
    // and the minus sign is applied only afterwards.
    const TRow rows[] = {
        {"0", 0},
        {"212", 212},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", {}},
        {"", {}},
        {" 1", {}},
        {"1 ", {}},
        {"1.0", {}},
        {"0x10", {}},
        {"+-1", {}},
        {"-+1", {}},
        {"-", {}},
        {"+", {}},
        {"1a", {}},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(ParseVersionNumber(row.Text), row.Value) << '"' << row.Text << '"';
}

TEST(IsNewerVersionTest, FirstDifferenceDecidesAsSignedNumbers) {
    struct TRow {
        const char* Name;
        TVersionNumbers Reply;
        TVersionNumbers Own;
        bool Newer;
    };
    // The numbers are compared from left to right, and those after the first difference do not
    // matter. {1, 1, 0, 0} beats {1, 0, 9, 999} on the second number alone.
    const TRow rows[] = {
        {"equal", {1, 0, 0, 211}, {1, 0, 0, 211}, false},
        {"greater build", {1, 0, 0, 212}, {1, 0, 0, 211}, true},
        {"smaller build", {1, 0, 0, 210}, {1, 0, 0, 211}, false},
        {"greater release only", {1, 0, 1, 211}, {1, 0, 0, 211}, true},
        {"greater minor, smaller build", {1, 1, 0, 0}, {1, 0, 9, 999}, true},
        {"smaller major, huge build", {0, 0, 0, 2147483647}, {1, 0, 0, 1}, false},
        {"greater major, smaller rest", {2, 0, 0, 0}, {1, 9, 9, 9}, true},
        {"negative is smaller", {-1, 0, 0, 0}, {0, 0, 0, 0}, false},
        {"than a negative own", {0, 0, 0, 0}, {1, -1, 0, 0}, false},
        {"minor above a negative own", {1, 0, 0, 0}, {1, -1, 0, 0}, true},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(IsNewerVersion(row.Reply, row.Own), row.Newer) << row.Name;
}

// Five lines that fill exactly `size` bytes, the last one padded with "x".
std::string ReplyOfSize(std::size_t size) {
    std::string reply = "1\r\n0\r\n0\r\n212\r\nhttp://h/";
    reply.append(size - reply.size(), 'x');
    return reply;
}

TEST(JudgeUpdateReplyTest, VerdictAddressAndMessage) {
    const TVersionNumbers own{1, 0, 0, 211};
    const TUpdateTexts texts(DefaultText, FormatVersion(1, 0, 211), u"http://www.murmexchat.example/");
    const std::u16string newer = u"New version of Murmex Chat available:\r\n";
    const std::u16string latest =
        u"You are already using the latest version of Murmex Chat.\r\n1.0 (build 211)";
    const std::u16string corrupted =
        u"Error! Information corrupted.\r\nPlease check your Internet connection and retry.";
    const std::string url = "http://dl.example/murmex-212.deb";
    struct TRow {
        const char* Name;
        std::string Reply;
        TUpdateVerdict Verdict;
        std::string Url;
        std::u16string Message;
    };
    // Missing lines are judged before bad numbers: the 1100-digit build would be corrupted, but
    // only 1024 bytes are read, no fifth line is found and the reply is incomplete. A corrupted
    // reply still carries its fifth line as the address, even "</body>", whereas latest and
    // incomplete leave the address empty.
    const TRow rows[] = {
        {"newer build", "1\r\n0\r\n0\r\n212\r\n" + url, uvNewer, url, newer + u"1.0 (build 212)"},
        {"newer release reads as the own version", "1\r\n0\r\n1\r\n211\r\n" + url + "\r\n", uvNewer, url,
         newer + u"1.0 (build 211)"},
        {"equal", "1\r\n0\r\n0\r\n211\r\n" + url + "\r\n", uvLatest, "", latest},
        {"major 0 with a huge build", "0\r\n0\r\n0\r\n2147483647\r\n" + url, uvLatest, "", latest},
        {"four lines only", "1\r\n0\r\n0\r\n212\r\n", uvIncomplete, "", u""},
        {"first line 1.0", "1.0\r\n0\r\n0\r\n212\r\n" + url, uvCorrupted, url, corrupted},
        {"empty version line", "1\r\n\r\n0\r\n212\r\n" + url, uvCorrupted, url, corrupted},
        {"build past 32 bits", "1\r\n0\r\n0\r\n4294967296\r\n" + url, uvCorrupted, url, corrupted},
        {"LF-only lines", "1\n0\n0\n212\n" + url + "\n", uvNewer, url, newer + u"1.0 (build 212)"},
        {"lines after the fifth are ignored", "1\r\n0\r\n0\r\n212\r\n" + url + "\r\nabc\r\n", uvNewer, url,
         newer + u"1.0 (build 212)"},
        {"fifth line starts after byte 1024", "1\r\n0\r\n0\r\n" + std::string(1100, '2') + "\r\n" + url,
         uvIncomplete, "", u""},
        {"zero byte ends the data",
         "1\r\n0\r\n\0"s
         "0\r\n212\r\n" +
             url,
         uvIncomplete, "", u""},
        {"empty reply", "", uvIncomplete, "", u""},
        {"HTML page",
         "<html>\n<head><title>404 Not Found</title></head>\n<body>\n<h1>Not Found</h1>\n</body>\n",
         uvCorrupted, "</body>", corrupted},
        {"exactly 1024 bytes", ReplyOfSize(1024), uvNewer, ReplyOfSize(1024).substr(14),
         newer + u"1.0 (build 212)"},
        {"1025 bytes lose the last", ReplyOfSize(1025), uvNewer, ReplyOfSize(1024).substr(14),
         newer + u"1.0 (build 212)"},
    };
    for (const TRow& row : rows) {
        const TUpdateResult result = JudgeUpdateReply(row.Reply, own);
        EXPECT_EQ(result.Verdict, row.Verdict) << row.Name;
        EXPECT_EQ(result.DownloadUrl, row.Url) << row.Name;
        // An incomplete reply has no message of its own, so the text is empty.
        EXPECT_EQ(texts.Result(result), row.Message) << row.Name;
    }
}

TEST(UpdateTextsTest, ProgressAndConnectionMessages) {
    const std::u16string root = u"http://127.0.0.1:8080/";
    // A translation whose placeholder cannot be filled is shown as it stands.
    auto badPlaceholder = [](int number) {
        // Replaces just the two texts that take the address. A %d cannot hold a string, so the
        // address is left out and no error arises.
        return number == 128 || number == 130 ? u"Verbindung zu %d ..." : DefaultText(number);
    };
    struct TRow {
        const char* Name;
        TUpdateTexts::TTextLookup Text;
        std::u16string Connecting;
        std::u16string ConnectError;
    };
    // In the second row only the first line of the connection error is translated. The advice
    // below it is looked up as a text of its own and stays built in.
    const TRow rows[] = {
        {"built-in texts", DefaultText, u"Establishing connection to \"http://127.0.0.1:8080/\"...",
         u"Error! Can't establish connection to \"http://127.0.0.1:8080/\"\r\n"
         u"Please check your Internet connection and retry."},
        {"bad placeholder", badPlaceholder, u"Verbindung zu %d ...",
         u"Verbindung zu %d ...\r\nPlease check your Internet connection and retry."},
    };
    for (const TRow& row : rows) {
        const TUpdateTexts texts(row.Text, "1.0 (build 1)", root);
        // The version and progress texts do not use the replaced numbers, so both rows expect the
        // same. The two sentences are joined by a lone \r, unlike the \r\n in the error text.
        EXPECT_EQ(texts.Started(), u"The current version is 1.0 (build 1)\rUpdate procedure started...")
            << row.Name;
        EXPECT_EQ(texts.Connecting(), row.Connecting) << row.Name;
        EXPECT_EQ(texts.Getting(), u"Getting information about the latest version...") << row.Name;
        EXPECT_EQ(texts.ConnectError(), row.ConnectError) << row.Name;
    }
}

} // namespace
} // namespace murmex
