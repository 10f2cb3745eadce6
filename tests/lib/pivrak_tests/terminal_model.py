"""A small terminal model for the benchmarks, and the smallest updates.

ScreenModel is the subset of an xterm that the game's output needs. The
smallest update from one screen to the next is what a raw echo program would
write: for each run of changed cells a cursor address and the cells, where
rewriting the unchanged cells up to the next run costs fewer bytes than
another address.
"""

ROWS, COLUMNS = 25, 80


class ScreenModel:
    """The subset of an xterm that the game's output needs: printable
    characters with the deferred wrap, CR, LF, cursor moves and erases; the
    cursor's visibility and whether the colours stand at their defaults; CAN
    and SUB, which cancel a sequence, ESC, which starts a new one, and the
    other controls, done in passing inside a sequence."""

    def __init__(self, rows=ROWS, columns=COLUMNS):
        self.rows, self.columns = rows, columns
        self.cells = [[" "] * columns for _ in range(rows)]
        self.row = self.column = 0
        self.wrap_pending = False
        self.cursor_visible = True
        self.pen_default = True
        self._state = "ground"
        self._params = ""
        self._utf8 = b""

    @property
    def in_sequence(self):
        """The bytes so far end inside an escape sequence or a character:
        the next byte would be taken as part of it."""
        return self._state != "ground"

    def feed(self, data):
        for byte in data:
            self._byte(byte)

    def text(self, row):
        """Row 1 to 25 as 80 characters."""
        return "".join(self.cells[row - 1])

    def screen(self):
        """The rows with trailing blanks trimmed, as the game model writes them."""
        return ["".join(cells).rstrip() for cells in self.cells]

    def _byte(self, b):
        state = self._state
        if state != "ground" and b in (0x18, 0x1A):  # CAN, SUB
            self._state = "ground"
            return
        if state in ("esc", "csi", "skip") and b == 0x1B:
            self._state = "esc"
            return
        if state == "esc":
            if b == 0x5B:  # '['
                self._state, self._params = "csi", ""
            elif b in b"()#":
                self._state = "skip"
            else:
                self._state = "ground"
            return
        if state == "skip":
            self._state = "ground"
            return
        if state == "csi":
            if b < 0x20:
                self._control(b)  # done in passing, as terminals do
            elif 0x40 <= b <= 0x7E:
                self._state = "ground"
                self._csi(chr(b), self._params)
            else:
                self._params += chr(b)
            return
        if state == "utf8":
            self._utf8 += bytes([b])
            try:
                ch = self._utf8.decode("utf-8")
            except UnicodeDecodeError:
                if len(self._utf8) < 4:
                    return
                ch = "?"
            self._state = "ground"
            self._put(ch)
            return
        if b == 0x1B:
            self._state = "esc"
        elif b < 0x20:
            self._control(b)
        elif b >= 0x80:
            self._state, self._utf8 = "utf8", bytes([b])
        elif b != 0x7F:
            self._put(chr(b))

    def _control(self, b):
        if b == 0x0D:
            self.column, self.wrap_pending = 0, False
        elif b == 0x0A:
            self._line_feed()
        elif b == 0x08:
            self.column, self.wrap_pending = max(0, self.column - 1), False

    def _put(self, ch):
        if self.wrap_pending:
            self.column, self.wrap_pending = 0, False
            self._line_feed()
        self._set(self.row, self.column, ch)
        if self.column == self.columns - 1:
            self.wrap_pending = True
        else:
            self.column += 1

    def _set(self, row, column, ch):
        self.cells[row][column] = ch

    def _line_feed(self):
        self.wrap_pending = False
        if self.row == self.rows - 1:
            self.cells.pop(0)
            self.cells.append([" "] * self.columns)
        else:
            self.row += 1

    def _erase(self, row, first, last):
        for column in range(first, last):
            self._set(row, column, " ")

    def _csi(self, final, params):
        private = params.startswith("?")
        numbers = [int(p) if p.isdigit() else 0
                   for p in params.lstrip("?").split(";")] if params else []

        def arg(i, default=1):
            return numbers[i] if i < len(numbers) and numbers[i] > 0 else default

        if private and params.lstrip("?") == "25" and final in "hl":
            self.cursor_visible = final == "h"
        if final == "m" and not private:
            self.pen_default = all(p in ("", "0") for p in params.split(";"))
        if private or final in "mhlr":
            return  # modes, colours, cursor visibility, scroll region
        self.wrap_pending = False
        if final in "Hf":
            self.row = min(arg(0), self.rows) - 1
            self.column = min(arg(1), self.columns) - 1
        elif final == "A":
            self.row = max(0, self.row - arg(0))
        elif final == "B":
            self.row = min(self.rows - 1, self.row + arg(0))
        elif final == "C":
            self.column = min(self.columns - 1, self.column + arg(0))
        elif final == "D":
            self.column = max(0, self.column - arg(0))
        elif final == "G":
            self.column = min(arg(0), self.columns) - 1
        elif final == "d":
            self.row = min(arg(0), self.rows) - 1
        elif final == "J":
            mode = numbers[0] if numbers else 0
            for row in range(self.rows):
                if mode in (2, 3) or (mode == 0 and row > self.row) or \
                        (mode == 1 and row < self.row):
                    self._erase(row, 0, self.columns)
            if mode == 0:
                self._erase(self.row, self.column, self.columns)
            elif mode == 1:
                self._erase(self.row, 0, self.column + 1)
        elif final == "K":
            mode = numbers[0] if numbers else 0
            first, last = {0: (self.column, self.columns),
                           1: (0, self.column + 1)}.get(mode, (0, self.columns))
            self._erase(self.row, first, last)


# --- the smallest updates --------------------------------------------------

def address_bytes(row, column):
    """Length of the cursor address ESC [ row ; column H, 1-based."""
    return len(f"\x1b[{row};{column}H")


def smallest_update(before, after, cursor=None):
    """Bytes of the smallest update from screen `before` to `after` (rows of
    text, trailing blanks trimmed or not) and the terminal's cursor after it.

    The update is made of cursor addresses and cells, run by run of changed
    cells in row order. The cursor is (row, column), 0-based, or None when
    unknown; it stands after the last cell written, so a run that starts
    there needs no address, and one further on the same row can be reached
    by rewriting the unchanged cells in between when that is shorter.
    """
    total = 0
    for row in range(len(after)):
        old, new = before[row].ljust(COLUMNS), after[row].ljust(COLUMNS)
        column = 0
        while column < COLUMNS:
            if old[column] == new[column]:
                column += 1
                continue
            first = column
            while column < COLUMNS and old[column] != new[column]:
                column += 1
            jump = address_bytes(row + 1, first + 1)
            if cursor is not None and cursor[0] == row and cursor[1] <= first:
                jump = min(jump, len(new[cursor[1]:first].encode()))
            total += jump + len(new[first:column].encode())
            # After the last column the terminal waits to wrap: no known place.
            cursor = (row, column) if column < COLUMNS else None
    return total, cursor


def smallest_updates(screens):
    """Bytes of the smallest updates through a sequence of screens, the
    first one being what the terminal shows at the start."""
    total, cursor = 0, None
    for before, after in zip(screens, screens[1:]):
        size, cursor = smallest_update(before, after, cursor)
        total += size
    return total
