#pragma once
// Texts as values: 0 to 32767 eight-bit codes (code 0 included), copied on
// assignment, never changed by an operation. Every failure goes through the
// run-time error stop.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pivrak {

class TextValue {
 public:
  static constexpr std::size_t maxLength = 32767;

  TextValue() = default;
  // A text from its characters; longer than maxLength: "Out of string space".
  TextValue(std::string_view chars);  // NOLINT(google-explicit-constructor)
  TextValue(const char* chars) : TextValue(std::string_view(chars)) {}         // NOLINT
  TextValue(const std::string& chars) : TextValue(std::string_view(chars)) {}  // NOLINT

  // The one-character text of a code, without the checks (keys, one a poll).
  static TextValue ofCode(unsigned char code) {
    TextValue text;
    text.chars_.assign(1, static_cast<char>(code));
    return text;
  }

  std::string_view view() const { return chars_; }
  std::size_t size() const { return chars_.size(); }
  bool empty() const { return chars_.empty(); }
  // The code at 0-based index i (no check: callers stay inside the text).
  unsigned char code(std::size_t i) const { return static_cast<unsigned char>(chars_[i]); }

  friend bool operator==(const TextValue& a, const TextValue& b) = default;

 private:
  friend void swapTexts(TextValue& a, TextValue& b);
  std::string chars_;
};

void assignText(TextValue& variable, const TextValue& text);
// A text that nothing else holds moves in: no copy is needed.
void assignText(TextValue& variable, TextValue&& text);
inline bool textEquals(const TextValue& a, const TextValue& b) {
  // Keys are one or two characters: the first usually decides, without a call.
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  if (a.code(0) != b.code(0)) return false;
  return a.size() == 1 || a.view().substr(1) == b.view().substr(1);
}
TextValue concatText(const TextValue& a, const TextValue& b);
TextValue midText(const TextValue& s, std::int16_t position, std::int16_t count);
TextValue leftText(const TextValue& s, std::int16_t count);
TextValue rightText(const TextValue& s, std::int16_t count);
std::int16_t textLength(const TextValue& s);
// The number written at the start of s, by the game's own reading rules.
double numericValue(const TextValue& s);
void swapTexts(TextValue& a, TextValue& b);
TextValue repeatChar(std::int16_t count, std::int16_t code);
TextValue charOf(std::int16_t code);

// An array of texts with lower bound 0, created once and kept to the end.
class TextArray {
 public:
  bool exists() const { return exists_; }
  std::int16_t upperBound() const { return upperBound_; }
  // Element i, 0 to upperBound; anything else: "Subscript out of range".
  TextValue& element(std::int16_t index);
  const TextValue& element(std::int16_t index) const;

 private:
  friend void createTextArray(TextArray& array, std::int16_t upperBound);
  bool exists_ = false;
  std::int16_t upperBound_ = -1;
  std::vector<TextValue> elements_;
};

// u < 0: "Subscript out of range"; already created: "Duplicate definition";
// no room: "Out of memory".
void createTextArray(TextArray& array, std::int16_t upperBound);

}  // namespace pivrak
