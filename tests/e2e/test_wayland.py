"""The game under a real Wayland compositor: weston, run inside Xvfb with its
x11 backend, shows its desktop in one X window, where the tests read the
game's pictures back and send it keys and pointer clicks through XTEST. The
first picture is the headless runner's, the keys reach the game once a click
on its surface has given it the keyboard, a window made bigger and the whole
screen (F11) show the field centred at a whole-number scale, the title bar's
close button ends the game with status 0, and a lost compositor ends it with
its own message and status 1. A compositor that offers no seat (weston's
headless backend) is named, never a crash."""

import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402
import test_desktop  # noqa: E402
import test_picture  # noqa: E402

# The desktop: big enough for the field at 2x, in one colour that the game
# never draws, with no panel and clear pointers (write_clear_pointers), so
# that whatever is not that colour is the game's window.
DESKTOP_SIZE = (1700, 1300)
BACKGROUND = (255, 0, 255)
# No key repeat: SDL repeats Wayland keys itself, and a test's key press on
# a busy machine could otherwise come twice (Escape twice: the menu gone).
WESTON_INI = """[core]
idle-time=0
[shell]
panel-position=none
background-color=0xffff00ff
[keyboard]
repeat-rate=0
"""
SOCKET = "zodavezo-test"
START_TIMEOUT = 15  # seconds for weston to show its desktop
EXIT_TIMEOUT = 10   # seconds for a game that should end by itself
# The first pixel of a 1:1 field in reading order that is pure red: the top
# of the fuel gauge.
FIRST_RED = (16, 4)
# libdecor's title bar: at least this many rows; its close button is the
# last of its buttons, this many pixels in from the window's right edge; the
# title's letters have at least this many pixels this light in every colour.
TITLE_MIN_HEIGHT = 16
CLOSE_BUTTON_INSET = 16
TITLE_LIGHT = 200
TITLE_MIN_PIXELS = 20
# Pixels a window of 794 x 600 grows by to hold the field twice, with room.
GROWTH = (810, 625)


class Weston:
    """weston on an Xvfb, its sockets in a runtime folder of its own."""

    def __init__(self, xvfb, backend="x11", size=DESKTOP_SIZE):
        self.xvfb = xvfb
        self.folder = tempfile.mkdtemp(prefix="zodavezo-weston-")  # mode 0700
        with open(os.path.join(self.folder, "weston.ini"), "w") as config:
            config.write(WESTON_INI)
        write_clear_pointers(os.path.join(self.folder, "icons", "default", "cursors"))
        self._log = open(os.path.join(self.folder, "weston.log"), "wb")
        env = self.client_env()
        self.process = subprocess.Popen(
            ["weston", "--backend=%s-backend.so" % backend, "--socket=" + SOCKET,
             "--width=%d" % size[0], "--height=%d" % size[1], "--use-pixman",
             "--idle-time=0", "--config=" + os.path.join(self.folder, "weston.ini")],
            env=env, stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT)
        self.xwindow = None
        ready = e2e.wait_until(lambda: self.process.poll() is not None or (
            os.path.exists(os.path.join(self.folder, SOCKET)) and self._desktop_shown(backend)),
            START_TIMEOUT)
        if not ready or self.process.poll() is not None:
            log = self.log()
            self.stop()
            raise e2e.CheckFailed("weston did not start: " + log)

    def _desktop_shown(self, backend):
        if backend != "x11":
            return True
        for xwindow in self.xvfb.x.screen().root.query_tree().children:
            geometry = xwindow.get_geometry()
            if (geometry.width, geometry.height) == DESKTOP_SIZE:
                self.xwindow = xwindow
                # Two corners, painted once the desktop's shell has drawn.
                desktop = self.screenshot()
                return (desktop.rgb(desktop.width - 1, 0) == BACKGROUND
                        and desktop.rgb(0, desktop.height - 1) == BACKGROUND)
        return False

    def client_env(self):
        """An environment on the Xvfb (none without one) and the runtime
        folder, with no other display to pick."""
        if self.xvfb:
            env = self.xvfb.env()
        else:
            env = dict(os.environ, ZODAVEZO_NO_MESSAGE_BOX="1")
            for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XAUTHORITY"):
                env.pop(name, None)
        env.update(XDG_RUNTIME_DIR=self.folder, XCURSOR_PATH=os.path.join(self.folder, "icons"),
                   XCURSOR_THEME="default")
        return env

    def env(self, decorations=True):
        """The game's environment: weston's socket and SDL's Wayland driver;
        without decorations, no libdecor title bar around the window."""
        env = self.client_env()
        env.update(WAYLAND_DISPLAY=SOCKET, SDL_VIDEODRIVER="wayland")
        if not decorations:
            env["SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR"] = "0"
        return env

    def screenshot(self):
        return e2e._screenshot(self.xvfb.x, self.xwindow)

    def pointer(self, *actions):
        """Runs xdotool pointer commands; positions are on the desktop."""
        origin = self.xwindow.translate_coords(self.xvfb.x.screen().root, 0, 0)
        args = []
        for action in actions:
            if action[0] == "mousemove":
                action = ("mousemove", str(action[1] - origin.x), str(action[2] - origin.y))
            args += list(action)
        env = dict(os.environ, DISPLAY=self.xvfb.display)
        subprocess.run(["xdotool", *args], env=env, check=True, timeout=e2e.STOP_TIMEOUT)

    def park_pointer(self):
        """Puts the pointer in the desktop's corner, off the middle of the
        game's window, where a press of its button would land."""
        self.pointer(("mousemove", 0, 0))

    def kill(self, signal_number):
        self.process.send_signal(signal_number)
        self.process.wait(e2e.STOP_TIMEOUT)

    def log(self):
        """The last lines of weston's log."""
        with open(os.path.join(self.folder, "weston.log"), errors="replace") as log:
            return "".join(log.readlines()[-20:])

    def stop(self):
        e2e._stop_process(self.process)
        self._log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


# The pointer shapes weston and SDL ask for while the tests run.
POINTER_NAMES = ("left_ptr", "default", "arrow", "grabbing", "move", "dnd-move", "fleur",
                 "bottom_right_corner", "se-resize", "top_left_corner", "nw-resize",
                 "text", "xterm", "hand1", "pointer", "watch", "wait")


def write_clear_pointers(folder):
    """A pointer theme (for XCURSOR_PATH) whose every pointer is one clear
    pixel: weston draws the pointer over whatever lies under it, and the
    pictures must show the game's pixels alone."""
    image = 0xFFFD0002  # the Xcursor chunk type of an image
    nominal = 24
    cursor = struct.pack("<4sIII", b"Xcur", 16, 0x10000, 1)
    cursor += struct.pack("<III", image, nominal, 28)
    cursor += struct.pack("<IIIIIIIIII", 36, image, nominal, 1, 1, 1, 0, 0, 0, 0)
    os.makedirs(folder)
    for name in POINTER_NAMES:
        with open(os.path.join(folder, name), "wb") as out:
            out.write(cursor)


def window_box(desktop):
    """(left, top, right, bottom), exclusive, of what is not the desktop's
    background: the game's window with its title bar and shadow, if any;
    None if none. (The pointers are clear: nothing else is drawn.)"""
    rows = [y for y in range(desktop.height)
            if desktop.row(y).count(BACKGROUND) != desktop.width]
    if not rows:
        return None
    lefts, rights = [], []
    for y in rows:
        row = desktop.row(y)
        lefts.append(next(x for x, pixel in enumerate(row) if pixel != BACKGROUND))
        rights.append(desktop.width - next(
            x for x, pixel in enumerate(reversed(row)) if pixel != BACKGROUND))
    return min(lefts), rows[0], max(rights), rows[-1] + 1


def title_bar_rows(desktop, left, top):
    """The rows right above the content at (left, top) that hold no trace
    of the background: the title bar, not the shadow around the window
    (the background darkened)."""
    def magenta(pixel):
        return pixel[1] == 0 and pixel[0] == pixel[2] > 0
    rows = []
    for y in range(top - 1, -1, -1):
        if magenta(desktop.rgb(left, y)):
            break
        rows.insert(0, y)
    return rows


def crop(picture, left, top, width, height):
    return e2e.Picture(width, height, [picture.row(y)[left:left + width]
                                       for y in range(top, top + height)])


class GameWindow(e2e.Window):
    """The game's window on weston's desktop, handled as test_desktop and
    test_picture handle an X window: screenshot() is its content, press()
    sends keys to weston, which hands them to the surface it activated."""

    def __init__(self, weston, decorated):
        super().__init__(weston.xvfb.x, weston.xwindow)
        self.weston = weston
        self.decorated = decorated

    def content_box(self, desktop):
        """(left, top, width, height) of the window's content, or None. With
        a title bar and libdecor's shadow around it, the fuel gauge marks
        where a 1:1 field lies."""
        box = window_box(desktop)
        if box is None:
            return None
        left, top, right, bottom = box
        if not self.decorated:
            return left, top, right - left, bottom - top
        for y in range(top, bottom):
            row = desktop.row(y)
            if e2e.RED in row:
                width, height = e2e.FIELD_SIZE
                return row.index(e2e.RED) - FIRST_RED[0], y - FIRST_RED[1], width, height
        return None

    def screenshot(self):
        desktop = self.weston.screenshot()
        box = self.content_box(desktop)
        if box is None:  # nothing of the game yet: the desktop, at the field's size
            width, height = e2e.FIELD_SIZE
            return e2e.Picture(width, height, [[BACKGROUND] * width] * height)
        return crop(desktop, *box)

    def take_keyboard(self, attempts=3):
        """Clicks in the content, which makes weston hand the game the
        keyboard, then takes the pointer away; then shows the aim line with
        L, which proves the keys arrive (a click the game missed is made
        again)."""
        # The X focus on weston's window first, as press() puts it, so that
        # it no longer moves once weston has given the game the keyboard.
        self.focus()
        for _ in range(attempts):
            box = e2e.wait_until(lambda: self.content_box(self.weston.screenshot()),
                                 e2e.WINDOW_TIMEOUT)
            e2e.check(box, "the game's window is not on weston's desktop")
            left, top, width, height = box
            self.weston.pointer(("mousemove", left + width // 2, top + height - 10),
                                ("click", "1"))
            self.weston.park_pointer()
            self.press("l")
            if self.wait_for_picture(aim_line_shown, e2e.PICTURE_TIMEOUT / 2):
                return
        raise e2e.CheckFailed("the keys do not reach the game after %d clicks on it" % attempts)


def aim_line_shown(picture):
    return picture.count(lambda pixel: pixel == e2e.AIM) > 0


def start_game(session, weston, decorated=True):
    """Starts the game on weston and gives it the keyboard; returns the game,
    its window, and the first frame seen and the whole desktop then, both
    taken before any key."""
    game = session.start_game(env=weston.env(decorated))
    window = GameWindow(weston, decorated)
    first_frame = window.wait_for_first_frame()
    desktop = weston.screenshot()
    window.take_keyboard()
    return game, window, first_frame, desktop


def play(session, weston, scenario, decorated=True, attempts=3):
    """e2e.play on weston: again with a new game when a rock ended the run."""
    for attempt in range(1, attempts + 1):
        game, window, first_frame, desktop = start_game(session, weston, decorated)
        try:
            return scenario(game, window, first_frame, desktop)
        except e2e.CheckFailed as failure:
            if attempt == attempts or not game.running() or not e2e.died(window):
                raise
            print("     a rock ended the run (%s); again with a new game" % failure, flush=True)
            game.stop()


def start_weston(session, **options):
    xvfb = session.start_xvfb()
    return session.track(Weston(xvfb, **options))


def test_the_window_shows_the_canvas_takes_keys_and_closes(session):
    canvas = e2e.sim_snapshots(session, test_picture.CANVAS_SCRIPT)
    weston = start_weston(session)

    def compare(game, window, first_frame, desktop):
        left, top, width, height = window.content_box(desktop)
        # libdecor's title bar right above the field, across it, with the
        # game's title in light letters.
        bar = title_bar_rows(desktop, left, top)
        band = [desktop.row(y)[left:left + width] for y in bar]
        light = sum(1 for row in band for pixel in row if min(pixel) >= TITLE_LIGHT)
        e2e.check_pictures(len(bar) >= TITLE_MIN_HEIGHT and light >= TITLE_MIN_PIXELS,
                           "no title bar above the field (%d rows, %d light pixels)" % (
                               len(bar), light), desktop)
        same = test_picture.SameAs(canvas["field"])
        e2e.check_pictures(same(first_frame), "the first frame is not the canvas's: %d pixels "
                           "differ, first %s" % (len(same.wrong), same.wrong[:5]),
                           first_frame, canvas["field"])
        window.press("p")  # after the L that showed the keys arrive
        test_picture.SameAs(canvas["paused"]).expect_on(
            window, "the aim line and the pause label as on the canvas")
        window.press("Escape")
        test_picture.SameAs(canvas["menu"]).expect_on(window, "the menu as on the canvas")
        # The title bar's close button: a close request.
        weston.pointer(("mousemove", left + width - CLOSE_BUTTON_INSET, (bar[0] + top) // 2),
                       ("click", "1"))
        status = game.exit_status(EXIT_TIMEOUT)
        e2e.check(status == 0, "exit status %s after the close button (stderr %r)" % (
            status, game.stderr()))

    play(session, weston, compare)


def test_a_bigger_window_and_the_whole_screen_show_the_field_centred(session):
    weston = start_weston(session)
    game, window, _, _ = start_game(session, weston, decorated=False)
    field = test_desktop.open_still_menu(window)

    def shows_centred(shot):
        view = fitted_view(shot.width, shot.height)
        return view[2] >= 2 and test_desktop.shows_field_scaled(shot, field, view)

    # weston's own moves: the window dragged to the desktop's corner with
    # the Super key and the left button, then its bottom-right corner dragged
    # with the right button to a size that holds the field twice.
    left, top, width, height = window.content_box(weston.screenshot())
    drag(weston, "1", (left + width // 2, top + height // 2), (-left, -top))
    e2e.check(e2e.wait_until(lambda: window.content_box(weston.screenshot())[:2] == (0, 0),
                             e2e.PICTURE_TIMEOUT), "the window did not move to the corner")
    drag(weston, "3", (width - 20, height - 20), GROWTH)
    window.expect(shows_centred, "the field centred at 2x in a window made bigger")
    window.press("F11")
    window.expect(lambda shot: (shot.width, shot.height) == DESKTOP_SIZE
                  and shows_centred(shot), "the field centred on the whole screen")
    window.press("F11")
    window.expect(lambda shot: (shot.width, shot.height) != DESKTOP_SIZE and shows_centred(shot),
                  "the field centred in the window again")
    e2e.check(game.running(), "the game ended")


def drag(weston, button, start, by, steps=4):
    """Drags with the Super key down, as weston's moves and resizes take."""
    path = [("mousemove", start[0] + by[0] * step // steps, start[1] + by[1] * step // steps)
            for step in range(1, steps + 1)]
    weston.pointer(("keydown", "super"), ("mousemove", *start), ("mousedown", button), *path,
                   ("mouseup", button), ("keyup", "super"))
    weston.park_pointer()


def fitted_view(width, height):
    """(x, y, scale) of the field in a window of that size, as the game fits
    it: the largest whole scale, centred (windows of at least 1x only)."""
    scale = min(width // e2e.FIELD_SIZE[0], height // e2e.FIELD_SIZE[1])
    return ((width - scale * e2e.FIELD_SIZE[0]) // 2, (height - scale * e2e.FIELD_SIZE[1]) // 2,
            scale)


def test_a_lost_compositor_ends_the_game_with_a_message(session):
    for signal_number in (signal.SIGKILL, signal.SIGTERM):
        weston = start_weston(session)
        game, window, _, _ = start_game(session, weston)
        window.press("Left", "space", "Escape")
        weston.kill(signal_number)
        status = game.exit_status(EXIT_TIMEOUT)
        stderr = game.stderr()
        e2e.check(status == 1 and "display %s was lost" % SOCKET in stderr,
                  "after weston's %s: exit status %s (None: still running), stderr %r" % (
                      signal.Signals(signal_number).name, status, stderr))


def test_a_compositor_without_a_seat_is_named(session):
    # weston's headless backend has no input devices: it lists no seat.
    weston = session.track(Weston(None, backend="headless"))
    game = session.start_game(env=weston.env())
    status = game.exit_status(EXIT_TIMEOUT)
    stderr = game.stderr()
    e2e.check(status == 1 and "offers no seat" in stderr and SOCKET in stderr,
              "exit status %s (None: still running; negative: a signal), stderr %r" % (
                  status, stderr))


if __name__ == "__main__":
    if e2e.is_windows_build(sys.argv[-1]):
        print("skip: Wayland is Linux's; the Windows build never meets it")
        sys.exit(e2e.ALL_SKIPPED)
    e2e.main([
        test_the_window_shows_the_canvas_takes_keys_and_closes,
        test_a_bigger_window_and_the_whole_screen_show_the_field_centred,
        test_a_lost_compositor_ends_the_game_with_a_message,
        test_a_compositor_without_a_seat_is_named,
    ])
