"""A soak of the real game: for a bounded time a seeded random stream of the
player's keys and others (taps, held keys, bursts), with a restart or a
continue from the menu every few seconds; the game must stay alive and
answer its keys all along, keep its resident memory flat once settled, and
still end with status 0 on Escape, Up, Enter at the end.

Enter is never part of the random stream: with the menu on Exit it would end
the game. It is pressed only on a quiet game whose screenshot shows the menu
with Continue or Restart selected; nothing else can move the selection to
Exit before the game reads that Enter.

    /usr/bin/python3 tests/e2e/test_soak.py build/zodavezo

ZODAVEZO_SOAK_SECONDS sets the length (scripts/soak.sh runs it for minutes);
ZODAVEZO_SOAK_SEED replays the key stream that a failed run printed."""

import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

SOAK_SECONDS = 75  # of random keys, when ZODAVEZO_SOAK_SECONDS is not set
# Seconds in which the memory settles (glyphs rendered, buffers grown) before
# it must stay flat: a minute, or a third of a shorter soak.
SETTLE_SECONDS = 60
# KiB the resident memory may wander above what it was once settled: the
# allocator's and the X library's buffers breathe a little; a leak grows on.
RSS_SLACK_KB = 1024
MENU_EVERY = 4.0     # seconds of random keys between visits to the menu
QUIET_SECONDS = 0.3  # for every key sent to be handled and drawn
EXIT_TIMEOUT = 10    # seconds for the game to end once asked to
RECENT_ACTIONS = 40  # how many of the last actions a failure shows

STEERING = ["Left", "Right", "Up", "space"]
COMMANDS = ["p", "P", "l", "L", "Escape", "Up", "Down"]
# Keys the game has no use for, and letters and modifiers around its own.
OTHERS = ["a", "q", "z", "x", "Tab", "BackSpace", "Delete", "Home", "End",
          "Insert", "Prior", "Next", "F1", "F10", "1", "9", "KP_5", "KP_Add",
          "minus", "period", "slash", "Shift_L", "Control_L", "Alt_L",
          "shift+p", "shift+l", "ctrl+l"]
# Enter ends the game from the menu's Exit entry: never sent at random.
NEVER_AT_RANDOM = {"Return", "KP_Enter"}


def soak_seconds():
    return float(os.environ.get("ZODAVEZO_SOAK_SECONDS", SOAK_SECONDS))


class Soak:
    """One soak: the game, its window, the seeded stream of keys and what
    was done and measured so far."""

    def __init__(self, game, window, seed):
        self.game = game
        self.window = window
        self.seed = seed
        self.rng = random.Random(seed)
        self.start = time.monotonic()
        self.actions = []
        self.restarts = 0
        self.rss = []  # (seconds since the start, KiB)

    def elapsed(self):
        return time.monotonic() - self.start

    def note(self, action):
        self.actions.append("%6.1fs %s" % (self.elapsed(), action))

    def failure(self, failure):
        recent = "\n    ".join(self.actions[-RECENT_ACTIONS:])
        return e2e.CheckFailed(
            "%s\n  seed %d (ZODAVEZO_SOAK_SEED=%d replays it), %d restarts; the last"
            " actions:\n    %s" % (failure, self.seed, self.seed, self.restarts, recent))

    # --- Random keys ---------------------------------------------------------

    def random_key(self):
        group = self.rng.choices([STEERING, COMMANDS, OTHERS], weights=[5, 3, 2])[0]
        key = self.rng.choice(group)
        assert key not in NEVER_AT_RANDOM
        return key

    def random_action(self):
        kind = self.rng.choices(["tap", "hold", "burst"], weights=[6, 3, 1])[0]
        if kind == "tap":
            keys = [self.random_key() for _ in range(self.rng.randint(1, 4))]
            delay = self.rng.randint(10, 60)
            self.note("tap %s (%d ms apart)" % (" ".join(keys), delay))
            self.window.press(*keys, delay_ms=delay)
        elif kind == "hold":
            keys = self.rng.sample(STEERING, self.rng.randint(1, 2))
            seconds = self.rng.uniform(0.05, 1.0)
            self.note("hold %s for %.2fs" % (" ".join(keys), seconds))
            self.window.hold(*keys)
            try:
                time.sleep(seconds)
            finally:
                self.window.release(*keys)
        else:
            key = self.random_key()
            count = self.rng.randint(5, 20)
            self.note("burst of %d %s" % (count, key))
            self.window.press(*[key] * count, delay_ms=5)

    # --- The menu ------------------------------------------------------------

    def open_menu(self):
        """The menu as it shows once the keys sent so far have been handled,
        opened with Escape if it is closed."""
        time.sleep(QUIET_SECONDS)
        picture = self.window.screenshot()
        if not e2e.menu_shown(picture):
            self.note("Escape to open the menu")
            self.window.press("Escape")
            picture = self.window.expect(e2e.menu_shown, "the menu after Escape")
        return picture

    def select(self, entry, picture):
        """Moves the highlight to the entry, watching it move."""
        selected = e2e.menu_selection(picture)
        e2e.check_pictures(selected is not None, "the menu shows no selection", picture)
        while selected != entry:
            key = "Down" if (entry - selected) % 3 == 1 else "Up"
            self.note("%s towards entry %d" % (key, entry))
            self.window.press(key)
            wanted = (selected + (1 if key == "Down" else -1)) % 3
            self.window.expect(lambda shot: e2e.menu_selection(shot) == wanted,
                               "entry %d selected after %s" % (wanted, key))
            selected = wanted

    def choose(self, entry):
        """Carries out Continue or Restart from the menu: Enter only once the
        screen shows that entry selected on a quiet game."""
        assert entry in (e2e.CONTINUE, e2e.RESTART)
        self.select(entry, self.open_menu())
        self.note("Return on entry %d" % entry)
        self.window.press("Return")
        if entry == e2e.RESTART:
            # A new run begins with the menu closed (the field under it is
            # new); only a run dead for 3 s shows the menu again.
            self.window.expect(lambda shot: not e2e.menu_shown(shot),
                               "the new run after Restart")
            self.restarts += 1

    def visit_menu(self):
        e2e.check(self.game.running(), "the game ended (status %s), stderr %r"
                  % (self.game.process.poll(), self.game.stderr()))
        entry = e2e.RESTART if self.rng.random() < 0.7 else e2e.CONTINUE
        self.choose(entry)
        self.rss.append((self.elapsed(), self.game.resident_kb()))

    # --- The soak ------------------------------------------------------------

    def run(self, seconds):
        next_visit = MENU_EVERY
        while self.elapsed() < seconds:
            self.random_action()
            if self.elapsed() >= next_visit:
                self.visit_menu()
                next_visit = self.elapsed() + MENU_EVERY

    def check_memory(self, seconds):
        settle = min(SETTLE_SECONDS, seconds / 3)
        settled = [kb for at, kb in self.rss if at >= settle]
        e2e.check(len(settled) >= 2, "only %d memory samples after %.0fs: %s"
                  % (len(settled), settle, self.rss))
        half = len(settled) // 2
        before, after = max(settled[:half]), max(settled[half:])
        e2e.check(after <= before + RSS_SLACK_KB,
                  "resident memory grew from %d KiB to %d KiB; samples (s, KiB): %s"
                  % (before, after, self.rss))

    def exit_from_menu(self):
        """From a new run: Escape opens the menu on Continue, Up wraps to
        Exit, Enter ends the game."""
        self.choose(e2e.RESTART)
        self.note("Escape Up Return to exit")
        self.window.press("Escape", "Up", "Return", delay_ms=50)
        status = self.game.exit_status(EXIT_TIMEOUT)
        e2e.check(status == 0, "exit status %s after Escape, Up, Enter" % status)
        e2e.check(self.game.stdout() == "" and self.game.stderr() == "",
                  "printed %r %r" % (self.game.stdout(), self.game.stderr()))


def test_random_keys_leave_the_game_alive_answering_and_flat(session):
    seed = int(os.environ.get("ZODAVEZO_SOAK_SEED", random.SystemRandom().randrange(1 << 32)))
    seconds = soak_seconds()
    print("     seed %d, %.0f s of random keys" % (seed, seconds), flush=True)
    xvfb = session.start_xvfb()
    game = session.start_game(xvfb)
    window = game.wait_for_window()
    window.wait_for_first_frame()
    soak = Soak(game, window, seed)
    try:
        soak.run(seconds)
        soak.check_memory(seconds)
        soak.exit_from_menu()
    except e2e.CheckFailed as failure:
        raise soak.failure(failure) from None
    sizes = [kb for _, kb in soak.rss]
    print("     %d restarts; resident memory %d to %d KiB in %d samples, %d KiB at the end"
          % (soak.restarts, min(sizes), max(sizes), len(sizes), sizes[-1]), flush=True)


if __name__ == "__main__":
    e2e.main([test_random_keys_leave_the_game_alive_answering_and_flat])
