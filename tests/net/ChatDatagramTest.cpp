/*
 * Checks the byte layout of a chat datagram, both as it is built and as it is read back. Builders
 * and setters fill a fixed buffer, and its first WireSize() bytes are compared with stored
 * fixtures or probed at fixed offsets. Other cases push fields past their capacity, cut them
 * between characters of a code page, and give the readers short or lying input. Byte 1 holds the
 * nick's length, 34 the gender, 39 the font name's length, 105 and 106 the text's length with the
 * low byte first, and the text starts at 107.
 */
#include "net/ChatDatagram.h"

#include "platform/AnsiCodec.h"
#include "support/HexFixture.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

// The fixtures hold ASCII only, the same bytes in every code page.
const TAnsiCodec& Western() {
    return AnsiCodecOf(1252);
}

// The buffer keeps its full size whatever the message, so only the part that would be sent is
// copied; comparing all of Bytes with a fixture would fail on the unused tail.
std::vector<std::uint8_t> OnTheWire(const TChatDatagram& datagram) {
    return {datagram.Bytes.begin(), datagram.Bytes.begin() + static_cast<long>(datagram.WireSize())};
}

TEST(ChatDatagramGolden, ControlKinds) {
    EXPECT_EQ(OnTheWire(BuildControlDatagram(mkEnter, u"Bob", gnMale, Western())),
              test::LoadHexFixture("datagrams/enter_bob.hex"));
    EXPECT_EQ(OnTheWire(BuildControlDatagram(mkListQuery, u"", gnMale, Western())),
              test::LoadHexFixture("datagrams/list_query.hex"));

    TChatDatagram reply = BuildControlDatagram(mkListReply, u"Eve", gnFemale, Western());
    // A list reply says that its sender is hidden by carrying HiddenMarker in the recipient field,
    // which a control datagram otherwise leaves zero.
    reply.SetRecipient(HiddenMarker, Western());
    EXPECT_EQ(OnTheWire(reply), test::LoadHexFixture("datagrams/list_reply_hidden.hex"));
}

TEST(ChatDatagramGolden, EveryControlKindIsAHeaderOfZerosButKindNickGender) {
    for (auto kind :
         {mkNickQuery, mkNickUsed, mkEnter, mkLeave, mkHidden, mkVisible, mkListQuery, mkListReply}) {
        TChatDatagram datagram = BuildControlDatagram(kind, u"Zed", gnUndefined, Western());
        ASSERT_EQ(datagram.WireSize(), HeaderSize) << int(kind);
        // The loop runs to the end of the buffer and not just of the header, so leftovers in the
        // text area fail as well.
        for (std::size_t i = 0; i < MaxDatagramSize; ++i) {
            // Byte 0 is the kind, byte 1 the nick's length 3, bytes 2 to 4 the letters of "Zed"
            // and byte 34 the gender. These are only skipped here; the fixtures check their
            // values.
            bool filled = i == 0 || (i >= 1 && i <= 4) || i == 34;
            if (!filled) {
                EXPECT_EQ(datagram.Bytes[i], 0) << "kind " << int(kind) << " byte " << i;
            }
        }
    }
}

TChatDatagram MessageFromBob(TMessageKind kind, std::uint8_t gender, std::uint32_t color, const char* font,
                             bool bold, bool italic) {
    TChatDatagram datagram;
    datagram.SetKind(kind);
    datagram.SetNick("Bob", Western());
    datagram.SetGender(gender);
    datagram.SetColor(color);
    datagram.SetFontName(font, Western());
    datagram.SetBold(bold);
    datagram.SetItalic(italic);
    return datagram;
}

TEST(ChatDatagramGolden, MessageKinds) {
    TChatDatagram hi = MessageFromBob(mkConference, gnMale, 0x000000FF, "MS Sans Serif", true, false);
    PutText("hi", hi, Western());
    EXPECT_EQ(OnTheWire(hi), test::LoadHexFixture("datagrams/conference_hi.hex"));

    TChatDatagram note = MessageFromBob(mkPrivate, gnUndefined, 0x00008000, "Arial", false, true);
    note.SetRecipient("Alice", Western());
    PutText("0123456789", note, Western());
    EXPECT_EQ(OnTheWire(note), test::LoadHexFixture("datagrams/private_to_alice.hex"));
    EXPECT_EQ(GetText(note), "0123456789");
    EXPECT_EQ(note.Recipient(), "Alice");
    EXPECT_EQ(note.Color(), 0x00008000u);
    EXPECT_TRUE(note.Italic());
}

TEST(ChatDatagram, FieldsAreCutToTheirCapacity) {
    TChatDatagram datagram;
    datagram.SetNick(std::string(40, 'n'), Western());
    datagram.SetFontName(std::string(31, 'f'), Western());
    datagram.SetRecipient(std::string(33, 'r'), Western());
    // Forty letters are asked for and 32 kept, so the length byte has to hold the cut length and
    // not the requested one. The nick then fills bytes 2 to 33, right up to the gender at 34.
    EXPECT_EQ(datagram.Bytes[1], 32);
    EXPECT_EQ(datagram.Nick(), std::string(32, 'n'));
    EXPECT_EQ(datagram.Bytes[39], 30);
    EXPECT_EQ(datagram.FontName(), std::string(30, 'f'));
    EXPECT_EQ(datagram.Recipient(), std::string(32, 'r'));
    EXPECT_EQ(datagram.Bytes[34], 0) << "the nick must not spill into the gender byte";

    PutText(std::string(450, 'x'), datagram, Western());
    EXPECT_EQ(datagram.WireSize(), MaxDatagramSize);
    // 450 is 0x01C2, stored low byte first.
    EXPECT_EQ(datagram.Bytes[105], 0xC2);
    EXPECT_EQ(datagram.Bytes[106], 0x01);
    PutText(std::string(600, 'y'), datagram, Western());
    EXPECT_EQ(datagram.TextLength(), 450);
    EXPECT_EQ(GetText(datagram), std::string(450, 'y'));
    // The empty text follows a full one on the same datagram, so this shows that PutText clears
    // the old bytes and doesn't merely set the length to zero.
    PutText("", datagram, Western());
    EXPECT_EQ(datagram.WireSize(), HeaderSize);
    EXPECT_EQ(datagram.Bytes[107], 0) << "an old longer text must not linger";
}

TEST(ChatDatagram, FieldsAreCutBetweenCharactersOfTheCodePage) {
    const TAnsiCodec& japanese = AnsiCodecOf(932);
    // A character of two bytes that would end one byte past the field.
    const std::string nick = std::string(31, 'n') + japanese.Encode(u"\u65E5");
    // The nick is 31 + 2 = 33 bytes, one more than fits. A cut at 32 would leave the first half of
    // the last character, so the whole character goes and 31 bytes stay. The text below does the
    // same at its own limit: 449 + 2 = 451, cut to 449.
    TChatDatagram datagram;
    datagram.SetNick(nick, japanese);
    EXPECT_EQ(datagram.Nick(), std::string(31, 'n'));
    datagram.SetRecipient(nick, japanese);
    EXPECT_EQ(datagram.Recipient(), std::string(31, 'n'));
    datagram.SetNick(nick, Western()); // two characters of a single-byte page: the first stays
    EXPECT_EQ(datagram.Nick(), nick.substr(0, 32));
    PutText(std::string(449, 'x') + japanese.Encode(u"\u65E5"), datagram, japanese);
    EXPECT_EQ(GetText(datagram), std::string(449, 'x'));
}

TEST(ChatDatagram, HiddenMarkerMatchesExactly) {
    // Each row but the first is a near miss that a comparison by prefix or without regard to case
    // could accept.
    const struct {
        const char* name;
        std::string recipient;
        bool hidden;
    } rows[] = {
        {"marker", std::string(HiddenMarker), true},
        {"one letter's case", "@@@@@@@@@IAmhidden", false},
        {"empty", "", false},
        {"prefix", "@@@@@@@@@IAmHidde", false},
        {"longer", std::string(HiddenMarker) + "!", false},
    };
    for (const auto& row : rows) {
        TChatDatagram reply = BuildControlDatagram(mkListReply, u"Eve", gnFemale, Western());
        reply.SetRecipient(row.recipient, Western());
        EXPECT_EQ(reply.IsHiddenMarker(), row.hidden) << row.name;
    }
}

// What a receiver may meet: none of these may read past what arrived.
std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t fill,
                                 std::initializer_list<std::pair<int, int>> set) {
    std::vector<std::uint8_t> bytes(size, fill);
    // The listed offsets are written after the fill, so they override it. They are not checked
    // against size, so a row must keep them inside its own bytes.
    for (auto [offset, value] : set)
        bytes[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
    return bytes;
}

TEST(ChatDatagram, MalformedDatagramsStayInsideWhatArrived) {
    // Each row claims more than it holds or ends before a field. With nick length 255 in a
    // 107-byte datagram, the nick runs from byte 2 to the end, 105 bytes: reading stops at what
    // arrived, not at the field's 32.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t nickSize;
        std::string text;
    } rows[] = {
        {"empty", {}, 0, ""},
        {"kind only", {0x00}, 0, ""},
        {"cut inside the nick", {0x00, 0x05, 'A', 'b'}, 2, ""},
        {"nick length above capacity", Filled(HeaderSize, 'z', {{0, 0}, {1, 255}, {105, 0}, {106, 0}}), 105,
         ""},
        {"text length above 450", Filled(MaxDatagramSize, 't', {{0, 0}, {1, 0}, {105, 0xFF}, {106, 0xFF}}), 0,
         std::string(450, 't')},
        {"text length above what arrived",
         Filled(HeaderSize + 3, 0, {{105, 100}, {107, 'a'}, {108, 'b'}, {109, 'c'}}), 0, "abc"},
        {"header cut before the length", Filled(100, 0, {{105 - 100 + 90, 7}}), 0, ""},
    };
    for (const auto& row : rows) {
        TChatDatagram datagram;
        std::copy(row.bytes.begin(), row.bytes.end(), datagram.Bytes.begin());
        // Received is what bounds the readers here. The buffer itself is always full size, so
        // without this the short rows would not count as short.
        datagram.Received = row.bytes.size();
        EXPECT_EQ(GetText(datagram), row.text) << row.name;
        EXPECT_EQ(datagram.Nick().size(), row.nickSize) << row.name;
        EXPECT_FALSE(datagram.IsHiddenMarker()) << row.name;
    }
}

} // namespace
} // namespace murmex
