#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/unit/describe_key.h"

namespace pivrak {
namespace {

using testkit::describe;

std::vector<std::string> drain(KeyDecoder& decoder) {
  std::vector<std::string> results;
  KeyResult result;
  while (decoder.next(result)) results.push_back(describe(result));
  return results;
}

std::vector<std::string> decode(const std::string& bytes, bool expire) {
  KeyDecoder decoder;
  for (char byte : bytes) decoder.feed(static_cast<std::uint8_t>(byte));
  if (expire) decoder.expire();
  EXPECT_FALSE(decoder.partial());
  return drain(decoder);
}

struct Known {
  std::string bytes;
  std::string expected;
};

// Every sequence here is whole: it gives exactly one result, and only at its
// last byte.
// clang-format off
const std::vector<Known> knownSequences = {
    // xterm and VTE, both cursor modes.
    {"\x1b[A", "0,72"}, {"\x1b[B", "0,80"}, {"\x1b[C", "0,77"}, {"\x1b[D", "0,75"},
    {"\x1bOA", "0,72"}, {"\x1bOB", "0,80"}, {"\x1bOC", "0,77"}, {"\x1bOD", "0,75"},
    {"\x1b[H", "0,71"}, {"\x1b[F", "0,79"}, {"\x1bOH", "0,71"}, {"\x1bOF", "0,79"},
    {"\x1b[2~", "0,82"}, {"\x1b[3~", "0,83"}, {"\x1b[5~", "0,73"}, {"\x1b[6~", "0,81"},
    {"\x1bOP", "0,59"}, {"\x1bOQ", "0,60"}, {"\x1bOR", "0,61"}, {"\x1bOS", "0,62"},
    {"\x1b[15~", "0,63"}, {"\x1b[17~", "0,64"}, {"\x1b[18~", "0,65"},
    {"\x1b[19~", "0,66"}, {"\x1b[20~", "0,67"}, {"\x1b[21~", "0,68"},
    {"\x1b[23~", "drop"}, {"\x1b[24~", "drop"},
    {"\x1b[11~", "0,59"}, {"\x1b[14~", "0,62"}, {"\x1b[Z", "0,15"},
    {"\x1b[E", "drop"}, {"\x1bOE", "drop"},
    // xterm modifiers: Shift=1, Alt=2, Ctrl=4, Meta=8 in m - 1.
    {"\x1b[1;2A", "0,72"}, {"\x1b[1;2D", "0,75"}, {"\x1b[3;2~", "0,83"},
    {"\x1b[1;2H", "0,71"}, {"\x1b[1;5D", "0,115"}, {"\x1b[1;5C", "0,116"},
    {"\x1b[1;5F", "0,117"}, {"\x1b[6;5~", "0,118"}, {"\x1b[1;5H", "0,119"},
    {"\x1b[5;5~", "0,132"}, {"\x1b[1;6C", "0,116"},
    {"\x1b[1;5A", "drop"}, {"\x1b[1;5B", "drop"}, {"\x1b[2;5~", "drop"},
    {"\x1b[3;5~", "drop"}, {"\x1b[1;3A", "drop"}, {"\x1b[5;3~", "drop"},
    {"\x1b[1;2P", "0,84"}, {"\x1b[1;2S", "0,87"}, {"\x1b[21;2~", "0,93"},
    {"\x1b[1;5P", "0,94"}, {"\x1b[15;5~", "0,98"}, {"\x1b[21;5~", "0,103"},
    {"\x1b[1;3P", "0,104"}, {"\x1b[21;3~", "0,113"},
    {"\x1b[1;7P", "0,104"}, {"\x1b[1;6P", "0,94"}, {"\x1b[1;9P", "0,104"},
    {"\x1b[24;5~", "drop"}, {"\x1b[23;2~", "drop"},
    // F11, F12 and keypad 5 with Alt: no report of the PC's either.
    {"\x1b[23;3~", "drop"}, {"\x1b[24;3~", "drop"}, {"\x1b[1;3E", "drop"},
    {"\x1b[1;0A", "drop"}, {"\x1b[1;17A", "drop"},
    // Old xterm: the modifier right after ESC O.
    {"\x1bO2P", "0,84"}, {"\x1bO5R", "0,96"}, {"\x1bO3S", "0,107"},
    // rxvt.
    {"\x1b[7~", "0,71"}, {"\x1b[8~", "0,79"},
    {"\x1b[a", "0,72"}, {"\x1b[b", "0,80"}, {"\x1b[c", "0,77"}, {"\x1b[d", "0,75"},
    {"\x1bOa", "drop"}, {"\x1bOb", "drop"}, {"\x1bOc", "0,116"}, {"\x1bOd", "0,115"},
    {"\x1b[2^", "drop"}, {"\x1b[3^", "drop"}, {"\x1b[5^", "0,132"},
    {"\x1b[6^", "0,118"}, {"\x1b[7^", "0,119"}, {"\x1b[8^", "0,117"},
    {"\x1b[2$", "0,82"}, {"\x1b[3$", "0,83"}, {"\x1b[5$", "0,73"},
    {"\x1b[6$", "0,81"}, {"\x1b[7$", "0,71"}, {"\x1b[8$", "0,79"},
    {"\x1b[11^", "0,94"}, {"\x1b[21^", "0,103"}, {"\x1b[23^", "drop"},
    {"\x1b[25^", "0,96"}, {"\x1b[23@", "drop"},
    {"\x1b[23$", "drop"}, {"\x1b[24$", "drop"},
    // rxvt and the Linux console: Shift+F3..F10.
    {"\x1b[25~", "0,86"}, {"\x1b[26~", "0,87"}, {"\x1b[28~", "0,88"},
    {"\x1b[29~", "0,89"}, {"\x1b[31~", "0,90"}, {"\x1b[32~", "0,91"},
    {"\x1b[33~", "0,92"}, {"\x1b[34~", "0,93"},
    // The Linux console.
    {"\x1b[[A", "0,59"}, {"\x1b[[B", "0,60"}, {"\x1b[[C", "0,61"},
    {"\x1b[[D", "0,62"}, {"\x1b[[E", "0,63"}, {"\x1b[[F", "drop"},
    {"\x1b[1~", "0,71"}, {"\x1b[4~", "0,79"}, {"\x1b[G", "drop"},
    // The keypad in application mode.
    {"\x1bOM", "13"}, {"\x1bOp", "48"}, {"\x1bOq", "49"}, {"\x1bOy", "57"},
    {"\x1bOj", "42"}, {"\x1bOk", "43"}, {"\x1bOl", "44"}, {"\x1bOm", "45"},
    {"\x1bOn", "46"}, {"\x1bOo", "47"}, {"\x1bOX", "61"}, {"\x1bO5p", "drop"},
    // Alt with a character.
    {"\x1bq", "0,16"}, {"\x1bQ", "0,16"}, {"\x1bp", "0,25"}, {"\x1b" "a", "0,30"},
    {"\x1bl", "0,38"}, {"\x1bz", "0,44"}, {"\x1bm", "0,50"}, {"\x1bo", "0,24"},
    {"\x1b" "1", "0,120"}, {"\x1b" "9", "0,128"}, {"\x1b" "0", "0,129"},
    {"\x1b-", "0,130"}, {"\x1b=", "0,131"},
    {"\x1b\r", "drop"}, {"\x1b\x7f", "drop"}, {"\x1b\t", "drop"}, {"\x1b.", "drop"},
    {"\x1b\x03", "drop"}, {"\x1b ", "drop"}, {std::string("\x1b\0", 2), "drop"},
    {"\x1b\xc3\xa9", "drop"}, {"\x1b\xe2\x94\x80", "drop"},
    {"\x1b\x80", "drop"}, {"\x1b\xff", "drop"},
    // Alt with a key that sends a sequence (rxvt, xterm's metaSendsEscape).
    {"\x1b\x1bOP", "0,104"}, {"\x1b\x1b[15~", "0,108"}, {"\x1b\x1b[1;5P", "0,104"},
    {"\x1b\x1b[A", "drop"}, {"\x1b\x1b[5~", "drop"}, {"\x1b\x1b[[A", "0,104"},
    // Well-formed but unknown: paste marks, focus, mouse, replies, other
    // keyboard protocols.
    {"\x1b[200~", "drop"}, {"\x1b[201~", "drop"}, {"\x1b[I", "drop"}, {"\x1b[O", "drop"},
    {"\x1b[<0;10;20M", "drop"}, {"\x1b[<0;10;20m", "drop"},
    // st's Ctrl+Delete; mouse reports are never turned on, so it is whole.
    {"\x1b[M", "drop"},
    {"\x1b[?1;2c", "drop"}, {"\x1b[27;5;9~", "drop"}, {"\x1b[9u", "drop"},
    {"\x1b[1 q", "drop"}, {"\x1b[1:5A", "drop"}, {"\x1b[99999~", "drop"},
    {"\x1b[2;5A", "drop"}, {"\x1b[~", "drop"},
    // Past the numbered keys; and a number of four digits at most, however
    // small its value.
    {"\x1b[36~", "drop"}, {"\x1b[0002~", "0,82"}, {"\x1b[00002~", "drop"},
    {"\x1bOz", "drop"}, {"\x1bO2;5P", "drop"},
    // Malformed parameters: no key, though a reading that skipped the fault
    // would find one (an empty number as 1, the first or last two of three).
    {"\x1b[;5A", "drop"}, {"\x1b[;5D", "drop"}, {"\x1b[;2A", "drop"}, {"\x1b[1;A", "drop"},
    {"\x1bO;2P", "drop"}, {"\x1b[1;5;7A", "drop"}, {"\x1b[1;5;7D", "drop"},
    {"\x1b[1;1;5D", "drop"}, {"\x1b[1;2;3~", "drop"},
    // '$' ends rxvt's Shift forms only after a bare number: here it is an
    // intermediate byte, and the sequence goes on to its final byte.
    {"\x1b[1;2$~", "drop"}, {"\x1b[;3$~", "drop"}, {"\x1b[3 $~", "drop"},
    // Alt with the cursor keys is an enhanced-keyboard key.
    {"\x1b[1;3D", "drop"}, {"\x1b[1;3C", "drop"}, {"\x1b\x1b[D", "drop"},
    // UTF-8.
    {"\xc3\xa9", "130"}, {"\xc3\x87", "128"}, {"\xc2\xa3", "156"},
    {"\xe2\x94\x80", "196"}, {"\xe2\x95\xac", "206"}, {"\xc2\xa0", "255"},
    {"\xe2\x82\xac", "drop"}, {"\xe2\x98\xba", "drop"}, {"\xef\xbf\xbf", "drop"},
    {"\xf0\x9f\x98\x80", "drop"}, {"\xf4\x8f\xbf\xbf", "drop"},
    // Outside the code page, one lead bit away from U+2500 (196).
    {"\xe3\x94\x80", "drop"},
    // The lowest three-byte character (U+0800): whole, not an overlong.
    {"\xe0\xa0\x80", "drop"},
    // Single bytes.
    {std::string("\0", 1), "0,3"}, {"\x7f", "8"}, {"\r", "13"}, {"\x03", "3"},
};
// clang-format on

TEST(KeyDecoder, KnownSequencesAreDecodedWholeAtTheirLastByte) {
  for (const Known& known : knownSequences) {
    SCOPED_TRACE(testing::PrintToString(known.bytes));
    KeyDecoder decoder;
    KeyResult result;
    for (std::size_t i = 0; i + 1 < known.bytes.size(); ++i) {
      decoder.feed(static_cast<std::uint8_t>(known.bytes[i]));
      EXPECT_TRUE(decoder.partial());
      EXPECT_FALSE(decoder.next(result));
    }
    decoder.feed(static_cast<std::uint8_t>(known.bytes.back()));
    EXPECT_FALSE(decoder.partial());
    EXPECT_EQ(drain(decoder), std::vector<std::string>{known.expected});
    decoder.expire();
    EXPECT_TRUE(drain(decoder).empty());
  }
}

// One decoder reads sequence after sequence: nothing the first leaves behind
// (its parameters, its Alt, its length) may change the key that follows.
TEST(KeyDecoder, ASequenceAfterAnotherIsDecodedAsAlone) {
  std::vector<Known> firsts = knownSequences;
  firsts.push_back({"\x1b[" + std::string(40, '1') + "q", "drop"});
  firsts.push_back({"\x1bO" + std::string(40, '7') + "Q", "drop"});
  firsts.push_back({"\x1b\x1b[" + std::string(40, ';') + "A", "drop"});
  const Known thens[] = {{"\x1b[A", "0,72"},
                         {"\x1bOD", "0,75"},
                         {"\x1b[3~", "0,83"},
                         {"\x1b[1;5C", "0,116"},
                         {"\x1b[[A", "0,59"}};
  for (const Known& first : firsts) {
    for (const Known& then : thens) {
      SCOPED_TRACE(testing::PrintToString(first.bytes + then.bytes));
      EXPECT_EQ(decode(first.bytes + then.bytes, false),
                (std::vector<std::string>{first.expected, then.expected}));
    }
  }
}

TEST(KeyDecoder, PlainBytesAreTheirOwnKeys) {
  for (int byte = 1; byte <= 0x7E; ++byte) {
    if (byte == 0x1B) continue;
    EXPECT_EQ(decode(std::string(1, static_cast<char>(byte)), false),
              std::vector<std::string>{std::to_string(byte)});
  }
}

// Sequences and plain bytes in any order come out as the same keys.
TEST(KeyDecoder, MixedStreamsKeepEverySequenceWhole) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pickKnown(0, knownSequences.size() - 1);
  std::uniform_int_distribution<int> pickByte(1, 0x7F);
  for (int stream = 0; stream < 500; ++stream) {
    std::string bytes;
    std::vector<std::string> expected;
    for (int token = 0; token < 20; ++token) {
      if (random() % 2 == 0) {
        const Known& known = knownSequences[pickKnown(random)];
        bytes += known.bytes;
        expected.push_back(known.expected);
      } else {
        const int byte = pickByte(random);
        if (byte == 0x1B) continue;
        bytes += static_cast<char>(byte);
        expected.push_back(std::to_string(byte == 0x7F ? 8 : byte));
      }
    }
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_EQ(decode(bytes, false), expected);
  }
}

// Hostile input, weighted toward the bytes that start and extend sequences:
// every result is a drop or a well-formed key, no byte gives more than one
// result of its own, and expire() always leaves nothing partial.
TEST(KeyDecoder, RandomBytesGiveOnlyWellFormedResults) {
  std::mt19937 random(7);
  const std::string likely = "\x1b\x1b\x1b[[O;;0123456789~^$@AMPZ\x80\xc3\xe2\xf0";
  for (int stream = 0; stream < 2000; ++stream) {
    std::string bytes;
    for (int i = 0; i < 40; ++i) {
      bytes +=
          random() % 2 == 0 ? likely[random() % likely.size()] : static_cast<char>(random() % 256);
    }
    SCOPED_TRACE(testing::PrintToString(bytes));
    const std::vector<std::string> results = decode(bytes, true);
    EXPECT_LE(results.size(), bytes.size());
    for (const std::string& result : results) {
      EXPECT_EQ(result.find("bad"), std::string::npos) << result;
      EXPECT_NE(result, "-");  // every result is a key or a drop
    }
  }
}

struct Case {
  const char* name;
  std::string bytes;
  bool expire;
  std::vector<std::string> expected;
};

TEST(KeyDecoder, PartialSequencesAndWhatBreaksThem) {
  // clang-format off
  const Case cases[] = {
      {"lone Esc", "\x1b", true, {"27"}},
      {"Esc and Alt+Q", "\x1b\x1bq", false, {"drop", "113"}},
      {"Alt+Q then Esc", "\x1bq\x1b", true, {"0,16", "27"}},
      {"Alt+O", "\x1bO", true, {"0,24"}},
      {"Alt+[", "\x1b[", true, {"drop"}},
      {"Alt+Esc", "\x1b\x1b", true, {"drop"}},
      {"Alt+Esc, Esc", "\x1b\x1b\x1b", true, {"drop", "27"}},
      {"Alt+Esc, cursor up", "\x1b\x1b\x1b[A", false, {"drop", "0,72"}},
      {"ESC ESC O", "\x1b\x1bO", true, {"drop"}},
      {"ESC ESC [", "\x1b\x1b[", true, {"drop"}},
      {"SS3 with a parameter", "\x1bO5", true, {"drop"}},
      {"CSI with parameters", "\x1b[1;", true, {"drop"}},
      {"Linux F key", "\x1b[[", true, {"drop"}},
      {"UTF-8 character", "\xe2\x94", true, {"drop"}},
      {"CSI, Enter", "\x1b[1\r", false, {"drop", "13"}},
      {"CSI, control byte 0x1F", "\x1b[1\x1f" "A", false, {"drop", "31", "65"}},
      {"CSI, 0x1F before any parameter", "\x1b[\x1f~", false, {"drop", "31", "126"}},
      {"SS3, control byte 0x1F", "\x1bO1\x1fP", false, {"drop", "31", "80"}},
      {"CSI 1;2 and '$', cut off", "\x1b[1;2$", true, {"drop"}},
      {"CSI, cursor up", "\x1b[\x1b[A", false, {"drop", "0,72"}},
      {"CSI, byte 0", std::string("\x1b[\0", 3), false, {"drop", "0,3"}},
      {"CSI, UTF-8", "\x1b[\xc3\xa9", false, {"drop", "130"}},
      {"Alt+O, Backspace", "\x1bO\x7f", false, {"0,24", "8"}},
      {"Alt+O, Esc", "\x1bO\x1b", true, {"0,24", "27"}},
      {"Alt+O, q, after ESC ESC", "\x1b\x1bO\r", false, {"drop", "13"}},
      {"SS3 parameter, Enter", "\x1bO5\r", false, {"drop", "13"}},
      {"Linux F key, Enter", "\x1b[[\r", false, {"drop", "13"}},
      {"Ctrl+Delete (st), space", "\x1b[M ", false, {"drop", "32"}},
      {"Ctrl+Delete (st), keys", "\x1b[M !q", false, {"drop", "32", "33", "113"}},
      {"UTF-8 lead, q", "\xc3q", false, {"drop", "113"}},
      {"UTF-8 lead, cursor up", "\xc3\x1b[A", false, {"drop", "0,72"}},
      {"UTF-8 after ESC, q", "\x1b\xc3q", false, {"drop", "113"}},
      {"two-byte overlong", "\xc0\xaf", false, {"drop", "drop"}},
      {"three-byte overlong", "\xe0\x80\xaf", false, {"drop", "drop", "drop"}},
      {"surrogate", "\xed\xa0\x80", false, {"drop", "drop", "drop"}},
      {"above U+10FFFF", "\xf4\x90\x80\x80", false, {"drop", "drop", "drop", "drop"}},
      {"invalid lead", "\xf5q", false, {"drop", "113"}},
      {"lone continuation", "\x80q", false, {"drop", "113"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(c.bytes, c.expire), c.expected);
  }
}

TEST(KeyDecoder, NothingIsDecidedBeforeTheWaitIsOver) {
  KeyDecoder decoder;
  KeyResult result;
  decoder.feed(0x1B);
  EXPECT_TRUE(decoder.partial());
  EXPECT_FALSE(decoder.next(result));
  decoder.expire();
  EXPECT_FALSE(decoder.partial());
  ASSERT_TRUE(decoder.next(result));
  EXPECT_EQ(describe(result), "27");
  decoder.expire();  // nothing partial: nothing to decide
  EXPECT_FALSE(decoder.next(result));
}

TEST(KeyDecoder, ALongRunOfEscapesIsDroppedInPairs) {
  std::vector<std::string> thenQ(500, "drop");
  thenQ.emplace_back("113");
  EXPECT_EQ(decode(std::string(1000, '\x1b') + "q", false), thenQ);
  std::vector<std::string> thenEsc(500, "drop");
  thenEsc.emplace_back("27");
  EXPECT_EQ(decode(std::string(1001, '\x1b'), true), thenEsc);
}

TEST(KeyDecoder, AnOverlongSequenceIsStillDroppedWholeAtItsFinalByte) {
  // Parameters far beyond any key: not one of them, nor the final byte
  // (a quit, an exchange, a step), may come out as a key.
  for (const std::string introducer : {"\x1b[", "\x1bO", "\x1b\x1b["}) {
    for (const std::string& body :
         {std::string(100, '1'), std::string(120, ';'), std::string(1000, '9')}) {
      for (const char final : {'q', 'S', '~'}) {
        SCOPED_TRACE(testing::PrintToString(introducer + body.substr(0, 3) + final));
        EXPECT_EQ(decode(introducer + body + final + "x", false),
                  (std::vector<std::string>{"drop", "120"}));
      }
    }
  }
  // Cut off by the end of the wait, it is one dropped sequence too.
  EXPECT_EQ(decode("\x1b[" + std::string(500, '1'), true), std::vector<std::string>{"drop"});
  EXPECT_EQ(decode("\x1b[" + std::string(29, ';') + "~", false), std::vector<std::string>{"drop"});
}

TEST(KeyDecoder, ResetForgetsThePartialSequenceAndTheDecidedKeys) {
  KeyDecoder decoder;
  for (const char byte : std::string("ab\x1b[1")) {
    decoder.feed(static_cast<std::uint8_t>(byte));
  }
  decoder.reset();
  EXPECT_FALSE(decoder.partial());
  KeyResult result;
  EXPECT_FALSE(decoder.next(result));
  decoder.feed('A');
  ASSERT_TRUE(decoder.next(result));
  EXPECT_EQ(describe(result), "65");
}

}  // namespace
}  // namespace pivrak
