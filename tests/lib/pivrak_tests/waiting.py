"""The one way the tests wait: ask for an effect until it shows, never sleep
for a time that is meant to be long enough.

Every wait takes its arguments in the same order: what to ask, what it
waits for (named in the failure), then how long at most.
"""

import time

# How often a wait asks again, unless its step does the waiting itself (a
# read with a timeout, a condition).
POLL_SECONDS = 0.02


class Timeout(AssertionError):
    pass


def wait_for(predicate, what, timeout=10.0, shown=None, step=None):
    """Asks predicate() until it gives a true value, and returns that value.

    Between two questions it runs step() (by default a sleep of
    POLL_SECONDS): a step that reads what the program writes is the wait.
    After `timeout` seconds it fails with Timeout naming `what`, followed by
    shown() when given (the screen, for example).
    """
    deadline = time.monotonic() + timeout
    while True:
        found = predicate()
        if found:
            return found
        if time.monotonic() > deadline:
            raise Timeout(f"timed out waiting for {what}" + (f"; {shown()}" if shown else ""))
        if step is None:
            time.sleep(POLL_SECONDS)
        else:
            step()


def holds(predicate, seconds, what, shown=None):
    """Checks that predicate() stays true for `seconds`: for what must not
    happen however long one waits."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not predicate():
            raise AssertionError(f"{what} did not hold" + (f"; {shown()}" if shown else ""))
        time.sleep(POLL_SECONDS)


def wait_steady(measure, what, timeout, seconds, accept=bool):
    """Until measure() has given one and the same accepted value (by
    default, any but zero) for `seconds`; returns that value. For a state
    that shows only as the absence of change: a full pipe, a terminal that
    takes no more."""
    since = []  # [value, the time it was first seen]

    def steady():
        value, now = measure(), time.monotonic()
        if not accept(value) or not since or since[0] != value:
            since[:] = [value, now]
            return None
        return (value,) if now - since[1] >= seconds else None

    return wait_for(steady, what, timeout)[0]
