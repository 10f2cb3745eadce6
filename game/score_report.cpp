#include "game/score_report.h"

#include "console/text_console.h"
#include "time_and_chance/day_clock.h"

namespace pivrak {

namespace {
constexpr double secondsPerMinute = 60;
constexpr double secondsPerHour = 3600;
constexpr Single secondsPerDay = 86400;
}  // namespace

Single textToSeconds(const TextValue& time) {
  const Single secondsPart = storeSingle(numericValue(rightText(time, 2)));
  const Single minutesPart =
      storeSingle(Extended{numericValue(midText(time, 4, 2))} * secondsPerMinute);
  const Single hoursPart = storeSingle(Extended{numericValue(leftText(time, 2))} * secondsPerHour);
  return storeSingle(Extended{secondsPart} + minutesPart + hoursPart);
}

Single elapsedBetween(Single startSeconds, Single endSeconds) {
  Extended elapsed = Extended{endSeconds} - startSeconds;
  // The clock's texts carry no day: an end below the start is the next day.
  if (elapsed < 0) elapsed += secondsPerDay;
  return storeSingle(elapsed);
}

Extended movesPerSecond(Single moves, Single elapsedSeconds) {
  const Extended divisor = elapsedSeconds == 0 ? 1 : Extended{elapsedSeconds};
  return floorOf(Extended{moves} * 100 / divisor) / 100;
}

void reportResults(GameContext& context, GameState& state) {
  TextConsole& console = context.console;
  const TextValue endTime = context.clock.timeOfDayText();
  const Single endSeconds = textToSeconds(endTime);
  const Single startSeconds = textToSeconds(state.startTime);
  const Single elapsedSeconds = elapsedBetween(startSeconds, endSeconds);

  console.printLine("");
  console.printLine("");
  console.printText("It took you :");
  console.printNumber(elapsedSeconds);
  console.printLine(" Secs.");
  console.printText("You Used :");
  console.printNumber(state.moveCount);
  console.printLine(" Moves.");
  console.printText("At the approx rate of :");
  console.printNumber(storeSingle(movesPerSecond(state.moveCount, elapsedSeconds)));
  console.printLine(" Moves/Sec.");
  console.printLine("");
}

}  // namespace pivrak
