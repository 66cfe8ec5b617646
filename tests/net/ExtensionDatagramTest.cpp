/*
 * Checks the wire format of extension datagrams and the joining of messages sent in parts. The
 * golden tests build a datagram, compare it byte for byte with a stored hex fixture, then parse
 * the fixture and decode its body, so both directions are pinned to the same bytes. Table tests
 * feed hand-made bodies and damaged datagrams to the decoders and the parser and expect one exact
 * result for each. The last tests split content into parts, pass them through TExtensionJoiner
 * with the time given as an argument, and check duplicates, conflicting parts, expiry and the
 * memory bounds.
 */
#include "net/ExtensionDatagram.h"

#include "net/ChatDatagram.h"
#include "net/ExtensionJoiner.h"
#include "platform/Utf8.h"
#include "support/HexFixture.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

TExtensionParse Parse(const std::vector<std::uint8_t>& bytes, TExtensionDatagram& out) {
    return ParseExtensionDatagram(bytes.data(), bytes.size(), out);
}

// Loads a fixture as if it had just arrived: the bytes go to the front of the fixed Bytes buffer
// and Received holds their count. The copy has no bound of its own, so a fixture must not be
// longer than that buffer.
TChatDatagram OrdinaryFromFixture(const std::string& path) {
    const auto bytes = test::LoadHexFixture(path);
    TChatDatagram datagram;
    std::copy(bytes.begin(), bytes.end(), datagram.Bytes.begin());
    datagram.Received = bytes.size();
    return datagram;
}

TEST(ExtensionDatagramGolden, Hello) {
    TExtensionDatagram hello;
    hello.Kind = ekHello;
    hello.Nick = "Bob";
    hello.MessageId = 0x01020304;
    hello.Body = EncodeExtensionHello({1, "Murmex Chat for Linux", std::nullopt});
    const auto wire = test::LoadHexFixture("extension/hello_bob.hex");
    // The builder is held to the stored bytes, and the parser below reads those same stored bytes
    // rather than the builder's output. A mistake made alike in both would otherwise cancel itself
    // out.
    EXPECT_EQ(BuildExtensionDatagram(hello), wire);

    TExtensionDatagram parsed;
    ASSERT_EQ(Parse(wire, parsed), TExtensionParse::Ok);
    EXPECT_EQ(parsed.Kind, ekHello);
    EXPECT_EQ(parsed.Nick, "Bob");
    EXPECT_EQ(parsed.MessageId, 0x01020304u);
    auto decoded = DecodeExtensionHello(parsed.Body);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Level, 1);
    EXPECT_EQ(decoded->Program, "Murmex Chat for Linux");
}

TEST(ExtensionDatagramGolden, TextNamesTheOrdinaryDatagramByItsBytes) {
    const TChatDatagram ordinary = OrdinaryFromFixture("datagrams/conference_hi.hex");
    // The hash is pinned as a number because it travels inside the text body: sender and receiver
    // must work it out alike from the ordinary datagram. A changed algorithm fails here before it
    // shows up as a fixture mismatch.
    EXPECT_EQ(OrdinaryDatagramHash(ordinary), 0x7753217462519a65ULL);

    TExtensionDatagram text;
    text.Kind = ekText;
    text.Nick = "Bob";
    text.MessageId = 7;
    // The text mixes UTF-8 lengths: six Cyrillic letters of two bytes, a space and an emoji of
    // four, 17 bytes in all. The emoji also lies outside the 16-bit range, so it needs a surrogate
    // pair in UTF-16.
    text.Body = EncodeExtensionText({mkConference, OrdinaryDatagramHash(ordinary), 0xFF, "", "Привет 😀"});
    const auto wire = test::LoadHexFixture("extension/text_hi_cyrillic.hex");
    EXPECT_EQ(BuildExtensionDatagram(text), wire);

    TExtensionDatagram parsed;
    ASSERT_EQ(Parse(wire, parsed), TExtensionParse::Ok);
    auto decoded = DecodeExtensionText(parsed.Body);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->OrdinaryKind, mkConference);
    EXPECT_EQ(decoded->OrdinaryHash, OrdinaryDatagramHash(ordinary));
    EXPECT_EQ(decoded->Color, 0xFFu);
    EXPECT_EQ(decoded->Text, "Привет 😀");
}

TEST(ExtensionDatagramGolden, BeaconCarriesGenderHiddenAndListSize) {
    TExtensionDatagram beacon;
    beacon.Kind = ekBeacon;
    beacon.Nick = "Bob";
    beacon.MessageId = 9;
    // 300 does not fit in one byte. It is 0x012C and travels low byte first as 2C 01, so a lost or
    // swapped byte of the count shows up.
    beacon.Body = EncodeExtensionBeacon({1, 1, true, 300, std::nullopt});
    const auto wire = test::LoadHexFixture("extension/beacon_bob.hex");
    EXPECT_EQ(BuildExtensionDatagram(beacon), wire);

    TExtensionDatagram parsed;
    ASSERT_EQ(Parse(wire, parsed), TExtensionParse::Ok);
    const auto decoded = DecodeExtensionBeacon(parsed.Body);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Level, 1);
    EXPECT_EQ(decoded->Gender, 1);
    EXPECT_TRUE(decoded->Hidden);
    EXPECT_EQ(decoded->Contacts, 300);
}

// Gives 32 different bytes, 0x20 up to 0x3F, so that a swapped, shifted or dropped byte makes the
// comparison fail. Each call returns the same key, which lets tests call it again for the expected
// value.
TExtensionKey SampleKey() {
    TExtensionKey key{};
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(0x20 + i);
    return key;
}

// The key rides where a peer without keys reads nothing new: after the name in a hello, as text that keeps
// the whole name valid UTF-8 within its 256 bytes, and after the beacon's five bytes.
TEST(ExtensionDatagramGolden, HelloAndBeaconCarryTheKeyWhereAPeerWithoutKeysSkipsIt) {
    TExtensionDatagram hello;
    hello.Kind = ekHello;
    hello.Nick = "Bob";
    hello.MessageId = 0x01020304;
    hello.Body = EncodeExtensionHello({1, "Murmex Chat for Linux", SampleKey()});
    const auto helloWire = test::LoadHexFixture("extension/hello_bob_key.hex");
    EXPECT_EQ(BuildExtensionDatagram(hello), helloWire);
    // Decoding the body just built is enough here, since the comparison above has already tied it
    // to the fixture.
    const auto decodedHello = DecodeExtensionHello(hello.Body);
    ASSERT_TRUE(decodedHello);
    EXPECT_EQ(decodedHello->Level, 1);
    EXPECT_EQ(decodedHello->Program, "Murmex Chat for Linux");
    EXPECT_EQ(decodedHello->Key, SampleKey());
    // What a peer without keys demands of a hello, which it reads as the level and the rest as the name.
    EXPECT_LE(hello.Body.size(), 256u);
    // The body is one level byte, 21 bytes of name, a NUL and 64 hex digits, 87 bytes together.
    // Everything after the level byte is ASCII, so the strict conversion below accepts it although
    // a key is in it.
    EXPECT_EQ(hello.Body[0], 1);
    EXPECT_TRUE(Utf8ToUtf16Strict(hello.Body.substr(1)).has_value());

    TExtensionDatagram beacon;
    beacon.Kind = ekBeacon;
    beacon.Nick = "Bob";
    beacon.MessageId = 9;
    beacon.Body = EncodeExtensionBeacon({1, 1, true, 300, SampleKey()});
    EXPECT_EQ(BuildExtensionDatagram(beacon), test::LoadHexFixture("extension/beacon_bob_key.hex"));
    // The key may only be appended. The first five bytes must equal a beacon encoded without a
    // key, or a peer that reads just those would get other values.
    EXPECT_EQ(beacon.Body.substr(0, kExtensionBeaconBytes),
              EncodeExtensionBeacon({1, 1, true, 300, std::nullopt}));
    const auto decodedBeacon = DecodeExtensionBeacon(beacon.Body);
    ASSERT_TRUE(decodedBeacon);
    EXPECT_EQ(decodedBeacon->Contacts, 300);
    EXPECT_EQ(decodedBeacon->Key, SampleKey());
}

// Pins how a hello body is taken apart: the level byte, the name up to the first NUL, then a key
// if 64 lower-case hex digits follow. A bad key costs only the key, and the name is still
// returned; text that is not UTF-8 or a body over 256 bytes costs the whole hello.
TEST(ExtensionDatagram, HelloKeyRows) {
    const std::string hex(64, 'a');
    struct TRow {
        const char* Name;
        std::string Content;
        bool Valid;
        bool HasKey;
        std::string Program;
    };
    // Rows with a NUL inside give the literal's length, since std::string would otherwise stop at
    // that NUL. The 8 in the second row counts the level byte, the six letters of the name and the
    // NUL.
    const TRow rows[] = {
        {"no key", "\x01Murmex", true, false, "Murmex"},
        {"a key", std::string("\x01Murmex\0", 8) + hex, true, true, "Murmex"},
        {"a later field after the key", std::string("\x01M\0", 3) + hex + "z", true, true, "M"},
        {"one digit short", std::string("\x01M\0", 3) + hex.substr(1), true, false, "M"},
        {"not a digit", std::string("\x01M\0", 3) + "g" + hex.substr(1), true, false, "M"},
        {"upper-case digits are another's", std::string("\x01M\0", 3) + std::string(64, 'A'), true, false,
         "M"},
        {"raw bytes are not UTF-8", std::string("\x01M\0\xff", 4), false, false, ""},
        {"too long", "\x01" + std::string(256, 'x'), false, false, ""},
    };
    for (const TRow& row : rows) {
        const auto decoded = DecodeExtensionHello(row.Content);
        ASSERT_EQ(decoded.has_value(), row.Valid) << row.Name;
        // A refused body has no fields to compare, so HasKey and Program in such rows are only
        // fillers.
        if (!decoded)
            continue;
        EXPECT_EQ(decoded->Key.has_value(), row.HasKey) << row.Name;
        EXPECT_EQ(decoded->Program, row.Program) << row.Name;
    }
    // A name too long for the key beside it is cut, never the key.
    const std::string longName = EncodeExtensionHello({1, std::string(300, 'n'), SampleKey()});
    // The level byte, the NUL and the 64 digits take 66 of the 256 bytes, which leaves 190 of the
    // 300 letters.
    EXPECT_EQ(longName.size(), 256u);
    EXPECT_EQ(DecodeExtensionHello(longName)->Key, SampleKey());
}

TEST(ExtensionDatagram, BeaconContentRows) {
    struct TRow {
        const char* Name;
        std::string Content;
        bool Valid;
        std::uint16_t Contacts;
    };
    // The bytes are level, gender, flags and the contact count, low byte first: 1e 00 is 30 and 01
    // 01 is 257. Bytes after the fifth are ignored unless they make up a whole key, so 31 of them
    // leave the beacon valid and without one.
    const TRow rows[] = {
        {"whole", std::string("\x01\x00\x00\x1e\x00", 5), true, 30},
        {"a later level's field after", std::string("\x02\x02\x00\x01\x01\xff", 6), true, 257},
        {"a key cut short is no key", std::string("\x01\x00\x00\x1e\x00", 5) + std::string(31, 'k'), true,
         30},
        {"one byte short", std::string("\x01\x00\x00\x1e", 4), false, 0},
        {"empty", std::string(), false, 0},
        {"level 0", std::string("\x00\x00\x00\x1e\x00", 5), false, 0},
    };
    for (const TRow& row : rows) {
        const auto decoded = DecodeExtensionBeacon(row.Content);
        EXPECT_EQ(decoded.has_value(), row.Valid) << row.Name;
        // EXPECT_EQ lets the test go on after a mismatch, so the optional is checked again before
        // it is read.
        if (decoded && row.Valid) {
            EXPECT_EQ(decoded->Contacts, row.Contacts) << row.Name;
            EXPECT_FALSE(decoded->Key) << row.Name;
        }
    }
    // Other flag bits are a later level's: not hidden.
    EXPECT_FALSE(DecodeExtensionBeacon(std::string("\x01\x00\xfe\x00\x00", 5))->Hidden);
}

TEST(ExtensionDatagram, HashSeesOnlyTheWireBytes) {
    TChatDatagram a = OrdinaryFromFixture("datagrams/conference_hi.hex");
    TChatDatagram b = a;
    b.Bytes[MaxDatagramSize - 1] = 0x55; // past the text: never sent
    EXPECT_EQ(OrdinaryDatagramHash(a), OrdinaryDatagramHash(b));
    // HeaderSize is the offset of the first byte after the header. Flipping its lowest bit always
    // gives a different byte, whatever letter the fixture has there.
    b.Bytes[HeaderSize] ^= 1; // a letter of the text
    EXPECT_NE(OrdinaryDatagramHash(a), OrdinaryDatagramHash(b));
}

// The sound datagram that the damaged ones are made from, 22 bytes long. It is part 1 of 3, so its
// part number and count can each be put out of range by changing one byte. The offsets used with
// With() and Cut() depend on the three-letter nick and the four-letter body.
std::vector<std::uint8_t> Valid() {
    TExtensionDatagram datagram;
    datagram.Nick = "Bob";
    datagram.MessageId = 9;
    datagram.Part = 1;
    datagram.Parts = 3;
    datagram.Body = "body";
    return BuildExtensionDatagram(datagram);
}

// Replaces one byte and leaves the length alone. The index is not checked, so it must stay below
// 22.
std::vector<std::uint8_t> With(std::size_t at, std::uint8_t value) {
    auto bytes = Valid();
    bytes[at] = value;
    return bytes;
}

// Keeps the first bytes only. A size above 22 would pad with zeros instead of cutting.
std::vector<std::uint8_t> Cut(std::size_t size) {
    auto bytes = Valid();
    bytes.resize(size);
    return bytes;
}

TEST(ExtensionDatagram, EveryBadInputHasItsOwnResult) {
    // Offsets in Valid(): 0-3 magic, 4 version, 5 sub-kind, 6 nick length, 7-9 "Bob", 10-13 id, 14 part,
    // 15 count, 16-17 body length, 18-21 body.
    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        TExtensionParse Expected;
    };
    auto trailing = Valid();
    trailing.push_back(0);
    auto badUtf8 = With(8, 0xC0);
    // Each damaged row also pins which check speaks first. A nick length of 0 moves the later
    // fields three bytes forward, yet the answer has to be BadNick and not a complaint about those
    // misread fields. A body length of 5 asks for one byte more than the four present, and part 3
    // of 3 fails because parts count from 0.
    const TCase cases[] = {
        {"valid", Valid(), TExtensionParse::Ok},
        {"empty", {}, TExtensionParse::Truncated},
        {"three bytes of magic", Cut(3), TExtensionParse::Truncated},
        {"magic without version", Cut(4), TExtensionParse::Truncated},
        {"an ordinary datagram", std::vector<std::uint8_t>(107, 0), TExtensionParse::BadMagic},
        {"forged magic", With(0, 'm'), TExtensionParse::BadMagic},
        {"version 0", With(4, 0), TExtensionParse::NewerVersion},
        {"version 2", With(4, 2), TExtensionParse::NewerVersion},
        {"cut in the fixed fields", Cut(12), TExtensionParse::Truncated},
        {"nick longer than what came", With(6, 200), TExtensionParse::Truncated},
        {"empty nick", With(6, 0), TExtensionParse::BadNick},
        {"nick not UTF-8", badUtf8, TExtensionParse::BadNick},
        {"part count 0", With(15, 0), TExtensionParse::BadParts},
        {"part count 17", With(15, 17), TExtensionParse::BadParts},
        {"part number = count", With(14, 3), TExtensionParse::BadParts},
        {"body longer than what came", With(16, 5), TExtensionParse::Truncated},
        {"body length 0xFFFF", With(17, 0xFF), TExtensionParse::Truncated},
        {"body cut", Cut(20), TExtensionParse::Truncated},
        {"a byte past the body", trailing, TExtensionParse::TrailingBytes},
        {"oversized", std::vector<std::uint8_t>(kExtensionMaxDatagram + 1, 'M'), TExtensionParse::Oversized},
    };
    for (const auto& c : cases) {
        TExtensionDatagram out;
        // The marker proves that a failed parse writes nothing to the caller's nick. The parser
        // must therefore finish its checks before it fills the output.
        out.Nick = "untouched";
        EXPECT_EQ(Parse(c.Bytes, out), c.Expected)
            << c.Name << ": " << ExtensionParseName(Parse(c.Bytes, out));
        if (c.Expected != TExtensionParse::Ok) {
            EXPECT_EQ(out.Nick, "untouched") << c.Name;
        }
    }
}

// An unknown sub-kind is not a parse error, and its number reaches the caller unchanged. A parser
// that refused it would make no difference between a newer peer's message and a damaged datagram.
TEST(ExtensionDatagram, UnknownSubKindsParseForTheCallerToIgnore) {
    auto bytes = With(5, 200);
    TExtensionDatagram out;
    ASSERT_EQ(Parse(bytes, out), TExtensionParse::Ok);
    EXPECT_EQ(out.Kind, 200);
}

// An empty vector is the builder's way to refuse. The nick and the body are put right again before
// the next step, so each refusal has a single cause: a nick one byte too long, a body that leaves
// no room for the header, and a part number not below the count.
TEST(ExtensionDatagram, BuilderRefusesWhatTheParserWould) {
    TExtensionDatagram d;
    d.Nick = std::string(kExtensionMaxNick + 1, 'n');
    EXPECT_TRUE(BuildExtensionDatagram(d).empty());
    d.Nick = "n";
    d.Body = std::string(kExtensionMaxDatagram, 'b');
    EXPECT_TRUE(BuildExtensionDatagram(d).empty());
    d.Body.clear();
    d.Part = 1;
    EXPECT_TRUE(BuildExtensionDatagram(d).empty());
}

TEST(ExtensionDatagram, SplitPartsStayWithinTheBoundAndJoinAgain) {
    // The longest nick leaves the least room for the body in each part, which makes it the hardest
    // case for the size bound.
    const std::string nick(kExtensionMaxNick, 'n');
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{1089}, std::size_t{1090},
                             std::size_t{5000}, kExtensionMaxContent}) {
        // The fill steps by 7, which shares no factor with 256, so all 256 byte values come up
        // before the pattern repeats. Zero bytes and bytes above 127 are among them, so the
        // content must be carried as raw bytes and not as text.
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>(i * 7);
        auto parts = SplitExtensionContent(ekText, nick, 42, content);
        // Content of size 0 must still give a part, since an empty list is how the splitter
        // refuses content over the limit.
        ASSERT_FALSE(parts.empty()) << size;
        TExtensionJoiner joiner;
        std::optional<TExtensionJoiner::TJoined> joined;
        // Backwards: the order of arrival does not matter.
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
            const auto wire = BuildExtensionDatagram(*it);
            ASSERT_FALSE(wire.empty());
            ASSERT_LE(wire.size(), kExtensionMaxDatagram);
            TExtensionDatagram parsed;
            ASSERT_EQ(Parse(wire, parsed), TExtensionParse::Ok);
            // Looked at before each Add, so a result that came from any part but the last one
            // fails here.
            EXPECT_FALSE(joined) << "complete before its last part";
            joined = joiner.Add(parsed, 0);
        }
        ASSERT_TRUE(joined) << size;
        EXPECT_EQ(joined->Content, content);
        // Once a message is handed over, the joiner must let go of its bytes, or finished messages
        // would use up the bound on held memory.
        EXPECT_EQ(joiner.HeldBytes(), 0u);
    }
    EXPECT_TRUE(SplitExtensionContent(ekText, nick, 1, std::string(kExtensionMaxContent + 1, 'x')).empty());
}

TExtensionDatagram Part(std::uint32_t id, std::uint8_t part, std::uint8_t parts, std::string body,
                        std::string nick = "Bob") {
    TExtensionDatagram d;
    d.Nick = std::move(nick);
    d.MessageId = id;
    d.Part = part;
    d.Parts = parts;
    d.Body = std::move(body);
    return d;
}

// The joiner knows a message by its sender's nick and its id together, and Add returns a value
// only for the part that completes it. A finished message has to be remembered for a while, or a
// late repeat would be shown a second time.
TEST(ExtensionJoiner, RepeatsAreDroppedWholeAndPartly) {
    TExtensionJoiner joiner;
    EXPECT_TRUE(joiner.Add(Part(1, 0, 1, "a"), 0));
    EXPECT_FALSE(joiner.Add(Part(1, 0, 1, "a"), 1)) << "a message sent twice";
    EXPECT_TRUE(joiner.Add(Part(1, 0, 1, "a", "Eve"), 1)) << "ids are per sender";
    EXPECT_FALSE(joiner.Add(Part(2, 0, 2, "x"), 2));
    EXPECT_FALSE(joiner.Add(Part(2, 0, 2, "x"), 2)) << "a part twice";
    auto joined = joiner.Add(Part(2, 1, 2, "y"), 3);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->Content, "xy");
    EXPECT_FALSE(joiner.Add(Part(2, 1, 2, "y"), 4)) << "a part after the message was whole";
}

TEST(ExtensionJoiner, PartsThatDisagreeDropTheirMessage) {
    TExtensionJoiner joiner;
    EXPECT_FALSE(joiner.Add(Part(5, 0, 3, "a"), 0));
    EXPECT_FALSE(joiner.Add(Part(5, 1, 2, "b"), 0)); // a forged count
    // The part already held is thrown away as well, because nothing tells which of the two counts
    // was the true one.
    EXPECT_EQ(joiner.HeldMessages(), 0u);
    EXPECT_FALSE(joiner.Add(Part(5, 2, 3, "c"), 0));
    EXPECT_FALSE(joiner.Add(Part(5, 1, 3, "b"), 0)) << "the message is done with";
}

// Each of the 1000 messages brings part 0 of 16 and is never completed, so without limits all of
// them would pile up. Both the number of messages and the number of bytes must hold, since many
// small parts or a few large ones could each break just one of them.
TEST(ExtensionJoiner, WhatIsHeldStaysBounded) {
    TExtensionJoiner joiner;
    for (std::uint32_t id = 0; id < 1000; ++id)
        joiner.Add(Part(id, 0, 16, std::string(kExtensionMaxBody, 'z')), 0);
    EXPECT_LE(joiner.HeldMessages(), TExtensionJoiner::kMaxHeldMessages);
    EXPECT_LE(joiner.HeldBytes(), TExtensionJoiner::kMaxHeldBytes);
    // An incomplete message waits no longer than its hold time.
    EXPECT_FALSE(joiner.Add(Part(5000, 0, 2, "a"), 0));
    // The first half has expired by now, so the second cannot complete the message and starts a
    // new wait of its own. The count of 1 below also shows that everything left from the loop has
    // gone.
    EXPECT_FALSE(joiner.Add(Part(5000, 1, 2, "b"), TExtensionJoiner::kHoldMs + 10'000));
    EXPECT_EQ(joiner.HeldMessages(), 1u) << "only the late part waits";
}

} // namespace
} // namespace murmex
