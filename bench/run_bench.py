#!/usr/bin/env python3
"""Whole-process benchmarks of the built pivrak.

Every figure is printed beside a reference measured or computed in the same
run, so that it holds as a ratio on a noisy machine:

  in a pseudo-terminal of 80 x 25 (the program as the child, with the pty
  as its controlling terminal, stdin and stdout on it; the harness reads
  the master side all the time):
    - wake-ups per second (context switches from /proc/PID/status) and CPU
      at the start prompt and idle in the play loop, beside a raw-mode echo
      program (the floor for wake-ups), a spinning poll loop and poll loops
      with 1 ms and 10 ms timeouts;
    - bytes written per idle second in play;
    - key-to-screen latency of the space bar, beside the echo program in the
      same kind of pty, presses interleaved, both programs on one CPU and
      the harness on another where there are two;
    - scripted games of about 200 keys, the title left to run out: the
      attract loop's length from title to board, beside the 4.00 s its ten
      pauses make, and the bytes written for the whole game, beside the
      smallest updates through the same screens (a cursor address and the
      changed cells for each run of changes, as a raw echo program writes
      them, worked out from the game model's screens);
    - time from start to the title, beside the echo program's first output;
    - peak memory (VmHWM just before the end), beside the echo program;
  the Windows build under wine, in the same pty (where wine and the build
  folder exist):
    - keys per second of a paste in play, beside a build that reads the
      console's records one a call;
  with redirected input and output:
    - keys per second through the play loop for a million cursor steps and
      for more than 2^24 keys, beside cat copying the same output bytes;
    - the move count stopping at 2^24 (a piped game that is solved), and
      its peak memory.

Every screen the game shows in a pty is checked against the game model.
Peak memory is VmHWM read from /proc while the program waits for its last
key: the ru_maxrss of a reaped child also counts the harness's own image,
forked or shared before the exec.

Usage: PYTHONPATH=tests/lib run_bench.py --build DIR [--windows-build DIR] [--quick] [--strict]
(the game model and the /proc probe are the tests' kit, tests/lib/pivrak_tests)
"""

import argparse
import os
import random
import shutil
import statistics
import sys
import tempfile
import time

from games import EchoInPty, GameInPty, ScriptedGame
from pivrak_tests.game_model import ATTRACT_SECONDS
from pivrak_tests.proc import CLOCK_TICKS, peak_memory_kib
from pty_child import BenchError, PtyChild, measure_idle
from redirected import cat_copy, game_input, run_redirected, solved_piped_game
from wine_keys import wine_figures

# moveCount is a 32-bit float: past 2^24 adding 1 no longer changes it.
FLOAT_LIMIT = 1 << 24
SCRIPTED_KEYS = 200


class Table:
    def __init__(self):
        self.rows, self.notes = [], []

    def add(self, figure, value, reference, goal, ok):
        self.rows.append((figure, value, reference, goal,
                          "-" if ok is None else ("pass" if ok else "FAIL")))

    def note(self, text):
        self.notes.append(text)

    def print(self):
        head = ("figure", "value", "reference", "goal", "result")
        widths = [max(len(str(r[i])) for r in self.rows + [head]) for i in range(5)]

        def line(r):
            return "  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip()
        print(line(head))
        print("  ".join("-" * w for w in widths))
        for r in self.rows:
            print(line(r))
        if self.notes:
            print()
            for n in self.notes:
                print("  " + n)


class Settings:
    def __init__(self, quick):
        self.window = 2.0 if quick else 8.0
        self.settle = 0.3
        self.presses = 100 if quick else 1000
        self.scripted = 3 if quick else 7
        self.repeats = 1 if quick else 3
        self.paste = 2048 if quick else 4096


def ms(seconds):
    return f"{seconds * 1000:.3f} ms"


def mib(kib):
    return f"{kib / 1024:.2f} MiB"


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def status(text):
    print(text, file=sys.stderr, flush=True)


def loop_references(settings, poll_loop):
    """Idle figures of poll loops that spin, wait 1 ms and wait 10 ms."""
    references = {}
    for name, timeout in (("spin", "0"), ("poll 1 ms", "1"), ("poll 10 ms", "10")):
        status(f"reference: {name} loop, {settings.window:g} s")
        loop = PtyChild([poll_loop, timeout])
        try:
            loop.pump(settings.settle)
            references[name] = measure_idle(loop, settings.window)
        finally:
            loop.stop()
    return references


def pin_for_latency(*programs):
    """Where there are two CPUs to spare, the harness takes one and both
    programs the other for the latency presses, so that neither program
    meets the harness, or a CPU of its own, that the other does not.
    Returns what to put back."""
    cpus = sorted(os.sched_getaffinity(0))
    if len(cpus) < 2:
        return None
    before = {pid: os.sched_getaffinity(pid) for pid in (0, *programs)}
    os.sched_setaffinity(0, {cpus[0]})
    for pid in programs:
        os.sched_setaffinity(pid, {cpus[1]})
    return before


def unpin(before):
    for pid, cpus in (before or {}).items():
        os.sched_setaffinity(pid, cpus)


def pty_figures(table, settings, binary, echo, references):
    """One long game: idle windows, then the latency presses, then a solve.
    Returns the echo program's peak memory."""
    status(f"game in a pty: start prompt and play idle, {settings.window:g} s each")
    game = GameInPty(binary)
    echo_session = None
    try:
        game.to_prompt()
        game.child.pump(settings.settle)
        prompt_idle = measure_idle(game.child, settings.window)
        game.to_play()
        game.child.pump(settings.settle)
        play_idle = measure_idle(game.child, settings.window)

        status(f"echo program idle {settings.window:g} s, then {settings.presses} spaces "
               "to it and to the game, interleaved")
        echo_session = EchoInPty(echo)
        echo_session.child.pump(settings.settle)
        echo_idle = measure_idle(echo_session.child, settings.window)
        pinned = pin_for_latency(game.child.pid, echo_session.child.pid)
        game_latency, echo_latency = [], []
        for i in range(settings.presses):
            order = [(lambda: game.press(" "), game_latency),
                     (echo_session.press_space, echo_latency)]
            if i % 2:
                order.reverse()
            for press, samples in order:
                samples.append(press())
                time.sleep(random.uniform(0.0005, 0.002))
        unpin(pinned)
        echo_peak = peak_memory_kib(echo_session.child.pid)
        long_exit = game.solve()
        long_results = game.results()
    finally:
        game.child.stop()
        if echo_session:
            echo_session.child.stop()

    floor = echo_idle.wakeups_per_second()
    wake_reference = (f"echo {echo_idle.wakeup_text()}, "
                      f"poll 10 ms {references['poll 10 ms'].wakeups_per_second():.0f}/s")
    table.add("wake-ups at the start prompt", prompt_idle.wakeup_text(), wake_reference,
              "0 (echo floor)", prompt_idle.wakeups_per_second() <= floor)
    table.add("wake-ups idle in play", play_idle.wakeup_text(), wake_reference,
              "0 (echo floor)", play_idle.wakeups_per_second() <= floor)
    cpu_reference = ", ".join(f"{name} {100 * figure.share():.2f}%"
                              for name, figure in references.items())
    goal_cpu = 0.005
    table.add("CPU at the start prompt", prompt_idle.percent(), cpu_reference,
              "<= 0.5%", prompt_idle.share() <= goal_cpu)
    table.add("CPU idle in play", play_idle.percent(), cpu_reference,
              "<= 0.5%", play_idle.share() <= goal_cpu)
    for name, figure in references.items():
        table.note(f"reference {name}: {figure.percent()}, {figure.wakeup_text()} wake-ups")
    table.note(f"echo idle: {echo_idle.percent()}, {echo_idle.wakeup_text()} wake-ups")
    table.add("bytes per idle second in play", f"{play_idle.bytes_per_second:.1f} B/s",
              f"echo idle {echo_idle.bytes_per_second:.1f} B/s", "0",
              play_idle.bytes_per_second == 0)
    game_median, echo_median = statistics.median(game_latency), statistics.median(echo_latency)
    game_p95, echo_p95 = percentile(game_latency, 0.95), percentile(echo_latency, 0.95)
    table.add("space-to-marks latency, median", ms(game_median), f"echo {ms(echo_median)}",
              "<= ref + 0.2 ms", game_median <= echo_median + 0.0002)
    # The same presses as a ratio: the game's median at most a tenth above
    # the echo program's, both measured turn about in the same pinned run.
    table.add("space-to-marks latency, median / echo", f"{game_median / echo_median:.2f}x",
              "echo 1.00x", "<= 1.10x", game_median <= 1.1 * echo_median)
    table.add("space-to-marks latency, 95th pct", ms(game_p95), f"echo {ms(echo_p95)}",
              "<= ref + 0.2 ms", game_p95 <= echo_p95 + 0.0002)
    table.note(f"pty game: word {game.play.word!r}, {settings.presses} latency presses, "
               f"solved with {game.keys_in_play} keys in play, exit {long_exit}; {long_results}")
    return echo_peak, game.peak_kib


def scripted_figures(table, settings, binary, echo, echo_peak, long_peak):
    """Games whose title runs out, then about SCRIPTED_KEYS keys in play."""
    status(f"scripted games: {settings.scripted} in a pty, title left to run out "
           f"({ATTRACT_SECONDS:.0f} s each), each beside an echo start")
    rng = random.Random(1)
    runs, echo_starts = [], []
    for _ in range(settings.scripted):
        echo_start = EchoInPty(echo)
        echo_start.child.stop()
        echo_starts.append(echo_start.time_to_output)
        runs.append(ScriptedGame(binary, rng, SCRIPTED_KEYS))

    attract = [run.attract_seconds for run in runs]
    attract_median = statistics.median(attract)
    table.add("attract loop, title to board", f"{attract_median:.3f} s",
              f"10 pauses {ATTRACT_SECONDS:.3f} s", "within 1%",
              all(abs(a - ATTRACT_SECONDS) <= 0.01 * ATTRACT_SECONDS for a in attract))
    table.note(f"attract loop: {min(attract):.3f} to {max(attract):.3f} s over {len(runs)} games")
    first = runs[0]
    table.add(f"bytes for a scripted game, {len(first.keys)} keys", f"{first.sent} B",
              f"smallest updates {first.smallest} B", "<= reference",
              all(run.sent <= run.smallest for run in runs))
    for run in runs:
        table.note(f"scripted game {run.board[0]!r} from {run.board[1]!r}, {len(run.keys)} keys:"
                   f" {run.sent} B against {run.smallest} B smallest"
                   f" ({100 * run.sent / run.smallest:.1f}%), title after"
                   f" {ms(run.time_to_title)}, attract loop {run.attract_seconds:.3f} s,"
                   f" VmHWM {run.game.peak_kib} kB")
    table.note("smallest updates: the game model's screens, from a blank terminal to the "
               "results; per screen a cursor address and the changed cells for each run of "
               "changes, unchanged cells rewritten where that is shorter than an address; "
               "plus hiding the cursor, the colours and one clear at the start, and the "
               "cursor placed and shown with colours reset at the end")
    table.add("start to title on screen", ms(statistics.median(r.time_to_title for r in runs)),
              f"echo first output {ms(statistics.median(echo_starts))}", "-", None)
    game_peak = max([long_peak] + [r.game.peak_kib for r in runs])
    table.add("peak memory, game in a pty", mib(game_peak), f"echo {mib(echo_peak)}",
              "< 4 MiB", game_peak < 4096)


def redirected_figures(table, settings, binary, echo_peak):
    cat = shutil.which("cat")
    workdir = tempfile.mkdtemp(prefix="pivrak-bench-",
                               dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    big_steps = FLOAT_LIMIT + (1 << 20)
    try:
        block = b" " * (64 << 20)
        status("redirected: a baseline game without steps")
        baseline_path = game_input(workdir, "baseline", 0)
        baselines = [run_redirected([binary], baseline_path) for _ in range(3)]
        baseline_cpu = statistics.median(r.cpu for r in baselines)
        for label, steps in (("1M steps", 1_000_000), ("2^24+2^20 keys", big_steps)):
            status(f"redirected: {steps} spaces, {settings.repeats}x, and cat of the same bytes")
            path = game_input(workdir, f"steps{steps}", steps)
            runs, copies = [], []
            for _ in range(settings.repeats):
                run = run_redirected([binary], path)
                if run.exit_code != 0 or run.written is None:
                    raise BenchError(f"redirected game: exit {run.exit_code}")
                runs.append(run)
                copies.append(cat_copy(cat, workdir, run.written, block))
            os.remove(path)
            game_cpu = statistics.median(r.cpu for r in runs)
            copy = statistics.median(c.cpu for c in copies)
            keys = steps + 1  # the spaces and the Q, all through the play loop
            rate = keys / (game_cpu - baseline_cpu) if game_cpu > baseline_cpu else float("inf")
            table.add(f"keys/s redirected, {label}", f"{rate / 1e6:.2f} M/s",
                      f"cat {keys / copy / 1e6:.2f} M/s", ">= 10 M/s", rate >= 10e6)
            written = statistics.median(r.written for r in runs)
            game_wall = statistics.median(r.wall for r in runs)
            copy_wall = statistics.median(c.wall for c in copies)
            table.note(f"{label}: {written / 1e6:.1f} MB written per game; game CPU"
                       f" {game_cpu:.3f} s (baseline {baseline_cpu:.3f} s), wall {game_wall:.3f} s"
                       f" with start and reveal; cat CPU {copy:.3f} s, wall {copy_wall:.3f} s")
    finally:
        shutil.rmtree(workdir, ignore_errors=True)

    status("piped game: 2^24+2^20 spaces, then solved")
    line, code, sent, piped_peak = solved_piped_game(binary, big_steps)
    shown = "1.677722E+07"  # 16777216 in the 7-digit number format
    ok = code == 0 and line is not None and f" {shown} " in line
    table.add("move count after 2^24+2^20 keys", line or "no result line",
              f"{FLOAT_LIMIT} shows as {shown}", f"stops at {FLOAT_LIMIT}", ok)
    if piped_peak is not None:
        table.add("peak memory, piped 2^24 game", mib(piped_peak), f"echo {mib(echo_peak)}",
                  "< 4 MiB", piped_peak < 4096)
    table.note(f"piped game: {sent} keys sent, exit {code}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the CMake build directory")
    parser.add_argument("--windows-build", default="build-windows",
                        help="the Windows build directory, for the figure under wine")
    parser.add_argument("--quick", action="store_true", help="shorter windows, fewer samples")
    parser.add_argument("--strict", action="store_true", help="exit 1 when a goal is missed")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    binary = os.path.join(build, "app", "pivrak")
    echo = os.path.join(build, "bench", "echo_raw")
    poll_loop = os.path.join(build, "bench", "poll_loop")
    for path in (binary, echo, poll_loop):
        if not os.access(path, os.X_OK):
            sys.exit(f"missing {path}: build the targets pivrak and pivrak_bench_tools")

    settings = Settings(args.quick)
    table = Table()
    random.seed(1)
    references = loop_references(settings, poll_loop)
    echo_peak, long_peak = pty_figures(table, settings, binary, echo, references)
    scripted_figures(table, settings, binary, echo, echo_peak, long_peak)
    redirected_figures(table, settings, binary, echo_peak)
    wine_figures(table, os.path.abspath(args.windows_build), settings.paste, settings.repeats,
                 status)

    table.note(f"wake-ups and CPU over a {settings.window:g} s window: voluntary and involuntary "
               "context switches from /proc/PID/status; on-CPU time from /proc/PID/schedstat "
               "(judged), and utime+stime from /proc/PID/stat in "
               f"{1000 / CLOCK_TICKS:.0f} ms ticks")
    table.note("keys/s: game CPU time less a game without steps (so without start-up and the "
               "reveal's pauses), beside cat's CPU time for the same bytes; output to /dev/null")
    table.note("peak memory: VmHWM while the program waits for its last key")
    print(flush=True)
    table.print()
    missed = [r[0] for r in table.rows if r[4] == "FAIL"]
    met = sum(1 for r in table.rows if r[4] == "pass")
    print(f"\n{met} of {met + len(missed)} goals met" +
          (": missed " + "; ".join(missed) if missed else ""), flush=True)
    return 1 if (missed and args.strict) else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except BenchError as error:
        sys.exit(f"benchmark failed: {error}")
