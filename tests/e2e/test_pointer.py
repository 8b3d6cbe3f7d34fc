"""The mouse on the real window's menu: a click on an entry chooses it as
Up, Down and Enter would, and a click off the entries does nothing. Exit
ends the game with status 0; Restart begins a new run, which the game's own
trace shows, and the run's tape (keys only) replays to that very trace.
Where the entries lie is asked of the game (zodavezo-menu-points)."""

import json
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

EXIT_TIMEOUT = 10  # seconds for the game to end once asked to
# Seconds in which a click that did something would have shown it: a few
# frames at the game's 30 a second.
SETTLE = 0.5
OFF_THE_PANEL = (60, 560)  # field pixels, far from the menu panel


def selection_is(entry):
    return lambda picture: e2e.menu_selection(picture) == entry


def open_menu(window):
    window.press("Escape")
    window.expect(selection_is(e2e.CONTINUE), "the menu with Continue selected")


def click_off_the_entries(window, centers):
    """Clicks off the panel and in the panel's rows under the last entry
    (its credit line): the menu stays as it was."""
    exit_x, exit_y = centers[e2e.EXIT]
    credit_y = e2e.PANEL_BOX[3] - 5
    for x, y in (OFF_THE_PANEL, (exit_x, credit_y)):
        window.click(x, y)
    time.sleep(SETTLE)
    shot = window.screenshot()
    e2e.check_pictures(e2e.menu_selection(shot) == e2e.CONTINUE,
                       "a click off the entries changed the menu", shot)


def test_a_click_on_exit_ends_the_game(session):
    xvfb = session.start_xvfb()
    centers = session.menu_entry_centers()

    def scenario(game, window, first_frame):
        open_menu(window)
        click_off_the_entries(window, centers)
        window.click(*centers[e2e.EXIT])
        status = game.exit_status(EXIT_TIMEOUT)
        e2e.check(status == 0, "exit status %s after a click on Exit" % status)

    e2e.play(session, xvfb, scenario)


def restarts(lines):
    """The passes of the trace in which a Restart began a new run: the menu
    open before, then closed with the run stopped and a new live one next."""
    return [now["pass"] for before, now, after in zip(lines, lines[1:], lines[2:])
            if before.get("inMenu") and now.get("inMenu") is False
            and now.get("running") is False and after.get("running") is True
            and after.get("phase") == "live"]


def test_a_click_on_restart_begins_a_new_run_on_tape(session):
    xvfb = session.start_xvfb()
    centers = session.menu_entry_centers()
    with tempfile.TemporaryDirectory() as folder:
        tape = os.path.join(folder, "run.tape")
        trace = os.path.join(folder, "run.trace")
        game = session.start_game(xvfb, args=("--record", tape, "--trace", trace))
        window = game.wait_for_window()
        window.wait_for_first_frame()
        open_menu(window)
        window.click(*centers[e2e.RESTART])
        window.expect(lambda shot: not e2e.menu_shown(shot), "the menu closed by Restart")
        # A rock may end the new run at once and open the menu with Restart
        # selected: Exit is then one entry down instead of two, and the
        # click chooses it either way.
        window.press("Escape")
        window.expect(e2e.menu_shown, "the menu")
        window.click(*centers[e2e.EXIT])
        status = game.exit_status(EXIT_TIMEOUT)
        e2e.check(status == 0, "exit status %s after a click on Exit (%s)" % (
            status, game.log_tail()))

        with open(trace, "rb") as file:
            played = file.read().decode()
        lines = [json.loads(line) for line in played.splitlines()]
        e2e.check(len(restarts(lines)) == 1, "the trace shows %d restarts, not 1" % len(
            restarts(lines)))
        e2e.check(lines[-1].get("quit") is True, "the trace does not end with the quit")
        replay = session.run(session.sim_binary(), "--tape", tape)
        e2e.check(replay.returncode == 0 and replay.stdout.decode() == played,
                  "the tape does not replay to the game's trace (status %d): %s" % (
                      replay.returncode, replay.stderr.decode(errors="replace")))


if __name__ == "__main__":
    e2e.main([
        test_a_click_on_exit_ends_the_game,
        test_a_click_on_restart_begins_a_new_run_on_tape,
    ])
