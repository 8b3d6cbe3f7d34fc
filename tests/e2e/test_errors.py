"""The game in a wrong environment ends with a message of its own on standard
error and status 1, never with a crash, a hang or a library's message: when
its display goes away while it runs, and when DISPLAY names a display that
is not there. (No display at all and no usable font: test_window.py.)"""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

EXIT_TIMEOUT = 10  # seconds for a game that should end by itself

# Xlib's own words when its connection breaks and nobody has taken over.
XLIB_MESSAGES = ("X connection to", "XIO:")

# How the display goes: the server killed outright, or shut down in order.
WAYS_TO_LOSE_THE_DISPLAY = (signal.SIGKILL, signal.SIGTERM)


def check_ended_saying(game, words):
    """The game has ended with status 1, its standard error naming all the
    words and none of Xlib's messages."""
    status = game.exit_status(EXIT_TIMEOUT)
    stderr = game.stderr()
    e2e.check(status == 1, "exit status %s (None: still running after %ss); stderr %r"
              % (status, EXIT_TIMEOUT, stderr))
    e2e.check(all(word in stderr for word in words)
              and not any(message in stderr for message in XLIB_MESSAGES),
              "stderr %r lacks %s or has Xlib's message" % (stderr, words))


def ignored_signals(pid):
    """The signal numbers the process ignores, from its SigIgn mask."""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("SigIgn:"):
                mask = int(line.split()[1], 16)
                return {n for n in range(1, 65) if mask & (1 << (n - 1))}
    raise e2e.CheckFailed("no SigIgn line for process %d" % pid)


def test_losing_the_display_ends_the_game_with_a_message(session):
    for signal_number in WAYS_TO_LOSE_THE_DISPLAY:
        xvfb = session.start_xvfb()
        game = session.start_game(xvfb)
        window = game.wait_for_window()
        window.wait_for_first_frame()
        # Whether the game next writes to the dead server or reads from it is
        # a matter of timing; a write must fail with EPIPE, not kill the game
        # by SIGPIPE before its own message.
        e2e.check(signal.SIGPIPE in ignored_signals(game.pid),
                  "the game does not ignore SIGPIPE, so a dead server can kill it silently")
        window.press("Left", "space", "Escape")
        xvfb.kill(signal_number)
        check_ended_saying(game, ["display " + xvfb.display, "was lost"])


def free_display():
    """A display number that no X server on this machine uses."""
    for number in range(9400, 9500):
        if not (os.path.exists("/tmp/.X11-unix/X%d" % number)
                or os.path.exists("/tmp/.X%d-lock" % number)):
            return ":%d" % number
    raise e2e.CheckFailed("no free display number from 9400 to 9499")


def test_a_display_that_is_not_there_is_named(session):
    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XAUTHORITY"):
        env.pop(name, None)
    env["DISPLAY"] = free_display()
    game = session.start_game(env=env)
    check_ended_saying(game, ["cannot open the window", "DISPLAY=" + env["DISPLAY"]])


if __name__ == "__main__":
    e2e.main([
        test_losing_the_display_ends_the_game_with_a_message,
        test_a_display_that_is_not_there_is_named,
    ])
