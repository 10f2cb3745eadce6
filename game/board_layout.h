#pragma once
// The board's places, 1-based rows and columns, and the labels whose lengths
// line the rows up.

#include <string_view>

namespace pivrak::board {

// Row 2: the word after its label; row 3: one underline beneath both, its
// first dashes as long as the label.
constexpr std::string_view wordLabel = "Your Word is: ";
constexpr int wordLabelLength = static_cast<int>(wordLabel.size());
constexpr int wordRow = 2, wordColumn = 3;
constexpr int underlineRow = 3, underlineColumn = 3;

// Row 5: the arrangement after its label; row 6: dashes under the
// arrangement alone, after blanks as long as the label.
constexpr std::string_view scrambledLabel = "The scrambled word is: ";
constexpr int scrambledLabelLength = static_cast<int>(scrambledLabel.size());
constexpr int scrambledRow = 5, scrambledColumn = 2;
constexpr int dashRow = 6, dashColumn = 2;
constexpr int firstDashColumn = dashColumn + scrambledLabelLength - 1;  // dash i at this + i

// Row 10: the start prompt, taken away by a blank run longer than it.
constexpr int promptRow = 10, promptColumn = 2;
constexpr int promptEraseLength = 70;

// Rows 13 to 15: the marks over and under the pair at the cursor, the play
// row between them.
constexpr int upperMarkRow = 13;
constexpr int playRow = 14;
constexpr int lowerMarkRow = 15;
constexpr int playColumn = 18;  // letter i of the play row at playColumn + i
constexpr int markColumn = 18;  // the marks at markColumn + cursorPos
constexpr int markEraseColumn = 17;
constexpr int markEraseExtra = 18;  // blanks run for markEraseExtra + length

}  // namespace pivrak::board
