"""Runs with redirected standard input and output, beside cat."""

import os
import subprocess
import threading
import time

from games import PROMPT_KEY, TITLE_KEY
from pivrak_tests.game_model import MOVES_ROW, Play, read_board_stream, solving_keys
from pivrak_tests.proc import blocked_reading, io_counts, peak_memory_kib
from pty_child import BenchError


class Run:
    def __init__(self, wall, cpu, written, exit_code):
        self.wall, self.cpu, self.written, self.exit_code = wall, cpu, written, exit_code


def run_redirected(argv, stdin_path):
    """Runs argv with stdin from a file and stdout to /dev/null; the bytes it
    wrote are read from /proc before the exited child is reaped."""
    actions = [(os.POSIX_SPAWN_OPEN, 0, stdin_path, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    started = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    os.waitid(os.P_PID, pid, os.WEXITED | os.WNOWAIT)
    wall = time.perf_counter() - started
    try:
        written = io_counts(pid)[1]
    except OSError:
        written = None
    _, status, usage = os.wait4(pid, 0)
    return Run(wall, usage.ru_utime + usage.ru_stime, written,
               os.waitstatus_to_exitcode(status))


def cat_copy(cat, workdir, count, block):
    """cat of exactly count bytes (a block file given as often as needed and
    a remainder) to /dev/null."""
    whole, rest = divmod(count, len(block))
    block_path = os.path.join(workdir, "block")
    if not os.path.exists(block_path):
        with open(block_path, "wb") as f:
            f.write(block)
    rest_path = os.path.join(workdir, "rest")
    with open(rest_path, "wb") as f:
        f.write(block[:rest])
    return run_redirected([cat] + [block_path] * whole + [rest_path], os.devnull)


def game_input(workdir, name, steps):
    path = os.path.join(workdir, name)
    with open(path, "wb") as f:
        f.write(TITLE_KEY + PROMPT_KEY)
        chunk = b" " * (1 << 20)
        left = steps
        while left:
            f.write(chunk[:min(left, len(chunk))])
            left -= min(left, len(chunk))
        f.write(b"Q")
    return path


def solved_piped_game(binary, steps):
    """A game over pipes: the board is read from the output, then `steps`
    spaces and the solving keys follow. Returns the moves line, the exit
    code, the keys sent and the peak memory before the last key."""
    proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, bufsize=0)
    try:
        proc.stdin.write(TITLE_KEY + PROMPT_KEY)
        head = bytearray()
        while read_board_stream(head) is None:
            chunk = os.read(proc.stdout.fileno(), 65536)
            if not chunk:
                raise BenchError("the piped game ended before its board")
            head += chunk
        word, arrangement = read_board_stream(head)
        after_steps = Play(word, arrangement, 1 + steps % (len(word) - 1))
        keys = b" " * steps + "".join(solving_keys(after_steps)).encode()

        peak = []

        def feed():
            try:
                view = memoryview(keys)[:-1]
                for at in range(0, len(view), 1 << 20):
                    proc.stdin.write(view[at:at + (1 << 20)])
                # Everything but the solving key is read once the game
                # sleeps in a read: its peak, then the end.
                deadline = time.perf_counter() + 10
                while not blocked_reading(proc.pid) and time.perf_counter() < deadline:
                    time.sleep(0.005)
                peak.append(peak_memory_kib(proc.pid))
                proc.stdin.write(keys[-1:])
                proc.stdin.close()
            except BrokenPipeError:
                pass
        writer = threading.Thread(target=feed)
        writer.start()
        tail = bytes(head)
        while True:
            chunk = os.read(proc.stdout.fileno(), 1 << 20)
            if not chunk:
                break
            tail = (tail + chunk)[-4096:]
        writer.join()
        code = proc.wait()
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    line = MOVES_ROW.search(tail.decode("latin-1"))
    return (line.group(0) if line else None), code, len(keys) + 2, peak[0] if peak else None


