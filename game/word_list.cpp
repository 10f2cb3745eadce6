#include "game/word_list.h"

#include <string_view>
#include <utility>

#include "errors/run_time_error.h"
#include "time_and_chance/day_clock.h"
#include "time_and_chance/random_generator.h"
#include "values/numeric.h"

namespace pivrak {

namespace {

// Each line starts with one blank, which the item rule skips.
std::vector<std::string> builtInLines() {
  return {
      " HELLO,ENCYCLOPEDIA,HERO,CYCLE,BOOM!,COPS,WHERE?",
      " HA-HA,WELL?,SURE,ARE,YOU,ECONOMICS,SUCCESS,AMIGA",
      " INTERNATIONAL,COMMODORE,KEYBOARD,BLACK,SCREEN,COLOR",
      " BOOKS,YOO-HOO,ASTA-LAVISTA,HAVA-NAGILA,BILL&TED'S,HERE",
      " K-NINE,HARDDRIVE,QWERTY,PAGE,BACK-SLASH,TELEMATE,TELIX,QMODEM",
      " BASIC,PASCAL,C-LANG,COBOL,PILOT,CRUSH,SYNTEX-ERROR,!@#$%^&*()",
  };
}

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

WordList::WordList() : WordList(builtInLines()) {}

WordList::WordList(std::vector<std::string> lines) : lines_(std::move(lines)) {}

void WordList::rewindWords() {
  line_ = 0;
  position_ = 0;
}

TextValue WordList::readWord() {
  if (line_ >= lines_.size()) runTimeError("Out of DATA");
  const std::string_view text = lines_[line_];
  std::size_t at = position_;
  while (at < text.size() && isSkipped(text[at])) ++at;

  std::string_view item;
  if (at < text.size() && text[at] == '"') {
    const std::size_t start = at + 1;
    std::size_t end = text.find('"', start);
    if (end == std::string_view::npos) end = text.size();
    item = text.substr(start, end - start);
    at = end < text.size() ? end + 1 : end;
    while (at < text.size() && isSkipped(text[at])) ++at;
    if (at < text.size() && text[at] != ',') runTimeError("Syntax error");
  } else {
    std::size_t end = text.find(',', at);
    if (end == std::string_view::npos) end = text.size();
    item = text.substr(at, end - at);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    at = end;
  }

  // The cursor stands on the comma that ended the item, or on the line's end.
  if (at < text.size()) {
    position_ = at + 1;
  } else {
    ++line_;
    position_ = 0;
  }
  return TextValue(item);
}

void seedAtStart(GameContext& context, GameState& /*state*/) {
  context.words.rewindWords();
  const Single seconds = context.clock.secondsSinceMidnight();
  context.random.seedRandom(static_cast<double>(seconds));
}

void drawWord(GameContext& context, GameState& state) {
  // No value below 1/40 is kept; the test against 40 can never hold, since
  // no value reaches 1.
  do {
    const Single x = context.random.nextRandom(1.0f);
    state.drawnNumber = storeSingle(floorOf(static_cast<Extended>(x) * 40));
  } while (state.drawnNumber < 1 || state.drawnNumber > 40);

  // Reads forward from the first item, dropping the ones before the drawn word.
  const Single limit = state.drawnNumber;
  for (Single counter = 1; counter <= limit; counter = nextCount(counter)) {
    assignText(state.word, context.words.readWord());
  }
  state.wordLength = static_cast<Single>(textLength(state.word));
}

}  // namespace pivrak
