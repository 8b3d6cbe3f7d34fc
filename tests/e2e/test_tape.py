"""Record and replay on the real window: a run played with --record and
--trace, replayed by zodavezo-sim --tape and by the game's own --replay,
prints the very same trace."""

import json
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

EXIT_TIMEOUT = 10    # seconds for the game to end once asked to
REPLAY_TIMEOUT = 60  # seconds for a replay at the recorded pace, and more


def run_game(session, xvfb, *args):
    """Starts the game with these arguments; it is stopped with the test."""
    return session.start_game(xvfb, args=args)


def first_difference(expected, got):
    for number, (one, other) in enumerate(zip(expected.splitlines(), got.splitlines()), 1):
        if one != other:
            return "line %d: %.200s ... against %.200s ..." % (number, one, other)
    return "lengths %d and %d lines" % (len(expected.splitlines()), len(got.splitlines()))


def test_a_recorded_run_replays_to_the_games_own_trace(session):
    xvfb = session.start_xvfb()
    with tempfile.TemporaryDirectory() as folder:
        tape = os.path.join(folder, "run.tape")
        trace = os.path.join(folder, "run.trace")
        game = run_game(session, xvfb, "--record", tape, "--trace", trace)
        window = game.wait_for_window()
        window.wait_for_first_frame()
        window.hold("Left", "space")
        time.sleep(1)
        window.release("Left", "space")
        window.press("p", "p", "l", "Right", "Right")
        # Exit from the menu; should a rock have ended the run meanwhile
        # (its menu has another entry selected), the close request ends it.
        window.press("Escape", "Up")
        time.sleep(0.3)
        window.press("Return")
        status = game.exit_status(EXIT_TIMEOUT)
        if status is None:
            window.send_close_request()
            status = game.exit_status(EXIT_TIMEOUT)
        e2e.check(status == 0, "exit status %s (%s)" % (status, game.log_tail()))
        with open(trace, "rb") as file:
            played = file.read().decode()
        e2e.check(played.rstrip().endswith("}") and '"quit":true' in played.splitlines()[-1],
                  "the game's trace does not end with its quit")

        replay = session.run(session.sim_binary(), "--tape", tape)
        e2e.check(replay.returncode == 0, "zodavezo-sim --tape: status %d, %s" % (
            replay.returncode, replay.stderr.decode(errors="replace")))
        replayed = replay.stdout.decode()
        e2e.check(replayed == played, "the replay's trace differs: " +
                  first_difference(played, replayed))

        # A tape is the same input on every system: where another system's
        # runner is named (the Linux one, when testing the Windows game), it
        # replays this tape to the same trace too.
        other_sim = os.environ.get("ZODAVEZO_REFERENCE_SIM")
        if other_sim:
            elsewhere = subprocess.run([other_sim, "--tape", tape], stdin=subprocess.DEVNULL,
                                       capture_output=True, timeout=60)
            e2e.check(elsewhere.stdout.decode() == played,
                      "%s --tape: the trace differs: %s" % (
                          other_sim, first_difference(played, elsewhere.stdout.decode())))
        # The game's own replay, in the window at the recorded pace, ends
        # with the recorded Exit.
        shown_trace = os.path.join(folder, "shown.trace")
        shown = run_game(session, xvfb, "--replay", tape, "--trace", shown_trace)
        status = shown.exit_status(REPLAY_TIMEOUT)
        e2e.check(status == 0, "--replay: exit status %s (%s)" % (status, shown.log_tail()))
        with open(shown_trace, "rb") as file:
            shown_text = file.read().decode()
        e2e.check(shown_text == played, "the shown replay's trace differs: " +
                  first_difference(played, shown_text))
        print("     %d passes, a tape of %d bytes" % (
            len(played.splitlines()) - 2, os.path.getsize(tape)), flush=True)


def test_a_trace_without_a_tape_tells_every_pass(session):
    """--trace alone: the game's clock readings reach the trace without a
    tape, from the start line through every pass to the quit."""
    xvfb = session.start_xvfb()
    with tempfile.TemporaryDirectory() as folder:
        trace = os.path.join(folder, "run.trace")
        game = run_game(session, xvfb, "--trace", trace)
        window = game.wait_for_window()
        window.wait_for_first_frame()
        time.sleep(0.5)
        window.send_close_request()
        status = game.exit_status(EXIT_TIMEOUT)
        e2e.check(status == 0, "exit status %s (%s)" % (status, game.log_tail()))
        with open(trace, "rb") as file:
            lines = [json.loads(line) for line in file.read().decode().splitlines()]
        e2e.check(len(lines) >= 3, "the trace holds %d lines" % len(lines))
        e2e.check(lines[0]["pass"] == 0 and lines[0]["phase"] == "start",
                  "the first line is not the start: %.200r" % lines[0])
        e2e.check(lines[-1] == {"quit": True, "pass": lines[-2]["pass"] + 1},
                  "the last line is not the quit in the pass after the last: %.200r" % lines[-1])
        passes = [line["pass"] for line in lines[:-1]]
        e2e.check(passes == list(range(len(passes))), "the passes do not count up by one")
        # The start-up reads no clock of its own: its line shows 0.
        clocks = [line["clock"] for line in lines[:-1]]
        e2e.check(clocks[-1] > 0 and clocks == sorted(clocks),
                  "the clock readings do not go forward: %.300r" % clocks)


def test_unknown_options_print_the_usage_and_exit_2(session):
    xvfb = session.start_xvfb()
    game = run_game(session, xvfb, "--fast")
    status = game.exit_status(EXIT_TIMEOUT)
    e2e.check(status == 2, "exit status %s" % status)
    e2e.check("unknown option --fast" in game.stderr() and "usage:" in game.stderr(),
              "stderr: %r" % game.stderr())


def project_version():
    """The version that CMakeLists.txt's project() sets."""
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    with open(os.path.join(root, "CMakeLists.txt")) as cmake:
        match = re.search(r"project\(zodavezo VERSION ([0-9.]+)", cmake.read())
    e2e.check(match is not None, "no project(zodavezo VERSION ...) in CMakeLists.txt")
    return match.group(1)


def test_version_prints_one_line_and_exits_0(session):
    xvfb = session.start_xvfb()
    game = run_game(session, xvfb, "--version")
    status = game.exit_status(EXIT_TIMEOUT)
    e2e.check(status == 0, "exit status %s; stderr %r" % (status, game.stderr()))
    # One line, ended as the system ends lines in text.
    e2e.check(game.stdout() in ("zodavezo %s\n" % project_version(),
                                "zodavezo %s\r\n" % project_version()),
              "stdout %r, stderr %r" % (game.stdout(), game.stderr()))


if __name__ == "__main__":
    e2e.main([test_a_recorded_run_replays_to_the_games_own_trace,
              test_a_trace_without_a_tape_tells_every_pass,
              test_unknown_options_print_the_usage_and_exit_2,
              test_version_prints_one_line_and_exits_0])
