"""The program on pipes, no terminal at all: what it prints is read as it
comes, by threads of the run's own, and waited for."""

import os
import subprocess
import threading

from pivrak_tests.game_model import Play, read_board_stream
from pivrak_tests.program import binary, preload_environment
from pivrak_tests.waiting import wait_for


class PipeRun:
    """The program on pipes, in a session of its own (no controlling terminal)."""

    def __init__(self, stdin=subprocess.PIPE, stdout=subprocess.PIPE, library=None):
        env = dict(os.environ, **preload_environment(library)) if library else None
        self.process = subprocess.Popen([binary()], stdin=stdin, stdout=stdout,
                                        stderr=subprocess.PIPE, start_new_session=True, env=env)
        self.output = bytearray()
        self.errors = bytearray()
        self.changed = threading.Condition()
        self.readers = [self._reader(self.process.stderr, self.errors)]
        if self.process.stdout is not None:
            self.readers.append(self._reader(self.process.stdout, self.output))

    def _reader(self, stream, into):
        def run():
            while True:
                data = stream.read1(4096)
                with self.changed:
                    if not data:
                        self.changed.notify_all()
                        return
                    into.extend(data)
                    self.changed.notify_all()
        thread = threading.Thread(target=run, daemon=True)
        thread.start()
        return thread

    def printed(self):
        with self.changed:
            return bytes(self.output)

    def wait_output(self, predicate, what, timeout=10.0):
        """Waits until predicate(bytes so far) holds; returns those bytes."""
        seen = [b""]

        def arrived():
            seen[0] = self.printed()
            return (seen[0],) if predicate(seen[0]) else None

        def more():
            with self.changed:
                if len(self.output) == len(seen[0]):
                    self.changed.wait(0.1)

        return wait_for(arrived, what, timeout, shown=lambda: f"got {self.printed()!r}",
                        step=more)[0]

    def wait_board(self):
        """The board as the output prints it, once it has; the model's Play."""
        return Play(*read_board_stream(self.wait_output(read_board_stream, "the board")))

    def write(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def close_input(self):
        self.process.stdin.close()

    def finish(self, timeout=10.0):
        """Exit status, all output, all of stderr."""
        status = self.process.wait(timeout)
        for reader in self.readers:
            reader.join(timeout)
        if self.process.stdin is not None and not self.process.stdin.closed:
            try:
                self.process.stdin.close()
            except BrokenPipeError:
                pass  # keys it ended before reading, still in our buffer
        for stream in (self.process.stdout, self.process.stderr):
            if stream is not None:
                stream.close()
        return status, bytes(self.output), bytes(self.errors)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
