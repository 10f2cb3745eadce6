"""Writes the C++ unit tests' cases from the game model, so that the rule of
play lives in the game and the model only: for each board below, the keys
that the model plans to solve it from the cursor's first place.

    python3 game_model_cases.py HEADER

The header is written only when its text changes, so that a configure that
finds it as it was rebuilds nothing. The same model gives the same bytes.
"""

import os
import sys

from pivrak_tests import game_model

# The boards the unit tests solve, as (word, arrangement). The whole-game
# tests' fixed clock draws BASIC and scrambles it to IACSB.
BOARDS = [("BASIC", "IACSB")]


def cpp_text(text):
    """A C++ string literal of a board's or a plan's characters."""
    if any(not (" " <= c <= "~") or c in '"\\' for c in text):
        raise ValueError(f"not a plain literal: {text!r}")
    return f'"{text}"'


def header():
    lines = [
        "#pragma once",
        "// Written by tests/unit/game_model_cases.py from the game model; edit that",
        "// script or the model, not this file.",
        "",
        "#include <string_view>",
        "",
        "namespace pivrak::game_model {",
        "",
        "struct SolvingPlan {",
        "  std::string_view word;",
        "  std::string_view arrangement;",
        "  // One key a character: a blank steps the cursor, s and S exchange the",
        "  // pair under it; the last key solves the board.",
        "  std::string_view keys;",
        "};",
        "",
        "inline constexpr SolvingPlan solvingPlans[] = {",
    ]
    for word, arrangement in BOARDS:
        keys = "".join(game_model.keys_to_solve(word, arrangement))
        lines.append(f"    {{{cpp_text(word)}, {cpp_text(arrangement)}, {cpp_text(keys)}}},")
    lines += ["};", "", "}  // namespace pivrak::game_model", ""]
    return "\n".join(lines)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as old:
            if old.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as new:
        new.write(text)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: game_model_cases.py HEADER")
    write_if_changed(sys.argv[1], header())
