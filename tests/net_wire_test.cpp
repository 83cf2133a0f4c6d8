/*
 * Tests the little-endian wire format: ByteWriter and ByteReader primitives, each message's exact
 * encoded layout, decoding back to equal fields, refusal of every truncated datagram except at
 * trailing optional fields, and per-message count and size limits. A datagram's first byte is its
 * MsgType, and decodeAny picks the message type from it. ByteReader keeps a failure flag, so one
 * short read fails the whole decode. The last tests cover the text helpers sanitizeName,
 * sanitizeNotice and parseAddress.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/bytes.h"
#include "net/messages.h"
#include "net/names.h"

namespace zor {
namespace {

using Bytes = std::vector<u8>;

// Wraps the bytes in a reader at offset 0 and runs the message's decode overload; the type byte is
// included, so decode reads it itself.
template <class M>
bool decodeBytes(const Bytes& bytes, M& m) {
  ByteReader r{bytes.data(), bytes.size()};
  return decode(r, m);
}

// Decodes a datagram by its type byte, the way both programs dispatch.
bool decodeAny(const Bytes& bytes) {
  // An empty datagram has no type byte, and unknown type bytes also give false.
  if (bytes.empty()) return false;
  switch (static_cast<MsgType>(bytes[0])) {
    case MsgType::Hello: { HelloMsg m; return decodeBytes(bytes, m); }
    case MsgType::Input: { InputMsg m; return decodeBytes(bytes, m); }
    case MsgType::Action: { ActionMsg m; return decodeBytes(bytes, m); }
    case MsgType::Welcome: { WelcomeMsg m; return decodeBytes(bytes, m); }
    case MsgType::Reject: { RejectMsg m; return decodeBytes(bytes, m); }
    case MsgType::LevelStart: { LevelStartMsg m; return decodeBytes(bytes, m); }
    case MsgType::PropDestroyed: { PropDestroyedMsg m; return decodeBytes(bytes, m); }
    case MsgType::Roster: { RosterMsg m; return decodeBytes(bytes, m); }
    case MsgType::Notice: { NoticeMsg m; return decodeBytes(bytes, m); }
    default: return false;
  }
}

// Sample values use distinct bytes such as 0x01020304, so each field's byte order and offset show
// up in the exact layouts below.
HelloMsg sampleHello() { return {20, "Ann", 2, "tk", "0.4.0"}; }

// One record with edge values: moveX -1 encodes as 0xFF, and weaponSlot 255 fills its byte.
InputMsg sampleInput() {
  PlayerInput in;
  in.seq = 0x01020304;
  in.moveX = -1;
  in.moveY = 127;
  in.aim = 0xABCD;
  in.buttons = 5;
  in.weaponSlot = 255;
  in.aimDistance = 9;
  in.target = 0x0102;
  return {{in}};
}

ActionMsg sampleAction() { return {ActionKind::LearnSkill, 3, 0x8001}; }
WelcomeMsg sampleWelcome() { return {0x1234, 60, 2, true}; }
RejectMsg sampleReject() { return {"no", RejectKind::VersionMismatch, "0.5.0"}; }
LevelStartMsg sampleLevelStart() { return {0x11223344, 3, 0xAABBCCDD, 3, 0x0102030405060708, 2, {5, 0x0100}}; }
PropDestroyedMsg samplePropDestroyed() { return {7, 0x0203}; }
RosterMsg sampleRoster() { return {{{0x0102, "Al", 3, 0x01020304, 5, 6, 0x0107, 1}}}; }
NoticeMsg sampleNotice() { return {"Stop soon", 30}; }

std::vector<Bytes> sampleDatagrams() {
  return {encode(sampleHello()),      encode(sampleInput()),         encode(sampleAction()),
          encode(sampleWelcome()),    encode(sampleReject()),        encode(sampleLevelStart()),
          encode(samplePropDestroyed()), encode(sampleRoster()),     encode(sampleNotice())};
}

// Each value is written least significant byte first, so u16 0x0102 becomes 02 01.
TEST(ByteReader, ReadsLittleEndianAndStaysBadAfterShortfall) {
  ByteWriter w;
  w.u16(0x0102);
  w.u32(0x03040506);
  w.u64(0x0708090A0B0C0D0Eull);
  EXPECT_EQ(w.bytes, (Bytes{0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x09, 0x08, 0x07}));

  ByteReader r{w.bytes.data(), w.bytes.size(), 0};
  EXPECT_EQ(r.u16(), 0x0102);
  EXPECT_EQ(r.u32(), 0x03040506u);
  EXPECT_EQ(r.u64(), 0x0708090A0B0C0D0Eull);
  EXPECT_TRUE(r.ok);

  const Bytes three{1, 2, 3};
  ByteReader s{three.data(), three.size(), 0};
  EXPECT_EQ(s.u16(), 0x0201);
  // The second u16 needs two bytes but only one is left, so it returns 0, clears ok and leaves pos
  // at 2.
  EXPECT_EQ(s.u16(), 0);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.pos, 2u);
  EXPECT_EQ(s.u8(), 0);  // one byte is there, but the reader stays bad
  EXPECT_EQ(s.pos, 2u);
}

TEST(ByteReader, EmptyDatagramReadsNothing) {
  // A reader over no bytes: str() has no length byte to read, so it returns empty and ok becomes
  // false.
  ByteReader r{nullptr, 0};
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_EQ(r.str(), "");
  EXPECT_FALSE(r.ok);
  // Bare type bytes for Hello, Reject and Roster: even messages with optional trailing fields need
  // their leading fields.
  for (const Bytes& type : {Bytes{1}, Bytes{17}, Bytes{20}}) EXPECT_FALSE(decodeAny(type));
}

// The length prefix is one byte, so 300 characters are cut to 255, giving 256 bytes that the
// reader consumes exactly.
TEST(ByteWriter, StringIsCutAt255Bytes) {
  const std::string longText(300, 'x');
  ByteWriter w;
  w.str(longText);
  ASSERT_EQ(w.bytes.size(), 256u);
  EXPECT_EQ(w.bytes[0], 255);

  ByteReader r{w.bytes.data(), w.bytes.size(), 0};
  EXPECT_EQ(r.str(), longText.substr(0, 255));
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.atEnd());
}

TEST(ByteReader, StringShortOfItsLengthIsEmptyAndBad) {
  // Length 3 with only two bytes after it: the reader returns empty rather than the partial "ab".
  const Bytes bytes{3, 'a', 'b'};
  ByteReader r{bytes.data(), bytes.size(), 0};
  EXPECT_EQ(r.str(), "");
  EXPECT_FALSE(r.ok);
}

// Every message's exact datagram, so each field sits at its table offset.
TEST(Messages, EncodeToTheirExactLayouts) {
  // Hello: type 1, protocol u16, name with a one-byte length, playerClass, ticket with a two-byte
  // length, version with a one-byte length.
  EXPECT_EQ(encode(sampleHello()),
            (Bytes{1, 20, 0, 3, 'A', 'n', 'n', 2, 2, 0, 't', 'k', 5, '0', '.', '4', '.', '0'}));
  // Input: type 2, record count, then per record seq u32, moveX, moveY, aim u16, buttons,
  // weaponSlot, aimDistance and target u16, 13 bytes each.
  EXPECT_EQ(encode(sampleInput()), (Bytes{2, 1, 4, 3, 2, 1, 0xFF, 0x7F, 0xCD, 0xAB, 5, 0xFF, 9, 2, 1}));
  EXPECT_EQ(encode(sampleAction()), (Bytes{3, 7, 3, 0x01, 0x80}));
  EXPECT_EQ(encode(sampleWelcome()), (Bytes{16, 0x34, 0x12, 60, 2, 1}));
  EXPECT_EQ(encode(sampleReject()), (Bytes{17, 2, 'n', 'o', 1, 5, '0', '.', '5', '.', '0'}));
  // LevelStart puts the prop count at offsets 21 and 22, followed by two bytes per prop; the
  // LevelStart test below relies on these offsets.
  EXPECT_EQ(encode(sampleLevelStart()),
            (Bytes{18, 0x44, 0x33, 0x22, 0x11, 3, 0, 0xDD, 0xCC, 0xBB, 0xAA, 3, 8, 7, 6, 5, 4, 3, 2, 1, 2, 2, 0,
                   5, 0, 0, 1}));
  EXPECT_EQ(encode(samplePropDestroyed()), (Bytes{19, 7, 0, 0, 0, 3, 2}));
  // Roster: count, then per entry id u16, name, colour, score u32, kills, deaths and ping as u16,
  // and class, which makes 15 bytes when the name is empty.
  EXPECT_EQ(encode(sampleRoster()), (Bytes{20, 1, 2, 1, 2, 'A', 'l', 3, 4, 3, 2, 1, 5, 0, 6, 0, 7, 1, 1}));
  EXPECT_EQ(encode(sampleNotice()), (Bytes{22, 9, 'S', 't', 'o', 'p', ' ', 's', 'o', 'o', 'n', 30, 0}));
}

TEST(Messages, DecodeWhatTheyEncode) {
  HelloMsg hello;
  ASSERT_TRUE(decodeBytes(encode(sampleHello()), hello));
  EXPECT_EQ(hello.protocol, 20);
  EXPECT_EQ(hello.name, "Ann");
  EXPECT_EQ(hello.playerClass, 2);
  EXPECT_EQ(hello.ticket, "tk");
  EXPECT_EQ(hello.version, "0.4.0");

  InputMsg input;
  ASSERT_TRUE(decodeBytes(encode(sampleInput()), input));
  ASSERT_EQ(input.inputs.size(), 1u);
  const PlayerInput& in = input.inputs[0];
  EXPECT_EQ(in.seq, 0x01020304u);
  EXPECT_EQ(in.moveX, -1);
  EXPECT_EQ(in.moveY, 127);
  EXPECT_EQ(in.aim, 0xABCD);
  EXPECT_EQ(in.buttons, 5);
  EXPECT_EQ(in.weaponSlot, 255);
  EXPECT_EQ(in.aimDistance, 9);
  EXPECT_EQ(in.target, 0x0102);

  ActionMsg action;
  ASSERT_TRUE(decodeBytes(encode(sampleAction()), action));
  EXPECT_EQ(action.kind, ActionKind::LearnSkill);
  EXPECT_EQ(action.arg, 3);
  EXPECT_EQ(action.item, 0x8001);

  WelcomeMsg welcome;
  ASSERT_TRUE(decodeBytes(encode(sampleWelcome()), welcome));
  EXPECT_EQ(welcome.playerId, 0x1234);
  EXPECT_EQ(welcome.tickRate, 60);
  EXPECT_EQ(welcome.snapshotEvery, 2);
  EXPECT_TRUE(welcome.online);

  RejectMsg reject;
  ASSERT_TRUE(decodeBytes(encode(sampleReject()), reject));
  EXPECT_EQ(reject.reason, "no");
  EXPECT_EQ(reject.kind, RejectKind::VersionMismatch);
  EXPECT_EQ(reject.version, "0.5.0");

  LevelStartMsg start;
  ASSERT_TRUE(decodeBytes(encode(sampleLevelStart()), start));
  EXPECT_EQ(start.levelSerial, 0x11223344u);
  EXPECT_EQ(start.level, 3);
  EXPECT_EQ(start.seed, 0xAABBCCDDu);
  EXPECT_EQ(start.genFlags, 3);
  EXPECT_EQ(start.mapHash, 0x0102030405060708ull);
  EXPECT_EQ(start.spawn, 2);
  EXPECT_EQ(start.destroyedProps, (std::vector<u16>{5, 0x0100}));

  PropDestroyedMsg prop;
  ASSERT_TRUE(decodeBytes(encode(samplePropDestroyed()), prop));
  EXPECT_EQ(prop.levelSerial, 7u);
  EXPECT_EQ(prop.prop, 0x0203);

  RosterMsg roster;
  ASSERT_TRUE(decodeBytes(encode(sampleRoster()), roster));
  ASSERT_EQ(roster.entries.size(), 1u);
  const RosterEntry& e = roster.entries[0];
  EXPECT_EQ(e.id, 0x0102);
  EXPECT_EQ(e.name, "Al");
  EXPECT_EQ(e.colour, 3);
  EXPECT_EQ(e.score, 0x01020304u);
  EXPECT_EQ(e.kills, 5);
  EXPECT_EQ(e.deaths, 6);
  EXPECT_EQ(e.ping, 0x0107);
  EXPECT_EQ(e.playerClass, 1);

  NoticeMsg notice;
  ASSERT_TRUE(decodeBytes(encode(sampleNotice()), notice));
  EXPECT_EQ(notice.text, "Stop soon");
  EXPECT_EQ(notice.seconds, 30);
}

// Tells whether a cut at size lands exactly on an optional field boundary. For Hello, afterName is
// type, protocol and the name length byte (4) plus the name: a cut there drops the class, one byte
// later drops the ticket, and at afterTicket (class, two length bytes, ticket) drops the version.
// The sample Hello may stop at 7, 8 or 12 bytes, but not between the ticket length bytes. For
// Reject, the reason may end the datagram, or the reason plus kind.
bool isOptionalCut(const Bytes& whole, std::size_t size) {
  const std::size_t afterFirstString = 2 + whole[1];
  if (whole[0] == static_cast<u8>(MsgType::Hello)) {
    const std::size_t afterName = 4 + whole[3];
    const std::size_t afterTicket = afterName + 3 + (whole[afterName + 1] | whole[afterName + 2] << 8);
    return size == afterName || size == afterName + 1 || size == afterTicket;
  }
  if (whole[0] == static_cast<u8>(MsgType::Reject)) {
    return size == afterFirstString || size == afterFirstString + 1;
  }
  return false;
}

// Each prefix gets its own exactly sized buffer so the sanitizers catch any
// read past the end.
TEST(Messages, EveryTruncationIsRefusedExceptAtOptionalFields) {
  for (const Bytes& whole : sampleDatagrams()) {
    SCOPED_TRACE(static_cast<int>(whole[0]));
    // Sizes start at 1 so the type byte is always present; only full datagrams and the optional
    // cuts may decode.
    for (std::size_t size = 1; size < whole.size(); ++size) {
      const Bytes prefix(whole.begin(), whole.begin() + size);
      EXPECT_EQ(decodeAny(prefix), isOptionalCut(whole, size)) << "prefix of " << size;
    }
    // Three trailing bytes must be ignored rather than refused.
    Bytes longer = whole;
    longer.insert(longer.end(), {0xEE, 0xEE, 0xEE});
    EXPECT_TRUE(decodeAny(longer));
    EXPECT_TRUE(decodeAny(whole));
  }
}

TEST(Hello, OptionalFieldsTakeDefaultsWhenTheDatagramEndsBeforeThem) {
  // Starts with non-default values to show that a short datagram resets the optional fields rather
  // than leaving them.
  HelloMsg m{0, "x", 1, "old ticket", "old version"};
  ASSERT_TRUE(decodeBytes(Bytes{1, 20, 0, 3, 'B', 'o', 'b'}, m));
  EXPECT_EQ(m.name, "Bob");
  EXPECT_EQ(m.playerClass, 0);
  EXPECT_EQ(m.ticket, "");
  EXPECT_EQ(m.version, "");

  // Cut inside the ticket bytes.
  EXPECT_FALSE(decodeBytes(Bytes{1, 20, 0, 3, 'B', 'o', 'b', 1, 4, 0, 'a', 'b'}, m));
}

TEST(Hello, TicketOf2048BytesDecodesAnd2049Fails) {
  // The ticket length field is two bytes, but decode caps the ticket at 2048; 2049 fails even
  // though all its bytes are present.
  for (std::size_t size : {std::size_t{2048}, std::size_t{2049}}) {
    const HelloMsg sent{kProtocol, "Ann", 1, std::string(size, 't'), kGameVersion};
    const Bytes bytes = encode(sent);
    EXPECT_EQ(bytes.size(), 8 + 3 + size + 5);
    HelloMsg got;
    EXPECT_EQ(decodeBytes(bytes, got), size == 2048);
    if (size == 2048) {
      EXPECT_EQ(got.ticket, sent.ticket);
    }
  }
}

TEST(Input, EncoderSendsTheNewestFourOldestFirst) {
  InputMsg m;
  // Six inputs with seq 1 to 6: the encoder keeps the last four, so 2 + 13*4 bytes carry seq 3, 4,
  // 5 and 6 in that order.
  for (u32 seq = 1; seq <= 6; ++seq) {
    PlayerInput in;
    in.seq = seq;
    m.inputs.push_back(in);
  }
  const Bytes bytes = encode(m);
  EXPECT_EQ(bytes.size(), 2u + 13 * 4);
  InputMsg got;
  ASSERT_TRUE(decodeBytes(bytes, got));
  ASSERT_EQ(got.inputs.size(), 4u);
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(got.inputs[i].seq, 3 + i);

  // An empty InputMsg encodes a zero count and decodes to no inputs.
  ASSERT_TRUE(decodeBytes(encode(InputMsg{}), got));
  EXPECT_TRUE(got.inputs.empty());
}

TEST(Input, RefusesMoreThanFourAndShortRecords) {
  // A count of five is refused even though all 65 record bytes are present.
  Bytes five(2 + 65, 0);
  five[0] = 2;
  five[1] = 5;
  InputMsg m;
  EXPECT_FALSE(decodeBytes(five, m));

  // Four records need 52 bytes, so 51 is refused and one more byte lets it decode.
  Bytes fourShort(2 + 51, 0);
  fourShort[0] = 2;
  fourShort[1] = 4;
  EXPECT_FALSE(decodeBytes(fourShort, m));
  fourShort.push_back(0);
  EXPECT_TRUE(decodeBytes(fourShort, m));
  EXPECT_EQ(m.inputs.size(), 4u);
}

TEST(Action, RefusesKindEightAndIgnoresTrailingBytes) {
  ActionMsg m;
  // Kind bytes of 8 and above are refused; 7 is the largest kind accepted.
  EXPECT_FALSE(decodeBytes(Bytes{3, 8, 0, 0, 0}, m));
  EXPECT_FALSE(decodeBytes(Bytes{3, 255, 0, 0, 0}, m));
  EXPECT_TRUE(decodeBytes(Bytes{3, 7, 1, 2, 0, 99, 99}, m));
  EXPECT_EQ(m.kind, ActionKind::LearnSkill);
  EXPECT_EQ(m.item, 2);
}

TEST(Welcome, TakesOnlyBitZeroOfOnline) {
  WelcomeMsg m;
  // The online byte is masked to bit 0, so 0xFE reads false and 0x03 reads true.
  ASSERT_TRUE(decodeBytes(Bytes{16, 1, 0, 60, 2, 0xFE}, m));
  EXPECT_FALSE(m.online);
  ASSERT_TRUE(decodeBytes(Bytes{16, 1, 0, 60, 2, 0x03}, m));
  EXPECT_TRUE(m.online);
}

TEST(Reject, OnlyKindOneIsAVersionMismatch) {
  RejectMsg m;
  // Kind byte 2 reads as Refused; only 1 means VersionMismatch.
  ASSERT_TRUE(decodeBytes(Bytes{17, 1, 'x', 2, 0}, m));
  EXPECT_EQ(m.kind, RejectKind::Refused);

  m.version = "stale";
  // With kind and version absent, kind defaults to Refused and the stale version is cleared.
  ASSERT_TRUE(decodeBytes(Bytes{17, 1, 'x'}, m));
  EXPECT_EQ(m.reason, "x");
  EXPECT_EQ(m.kind, RejectKind::Refused);
  EXPECT_EQ(m.version, "");
}

TEST(Roster, ShortListIsRefusedBeforeAnyEntryIsRead) {
  // Count 3 needs at least 45 bytes (three 15-byte entries with empty names), so 44 is refused
  // before any entry is added.
  Bytes bytes(2 + 44, 0);
  bytes[0] = 20;
  bytes[1] = 3;
  RosterMsg m;
  EXPECT_FALSE(decodeBytes(bytes, m));
  EXPECT_TRUE(m.entries.empty());

  bytes.push_back(0);  // 45 bytes: three empty-named entries fit
  ASSERT_TRUE(decodeBytes(bytes, m));
  EXPECT_EQ(m.entries.size(), 3u);

  // An entry naming more bytes than are left is cut short.
  bytes[4] = 10;
  // Offset 4 is the first entry's name length, after type, count and id; with 10 there the three
  // entries no longer fit.
  EXPECT_FALSE(decodeBytes(bytes, m));
}

TEST(Roster, ClassIsTakenModuloThreeAndEncoderStopsAt255) {
  Bytes bytes = encode(sampleRoster());
  // The last byte is the class; 5 modulo 3 gives 2.
  bytes.back() = 5;
  RosterMsg m;
  ASSERT_TRUE(decodeBytes(bytes, m));
  EXPECT_EQ(m.entries[0].playerClass, 2);

  RosterMsg big;
  // 300 entries are cut to 255 because the count is one byte; each default entry takes 15 bytes.
  big.entries.resize(300);
  const Bytes encoded = encode(big);
  EXPECT_EQ(encoded[1], 255);
  EXPECT_EQ(encoded.size(), 2u + 255 * 15);
  ASSERT_TRUE(decodeBytes(encoded, m));
  EXPECT_EQ(m.entries.size(), 255u);
}

TEST(LevelStart, ShortPropListIsRefusedBeforeSizing) {
  Bytes bytes = encode(LevelStartMsg{});
  // Sets the prop count to 10, which needs 20 bytes, so the 19 added bytes are refused and the
  // 20th lets it decode.
  bytes[21] = 10;
  bytes.resize(bytes.size() + 19, 0);
  LevelStartMsg m;
  EXPECT_FALSE(decodeBytes(bytes, m));
  EXPECT_TRUE(m.destroyedProps.empty());
  bytes.push_back(0);
  ASSERT_TRUE(decodeBytes(bytes, m));
  EXPECT_EQ(m.destroyedProps.size(), 10u);

  // A count of 65535 would need 131070 bytes, far more than present, and is refused.
  bytes[21] = 0xFF;
  bytes[22] = 0xFF;
  EXPECT_FALSE(decodeBytes(bytes, m));
}

TEST(Notice, DecodedTextIsCleaned) {
  NoticeMsg m;
  // The CR LF pair becomes one space, the 0x01 byte is dropped and the outer spaces are trimmed,
  // leaving "Going down".
  ASSERT_TRUE(decodeBytes(encode(NoticeMsg{"  Going\r\ndown\x01  ", 5}), m));
  EXPECT_EQ(m.text, "Going down");
  EXPECT_EQ(m.seconds, 5);
}

TEST(Names, SanitizeName) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Names are cut to 16 bytes before trimming, so 20 spaces and "Zed" leave only spaces and fall
  // back to "Player", and "123456789012345 7" is cut to a trailing space that is then trimmed.
  // Control and non-ASCII bytes are dropped, while inner runs of spaces are kept.
  const Case cases[] = {
      {"  Bob  ", "Bob"},
      {"\tAlice", "Alice"},
      {std::string(20, ' ') + "Zed", "Player"},
      {std::string(20, 'A'), std::string(16, 'A')},
      {std::string("a\x01" "b"), "ab"},
      {"", "Player"},
      {"Mr  Big", "Mr  Big"},
      {"\xC3\xA9mile\x7F", "mile"},
      {"123456789012345 7", "123456789012345"},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitizeName(c.in), c.out) << c.in;
}

TEST(Names, SanitizeNotice) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Whitespace runs become single spaces and the ends are trimmed. Text up to 120 characters
  // passes unchanged; longer text becomes at most 117 characters plus "...". Traced: 100 x's
  // followed by " wordy overflows the screen" stops after "overflows" (116 characters), while 118
  // x's and " yz" has its space past 117 and is cut there.
  const Case cases[] = {
      {"  Server\r\n\r\nrestarts   soon ", "Server restarts soon"},
      {std::string(200, 'x'), std::string(117, 'x') + "..."},
      {std::string(119, 'x') + " yz", std::string(117, 'x') + "..."},
      {std::string(120, 'x'), std::string(120, 'x')},
      {std::string(117, 'x') + " yz", std::string(117, 'x') + " yz"},
      {std::string(118, 'x') + " yz", std::string(117, 'x') + "..."},
      {std::string(100, 'x') + " wordy overflows the screen", std::string(100, 'x') + " wordy overflows..."},
      {std::string(100, 'x') + " " + std::string(30, 'w'), std::string(100, 'x') + "..."},
      {"ab " + std::string(200, 'w'), "ab " + std::string(114, 'w') + "..."},
      {"a\tb\x01\x80" "c", "a bc"},
      {" \r\n ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitizeNotice(c.in), c.out) << c.in;
}

TEST(Names, ParseAddress) {
  struct Case {
    std::string text;
    bool ok;
    std::string host;
    u16 port;
  };
  // The host is everything before the last colon, so "a:b:7" gives host "a:b"; with no colon the
  // port is kDefaultPort, and a given port must be all digits in 1 to 65535, with leading zeros
  // allowed.
  const Case cases[] = {
      {"alpha:1234", true, "alpha", 1234},
      {"alpha", true, "alpha", kDefaultPort},
      {"a:b:7", true, "a:b", 7},
      {"alpha:65535", true, "alpha", 65535},
      {"alpha:00080", true, "alpha", 80},
      {"alpha:", false, "", 0},
      {":1234", false, "", 0},
      {"", false, "", 0},
      {"alpha:0", false, "", 0},
      {"alpha:65536", false, "", 0},
      {"alpha:123456", false, "", 0},
      {"alpha:12a", false, "", 0},
      {"alpha:-1", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string host;
    u16 port = 0;
    EXPECT_EQ(parseAddress(c.text, host, port), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}

}  // namespace
}  // namespace zor
