// The key decoder on arbitrary terminal bytes. The first byte names a value
// that stands for expire() (the wait for the rest of a sequence is over)
// wherever it occurs, the second one for reset(); every other byte is fed.
// The input always ends with an expire().
//
// Besides the shape of each result: no byte is swallowed in silence, so a
// byte that leaves no partial sequence, and an expire() that ends one, each
// decide at least one result.

#include <cstddef>
#include <cstdint>

#include "console/key_decoder.h"
#include "fuzz/fuzz_check.h"

namespace {

using pivrak::KeyDecoder;
using pivrak::KeyResult;
using pivrak::keyText;

constexpr std::size_t maxInput = 4096;

struct Counts {
  std::size_t fed = 0;
  std::size_t expires = 0;
  std::size_t results = 0;  // since the last reset
};

// Takes every decided result and checks its shape; returns how many.
std::size_t drain(KeyDecoder& decoder) {
  std::size_t taken = 0;
  KeyResult result;
  while (decoder.next(result)) {
    ++taken;
    const pivrak::TextValue& key = keyText(result.code);
    if (result.kind == KeyResult::Kind::key) {
      PIVRAK_FUZZ_CHECK(key.size() == 1 || key.size() == 2);
      if (key.size() == 2) PIVRAK_FUZZ_CHECK(key.code(0) == 0);
    } else {
      PIVRAK_FUZZ_CHECK(result.kind == KeyResult::Kind::dropped && key.empty());
    }
  }
  return taken;
}

void expire(KeyDecoder& decoder, Counts& counts) {
  const bool wasPartial = decoder.partial();
  decoder.expire();
  ++counts.expires;
  PIVRAK_FUZZ_CHECK(!decoder.partial());
  const std::size_t decided = drain(decoder);
  if (wasPartial) PIVRAK_FUZZ_CHECK(decided >= 1);
  counts.results += decided;
}

void feed(KeyDecoder& decoder, Counts& counts, std::uint8_t byte) {
  const bool wasPartial = decoder.partial();
  decoder.feed(byte);
  ++counts.fed;
  if (wasPartial || byte < 0x20 || byte > 0x7E) {
    const std::size_t decided = drain(decoder);
    if (!decoder.partial()) PIVRAK_FUZZ_CHECK(decided >= 1);
    counts.results += decided;
    return;
  }
  // A printable character outside a sequence is that character's key, at once.
  PIVRAK_FUZZ_CHECK(!decoder.partial());
  KeyResult result;
  PIVRAK_FUZZ_CHECK(decoder.next(result));
  PIVRAK_FUZZ_CHECK(result.kind == KeyResult::Kind::key);
  PIVRAK_FUZZ_CHECK(keyText(result.code).size() == 1 && keyText(result.code).code(0) == byte);
  PIVRAK_FUZZ_CHECK(!decoder.next(result));
  ++counts.results;
}

// A well-formed CSI sequence built from the input, however long, decides
// exactly one result and leaves nothing behind: no byte of it is a key of
// its own. (ESC [ [ is left out: the Linux console's function keys take one
// byte more.)
void checkSequenceIsWhole(const std::uint8_t* data, std::size_t size) {
  // Fed as it is made: a string of the sequence would cost more than the
  // decoding.
  KeyDecoder decoder;
  decoder.feed(0x1B);
  decoder.feed('[');
  const std::size_t parameters = size / 2;
  bool empty = parameters == 0;
  for (std::size_t i = 0; i < parameters; ++i) {
    decoder.feed(static_cast<std::uint8_t>(0x30 + data[i] % 16));
  }
  for (std::size_t i = parameters; i + 1 < size; ++i) {
    const auto intermediate = static_cast<std::uint8_t>(0x20 + data[i] % 16);
    if (intermediate == '$') continue;  // rxvt's final after a number
    decoder.feed(intermediate);
    empty = false;
  }
  auto final = static_cast<std::uint8_t>(0x40 + data[size - 1] % 63);
  if (empty && final == '[') final = '~';
  decoder.feed(final);
  PIVRAK_FUZZ_CHECK(!decoder.partial());
  PIVRAK_FUZZ_CHECK(drain(decoder) == 1);
}

}  // namespace

PIVRAK_FUZZ_LONGEST_INPUT(maxInput);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > maxInput) return -1;
  const std::uint8_t expireMark = data[0];
  const std::uint8_t resetMark = data[1];

  KeyDecoder decoder;
  Counts counts;
  for (std::size_t i = 2; i < size; ++i) {
    const std::uint8_t byte = data[i];
    if (byte == expireMark) {
      expire(decoder, counts);
    } else if (byte == resetMark) {
      decoder.reset();
      PIVRAK_FUZZ_CHECK(!decoder.partial());
      KeyResult result;
      PIVRAK_FUZZ_CHECK(!decoder.next(result));
      counts = Counts{};
      continue;
    } else {
      feed(decoder, counts, byte);
    }
    PIVRAK_FUZZ_CHECK(counts.results <= counts.fed + counts.expires);
  }
  expire(decoder, counts);
  PIVRAK_FUZZ_CHECK(counts.results <= counts.fed + counts.expires);

  checkSequenceIsWhole(data, size);
  return 0;
}
