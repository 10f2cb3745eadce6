#!/usr/bin/env python3
"""Draws the page's app icons: python3 draw_icons.py FOLDER SIZE...

Each SIZE gives FOLDER/icon-SIZE.png, a square of SIZE pixels: the title's
word as the screen shows it, grey letters on black, in two rows of three
(PIV over RAK) so that it fills a square. The letters are drawn from the
5 x 7 cell bitmaps below, each bitmap cell a square block of pixels, so the
icons are sharp at any size and the same bytes at every build (a
two-colour palette PNG, compressed by zlib at its highest level).
"""

import struct
import sys
import zlib
from pathlib import Path

GLYPHS = {
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
}
ROWS_OF_LETTERS = ["PIV", "RAK"]
LETTER_GAP = 1  # bitmap cells between letters
ROW_GAP = 3  # bitmap cells between the two rows
# The page's black and its grey, the screen's colours 0 and 7.
PALETTE = bytes.fromhex("000000aaaaaa")
# The letters fill this share of the icon's side; the rest is margin.
FILLED = 0.8


def letter_cells():
    """The lit cells of the whole drawing as a list of strings of # and ."""
    lines = []
    for number, letters in enumerate(ROWS_OF_LETTERS):
        if number > 0:
            lines += [""] * ROW_GAP
        for row in range(7):
            gap = "." * LETTER_GAP
            lines.append(gap.join(GLYPHS[letter][row] for letter in letters))
    width = max(len(line) for line in lines)
    return [line.ljust(width, ".") for line in lines]


def pixel_rows(size):
    """The icon's rows of palette indices (0 black, 1 grey)."""
    cells = letter_cells()
    side = max(len(cells), len(cells[0]))
    block = int(size * FILLED) // side
    left = (size - block * len(cells[0])) // 2
    top = (size - block * len(cells)) // 2
    rows = [[0] * size for _ in range(size)]
    for y in range(block * len(cells)):
        line = cells[y // block]
        for x in range(block * len(line)):
            if line[x // block] == "#":
                rows[top + y][left + x] = 1
    return rows


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(size):
    """The icon as a PNG of one bit per pixel."""
    raw = bytearray()
    for row in pixel_rows(size):
        raw.append(0)  # no filter
        for start in range(0, size, 8):
            bits = row[start:start + 8] + [0] * max(0, start + 8 - size)
            raw.append(sum(bit << (7 - i) for i, bit in enumerate(bits)))
    header = struct.pack(">IIBBBBB", size, size, 1, 3, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", PALETTE) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main(arguments):
    if len(arguments) < 2:
        print(__doc__.splitlines()[0], file=sys.stderr)
        return 2
    folder = Path(arguments[0])
    for size in arguments[1:]:
        (folder / f"icon-{int(size)}.png").write_bytes(png(int(size)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
