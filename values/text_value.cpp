/*
 * Builds, cuts, joins and swaps texts and manages arrays of them, reporting bad arguments through
 * runTimeError. The cutting and joining functions check their arguments first, then build a new
 * TextValue inside makeText and leave their operands unchanged. The length limit kept by the
 * constructor and concatText is what lets a length fit a 16-bit integer. An array has to be
 * created before its elements can be reached.
 */
#include "values/text_value.h"

#include <algorithm>
#include <new>
#include <utility>

#include "errors/run_time_error.h"

namespace pivrak {

namespace {

// The heap is the text store: a text it cannot hold is the store running out.
template <typename Build>
TextValue makeText(Build build) {
  try {
    return build();
  } catch (const std::bad_alloc&) {
    runTimeError("Out of string space");
  }
}

}  // namespace

TextValue::TextValue(std::string_view chars) {
  if (chars.size() > maxLength) runTimeError("Out of string space");
  try {
    chars_.assign(chars);
  } catch (const std::bad_alloc&) {
    runTimeError("Out of string space");
  }
}

void assignText(TextValue& variable, const TextValue& text) {
  if (&variable == &text) return;
  // The copy is finished before variable is touched, so a failed allocation cannot leave it half
  // written.
  variable = makeText([&] { return text; });
}

void assignText(TextValue& variable, TextValue&& text) {
  if (&variable == &text) return;
  variable = std::move(text);
}

TextValue concatText(const TextValue& a, const TextValue& b) {
  // Checked before building, so a joined text that is too long gives this error and not the
  // constructor's "Out of string space". Exactly 32767 characters still pass.
  if (a.size() + b.size() > TextValue::maxLength) {
    runTimeError("Illegal function call");
  }
  if (b.empty()) return a;
  if (a.empty()) return b;
  return makeText([&] {
    std::string joined;
    joined.reserve(a.size() + b.size());
    joined.append(a.view()).append(b.view());
    return TextValue(joined);
  });
}

TextValue midText(const TextValue& s, std::int16_t position, std::int16_t count) {
  if (count < 0 || position < 1) runTimeError("Illegal function call");
  const auto start = static_cast<std::size_t>(position);
  // Positions count from 1. A start past the end must return here, since substr throws
  // out_of_range for it, which makeText does not catch.
  if (count == 0 || start > s.size()) return {};
  // substr cuts an overlong count at the end: "HELLO" from 4 for 10 gives "LO".
  return makeText(
      [&] { return TextValue(s.view().substr(start - 1, static_cast<std::size_t>(count))); });
}

TextValue leftText(const TextValue& s, std::int16_t count) {
  if (count < 0) runTimeError("Illegal function call");
  return makeText([&] { return TextValue(s.view().substr(0, static_cast<std::size_t>(count))); });
}

TextValue rightText(const TextValue& s, std::int16_t count) {
  if (count < 0) runTimeError("Illegal function call");
  // Without this cap the subtraction below would wrap around: 8 characters of "HELLO" keeps 5 and
  // starts at 0.
  const std::size_t kept = std::min(static_cast<std::size_t>(count), s.size());
  return makeText([&] { return TextValue(s.view().substr(s.size() - kept)); });
}

std::int16_t textLength(const TextValue& s) { return static_cast<std::int16_t>(s.size()); }

void swapTexts(TextValue& a, TextValue& b) { std::swap(a.chars_, b.chars_); }

TextValue repeatChar(std::int16_t count, std::int16_t code) {
  if (count < 0) runTimeError("Illegal function call");
  return makeText([&] {
    // Only the low eight bits of code count, so 321 repeats character 65; charOf rejects such a
    // code instead.
    return TextValue(std::string(static_cast<std::size_t>(count), static_cast<char>(code & 0xFF)));
  });
}

TextValue charOf(std::int16_t code) {
  if (code < 0 || code > 255) runTimeError("Illegal function call");
  const char character = static_cast<char>(code);
  return TextValue(std::string_view(&character, 1));
}

TextValue& TextArray::element(std::int16_t index) {
  if (!exists_ || index < 0 || index > upperBound_) {
    runTimeError("Subscript out of range");
  }
  return elements_[static_cast<std::size_t>(index)];
}

const TextValue& TextArray::element(std::int16_t index) const {
  if (!exists_ || index < 0 || index > upperBound_) {
    runTimeError("Subscript out of range");
  }
  return elements_[static_cast<std::size_t>(index)];
}

void createTextArray(TextArray& array, std::int16_t upperBound) {
  if (upperBound < 0) runTimeError("Subscript out of range");
  if (array.exists_) runTimeError("Duplicate definition");
  try {
    // Bound 0 still gives one element. The bound and the exists flag are set only after this
    // succeeds.
    array.elements_.assign(static_cast<std::size_t>(upperBound) + 1, TextValue());
  } catch (const std::bad_alloc&) {
    runTimeError("Out of memory");
  }
  array.upperBound_ = upperBound;
  array.exists_ = true;
}

}  // namespace pivrak
