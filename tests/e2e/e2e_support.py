"""Support for the end-to-end tests of the real game window.

Every test starts its own X server (Xvfb on a display it picks itself), starts
the game on it, finds the game's window and handles it as a player and a
window manager would: keys through xdotool, the close button's request, and
screenshots read back as pixels. Whatever a test starts is stopped when the
test ends, however it ends.

Beside that: the pictures the headless runner draws of the same moments
(sim_snapshots), readers of what the game draws (the ship, the menu and its
selection, the pause label, the rocks), and play(), which starts over with a
new game when a rock ends a run before the test is done with it.

    import e2e_support as e2e

    def test_opens_black(session):
        xvfb = session.start_xvfb()
        game = session.start_game(xvfb)
        window = game.wait_for_window()
        picture = window.screenshot()
        e2e.check(picture.rgb(10, 10) == (0, 0, 0), "not black")

    if __name__ == "__main__":
        e2e.main([test_opens_black])   # argv[1] is the game binary

A binary whose name ends in .exe is the Windows build: it runs under Wine
(the environment of scripts/deps/wine-env.sh) on the same Xvfb, with a small
window manager there too, its snapshots come from zodavezo-sim.exe under Wine,
and the tests of WINE_SKIPS are left out.

Runs with /usr/bin/python3: the standard library and python3-xlib only.
"""

import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

from Xlib import X
from Xlib import display as xdisplay
from Xlib.protocol import event as xevent

GAME_TITLE = "Zodavezo"
FIELD_SIZE = (794, 600)  # pixels: the window's client area

# Seconds. Generous: they bound waits that normally end far sooner.
XVFB_START_TIMEOUT = 15
WINDOW_TIMEOUT = 15
STOP_TIMEOUT = 5
PICTURE_TIMEOUT = 10  # for a picture that the keys just pressed must bring
POLL_INTERVAL = 0.02


class CheckFailed(AssertionError):
    """A check of a test did not hold."""


def check(condition, message):
    """Fails the test with `message` unless `condition` holds."""
    if not condition:
        raise CheckFailed(message)


def check_pictures(condition, message, *pictures):
    """Like check, and on failure saves the pictures as PNG files to look at
    and names them in the message."""
    if not condition:
        paths = [save_picture(picture) for picture in pictures]
        raise CheckFailed(message + "".join("; see " + path for path in paths))


_picture_folder = None  # made when the first picture is saved
_pictures_saved = 0


def save_picture(picture):
    """Saves the picture as a PNG file in a temporary folder of this run's
    own, and returns its path."""
    global _picture_folder, _pictures_saved
    if _picture_folder is None:
        _picture_folder = tempfile.mkdtemp(prefix="zodavezo-e2e-")
    _pictures_saved += 1
    path = os.path.join(_picture_folder, "picture-%d.png" % _pictures_saved)
    picture.save_png(path)
    return path


def wait_until(predicate, timeout, interval=POLL_INTERVAL):
    """Calls `predicate` until it returns something true, and returns that.

    Returns the last (false) result once `timeout` seconds have passed.
    """
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result or time.monotonic() >= deadline:
            return result
        time.sleep(interval)


# --- The X server ------------------------------------------------------------


class Xvfb:
    """A virtual X server on a free display, with one connection to it. Its
    root window is white, so whatever the game leaves unpainted shows."""

    # One screen size for every test, large enough for the field at 2x in a
    # window with Wine's frame around it: under Wine one server serves a
    # whole test run, and its desktop keeps the size of the display it was
    # made on, clipping every later window to it (scripts/test-windows.sh
    # gives the run a display of this size first).
    SCREEN = (1920, 1440)

    def __init__(self, width=SCREEN[0], height=SCREEN[1], depth=24):
        self._window_manager = None
        read_end, write_end = os.pipe()
        self._log = tempfile.TemporaryFile()
        # -displayfd: the server picks a free display and writes its number.
        self._process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx%d" % (width, height, depth), "-nolisten", "tcp",
             "-wr"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=self._log)
        os.close(write_end)
        self._connection = None
        try:
            number = _read_line(read_end, XVFB_START_TIMEOUT)
        finally:
            os.close(read_end)
        if not number:
            self.stop()
            raise RuntimeError("Xvfb did not start: " + self.log())
        self.display = ":" + number

    @property
    def x(self):
        """The test's own connection to the server (python-xlib Display)."""
        if self._connection is None:
            self._connection = xdisplay.Display(self.display)
        return self._connection

    def env(self):
        """An environment for a client of this server: nothing else to pick."""
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XAUTHORITY"):
            env.pop(name, None)
        # A start-up error would otherwise wait in a message box for a click.
        env["ZODAVEZO_NO_MESSAGE_BOX"] = "1"
        return env

    def set_key_repeat(self, on):
        """Turns the server's key auto-repeat on or off. Off, a key held down
        is one key press however long it is held, as a test that holds a
        steering key while a menu may open needs."""
        mode = X.AutoRepeatModeOn if on else X.AutoRepeatModeOff
        self.x.change_keyboard_control(auto_repeat_mode=mode)
        self.x.sync()

    def start_window_manager(self):
        """Starts evilwm on the server. Wine needs one: without it a closed
        window ends its process only after a 2 s wait, and the keyboard
        focus, once lost, never comes back."""
        # evilwm's default font is not among Xvfb's; "fixed" always is.
        self._window_manager = subprocess.Popen(
            ["evilwm", "-fn", "fixed"], env=self.env(), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=self._log)
        # Windows mapped before it has selected SubstructureRedirect on the
        # root would go unmanaged; that selection makes the root's event
        # mask include it.
        redirect = X.SubstructureRedirectMask
        started = wait_until(
            lambda: self._window_manager.poll() is not None
            or self.x.screen().root.get_attributes().all_event_masks & redirect,
            XVFB_START_TIMEOUT)
        if not started or self._window_manager.poll() is not None:
            raise RuntimeError("evilwm did not start: " + self.log())

    def log(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def kill(self, signal_number=signal.SIGKILL):
        """Ends the server with the signal and waits until it is gone: with
        SIGKILL it vanishes as in a crash, with SIGTERM it shuts down."""
        self._process.send_signal(signal_number)
        self._process.wait(STOP_TIMEOUT)

    def stop(self):
        if self._window_manager is not None:
            _stop_process(self._window_manager)
        if self._connection is not None:
            try:
                self._connection.close()
            except Exception:  # the server may be gone already
                pass
            self._connection = None
        _stop_process(self._process)


def _read_line(fd, timeout):
    """Reads one line from a pipe, or returns '' after `timeout` seconds."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return ""
        chunk = os.read(fd, 64)
        if not chunk:
            return ""
        data += chunk
    return data.decode().strip()


def _stop_process(process):
    """Asks the process to end, then kills it if it does not."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(STOP_TIMEOUT)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


# --- Wine --------------------------------------------------------------------

WINE_ENV_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                               os.pardir, os.pardir, "scripts", "deps", "wine-env.sh")
# Seconds the wineserver lives on after its last program, so that a run
# killed outright (CTest's timeout) leaves nothing behind for long.
WINESERVER_LINGER = 10


def is_windows_build(binary):
    return binary.lower().endswith(".exe")


class Wine:
    """The Wine prefix of scripts/deps/wine-env.sh and its wineserver, kept
    up from the first test of a run to the last.

    The prefix and its server are shared with every other user of them
    (cmake/toolchains/wine-run.sh, other test runs): like them, this run
    holds a shared lock on $WINEPREFIX.users while it uses the server, and
    stops the server at its end only if it can then take that lock
    exclusively, so one run never kills another's programs."""

    def __init__(self):
        # The shell file is the one place that knows the setup; take its
        # environment as it leaves it (and the prefix made, if it was not).
        listing = subprocess.run(
            ["bash", "-c", 'source "$0" && zodavezo_wine_init >&2 && env -0',
             WINE_ENV_SCRIPT], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, timeout=300)
        if listing.returncode != 0:
            raise RuntimeError("Wine's environment: " + listing.stderr.decode(
                errors="replace"))
        self.env = dict(item.split("=", 1)
                        for item in listing.stdout.decode().split("\0") if "=" in item)
        self.loader = self.env["ZODAVEZO_WINE"]
        self._server = self.env["WINESERVER"]
        # Python's files are not inherited by the programs it starts, so no
        # Wine helper can keep this run's share of the lock.
        self._users = open(self.env["WINEPREFIX"] + ".users", "a")
        fcntl.flock(self._users, fcntl.LOCK_SH)
        # The server and the helpers that the first program of a session
        # starts, with their output on /dev/null: helpers keep the output
        # they inherit open as long as the server lives, and a pipe read to
        # its end (a runner's stderr, CTest's output) would wait for them.
        # Harmless when the server runs already.
        self._quietly([self._server, "-p%d" % WINESERVER_LINGER])
        self._quietly([self.loader, "cmd.exe", "/c", "exit"])

    def command(self, binary, *args):
        return [self.loader, binary, *args]

    def environment(self, env):
        """`env` with Wine's variables added."""
        return {**env, **{name: value for name, value in self.env.items()
                          if name.startswith("WINE")}}

    def _quietly(self, command):
        # Nothing of it has a window; no display of anyone else's is used.
        env = {name: value for name, value in self.env.items() if name != "DISPLAY"}
        subprocess.run(command, env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=60)

    def stop(self):
        """Lets go of the server; stops it, and waits until it is gone,
        when no other run uses it."""
        fcntl.flock(self._users, fcntl.LOCK_UN)
        try:
            fcntl.flock(self._users, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            pass  # in use by another run, which stops it when done
        else:
            self._quietly([self._server, "-k"])
            self._quietly([self._server, "-w"])
        self._users.close()


# Tests of what only the Linux build does, left out for the Windows build:
# there Wine's own X11 driver, not the game, talks to the X server.
WINE_SKIPS = {
    "test_losing_the_display_ends_the_game_with_a_message":
        "a lost X server is met by Wine, not by the game's code",
    "test_a_display_that_is_not_there_is_named":
        "a missing X display is met by Wine, not by the game's code",
    "test_without_a_display_it_says_so":
        "without DISPLAY Wine itself cannot start the program",
    "test_without_a_font_it_says_so":
        "the Windows build embeds its face; it never asks fontconfig",
    "test_window_class_names_the_game":
        "Wine names the window's WM_CLASS after the .exe",
    "test_icon_is_the_ship_on_black":
        "Wine hands the X server its own 32 x 32 copy of the icon",
}


# --- The game ----------------------------------------------------------------


class Game:
    """The game as a running process, its output kept in files."""

    def __init__(self, command, env, xvfb=None):
        """Runs `command`, the game binary's path and any launcher before it."""
        self.xvfb = xvfb
        # Files, not pipes: helpers that Wine starts inherit them and may
        # outlive the game.
        self._stdout = tempfile.TemporaryFile()
        self._stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            command, env=env, stdin=subprocess.DEVNULL,
            stdout=self._stdout, stderr=self._stderr)

    @property
    def pid(self):
        return self.process.pid

    def exit_status(self, timeout):
        """The exit status once the game has ended, or None if it is still
        running after `timeout` seconds."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def running(self):
        return self.process.poll() is None

    def stdout(self):
        return _read_all(self._stdout)

    def stderr(self):
        return _read_all(self._stderr)

    def log_tail(self, lines=20):
        """The last lines of what the game wrote, for a failed test."""
        return "\n".join(
            "%s of %s:\n%s" % (name, self.process.args, "\n".join(
                text.splitlines()[-lines:]))
            for name, text in (("stdout", self.stdout()), ("stderr", self.stderr()))
            if text)

    def wait_for_window(self, timeout=WINDOW_TIMEOUT):
        """The game's window once it is on screen; fails the test otherwise."""
        window = wait_until(lambda: self.running() and find_window(
            self.xvfb.x, GAME_TITLE, self.pid), timeout)
        check(window, "no window titled %r within %ss (game %s; stderr: %r)" % (
            GAME_TITLE, timeout,
            "running" if self.running() else "exited %s" % self.process.poll(),
            self.stderr()))
        return window

    def resident_kb(self):
        """The game's resident memory now (VmRSS), in KiB."""
        with open("/proc/%d/status" % self.pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise CheckFailed("no VmRSS for the game (pid %d)" % self.pid)

    def stop(self):
        _stop_process(self.process)


def _read_all(file):
    file.seek(0)
    return file.read().decode(errors="replace")


# --- Windows -----------------------------------------------------------------


class Window:
    """A top-level window seen through the test's own X connection."""

    def __init__(self, x, xwindow):
        self.x = x              # python-xlib Display
        self.xwindow = xwindow  # python-xlib Window
        self.id = xwindow.id

    def title(self):
        utf8 = self.xwindow.get_full_property(
            self.x.intern_atom("_NET_WM_NAME"), self.x.intern_atom("UTF8_STRING"))
        if utf8 is not None:
            return _as_text(utf8.value)
        name = self.xwindow.get_wm_name()
        return _as_text(name) if name is not None else None

    def property(self, name):
        """The values of a window property as a list (a str for text), or
        None when unset."""
        prop = self.xwindow.get_full_property(
            self.x.intern_atom(name), X.AnyPropertyType)
        if prop is None:
            return None
        return _as_text(prop.value) if prop.format == 8 else list(prop.value)

    def atom_names(self, name):
        """The names of the atoms a property lists (WM_PROTOCOLS, ...)."""
        return [self.x.get_atom_name(atom) for atom in self.property(name) or []]

    def wm_class(self):
        """(instance, class) of WM_CLASS, or None when unset."""
        value = self.property("WM_CLASS")
        return None if value is None else tuple(value.split("\0")[:2])

    def icon(self):
        """The first image of _NET_WM_ICON as (Picture, alphas), or None.
        The alphas are a list of rows of 0..255."""
        values = self.property("_NET_WM_ICON")
        if not values or len(values) < 2:
            return None
        width, height = values[0], values[1]
        words = values[2:2 + width * height]
        check(len(words) == width * height, "_NET_WM_ICON is cut short")
        rows = [[((w >> 16) & 255, (w >> 8) & 255, w & 255)
                 for w in words[y * width:(y + 1) * width]] for y in range(height)]
        alphas = [[(w >> 24) & 255 for w in words[y * width:(y + 1) * width]]
                  for y in range(height)]
        return Picture(width, height, rows), alphas

    def client_geometry(self):
        """(x, y, width, height) of the client area, x and y on the screen."""
        geometry = self.xwindow.get_geometry()
        origin = self.xwindow.translate_coords(self.x.screen().root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def send_close_request(self):
        """Asks the window to close the way a window manager's close button
        does: a WM_DELETE_WINDOW message of the WM_PROTOCOLS kind."""
        message = xevent.ClientMessage(
            window=self.xwindow, client_type=self.x.intern_atom("WM_PROTOCOLS"),
            data=(32, [self.x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime,
                       0, 0, 0]))
        self.xwindow.send_event(message, event_mask=X.NoEventMask)
        self.x.flush()

    # Keys are X keysym names, as xdotool takes them: "Escape", "Return",
    # "KP_Enter", "Up", "Down", "Left", "Right", "space", "p", "P", ...

    def focus(self):
        """Gives the window the keyboard focus, as a click on it would."""
        self.xwindow.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.x.sync()

    def press(self, *keys, delay_ms=30):
        """Presses and releases each key in turn, `delay_ms` apart."""
        self._xdotool("key", "--delay", str(delay_ms), *keys)

    def hold(self, *keys):
        """Presses the keys and keeps them down until released."""
        self._xdotool("keydown", *keys)

    def release(self, *keys):
        self._xdotool("keyup", *keys)

    def click(self, x, y):
        """Clicks the left mouse button at (x, y) of the client area: the
        pointer moved there and the button pressed and released as a mouse
        does (XTEST)."""
        env = dict(os.environ)
        env["DISPLAY"] = self.x.get_display_name()
        subprocess.run(["xdotool", "mousemove", "--window", str(self.id), str(x), str(y),
                        "click", "1"], env=env, check=True, timeout=STOP_TIMEOUT)

    def _xdotool(self, command, *args):
        # Real key events (XTEST) to the focused window, as a keyboard makes
        # them; xdotool's --window would send synthetic events instead.
        self.focus()
        env = dict(os.environ)
        env["DISPLAY"] = self.x.get_display_name()
        subprocess.run(["xdotool", command, *args], env=env, check=True,
                       timeout=STOP_TIMEOUT)

    def screenshot(self):
        """The client area as it is on screen now."""
        return _screenshot(self.x, self.xwindow)

    def wait_for_picture(self, predicate, timeout=WINDOW_TIMEOUT):
        """The first screenshot for which `predicate(picture)` holds, taken
        until `timeout` seconds have passed; None if none did."""
        def matching_screenshot():
            picture = self.screenshot()
            return picture if predicate(picture) else None
        return wait_until(matching_screenshot, timeout)

    def expect(self, predicate, what, timeout=PICTURE_TIMEOUT):
        """The first screenshot for which `predicate(picture)` holds. Fails
        the test otherwise, naming `what` was awaited and the file where the
        last screenshot taken was saved."""
        last = []

        def matching_screenshot():
            picture = self.screenshot()
            last[:] = [picture]
            return picture if predicate(picture) else None
        picture = wait_until(matching_screenshot, timeout)
        check_pictures(picture is not None, "%s: not on screen within %ss" % (
            what, timeout), *last)
        return picture

    def wait_for_first_frame(self, timeout=WINDOW_TIMEOUT):
        """Waits until the game has drawn its first frame (the window shows
        the full gauges), that is until the start-up wait is over and keys
        act on the game. Fails the test otherwise. Before that the window
        may show anything: black on X11, the white root under Wine."""
        picture = self.wait_for_picture(gauges_drawn, timeout)
        check(picture, "no frame drawn within %ss" % timeout)
        return picture


def find_window(x, title, pid=None):
    """A viewable top-level Window with that title (and that _NET_WM_PID,
    when given), or None."""
    x.sync()
    for xwindow in _top_level_windows(x):
        window = Window(x, xwindow)
        try:
            if xwindow.get_attributes().map_state != X.IsViewable:
                continue
            if window.title() != title:
                continue
            if pid is not None and window.property("_NET_WM_PID") != [pid]:
                continue
            return window
        except Exception:  # the window went away while we looked
            continue
    return None


def _top_level_windows(x):
    """The root's children, and theirs: a window manager such as evilwm
    puts each client window into a frame of its own."""
    for xwindow in x.screen().root.query_tree().children:
        yield xwindow
        try:
            yield from xwindow.query_tree().children
        except Exception:  # the frame went away while we looked
            continue


def _as_text(value):
    return value.decode(errors="replace") if isinstance(value, bytes) else value


# --- Screenshots -------------------------------------------------------------


class Picture:
    """A screenshot: width x height pixels, read as (r, g, b)."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self._rows = rows  # height lists of width (r, g, b) tuples

    def rgb(self, x, y):
        return self._rows[y][x]

    def row(self, y):
        """The pixels of row y, left to right, as a list of (r, g, b)."""
        return self._rows[y]

    def where(self, predicate):
        """The (x, y) of every pixel whose (r, g, b) satisfies the predicate."""
        return frozenset((x, y) for y, row in enumerate(self._rows)
                         for x, pixel in enumerate(row) if predicate(pixel))

    def count(self, predicate):
        """How many pixels' (r, g, b) satisfy the predicate."""
        return sum(1 for row in self._rows for pixel in row if predicate(pixel))

    def save_png(self, path):
        """Writes the picture as an 8-bit RGB PNG, to look at by eye."""
        raw = b"".join(
            b"\0" + bytes(value for pixel in row for value in pixel)
            for row in self._rows)

        def chunk(kind, data):
            body = kind + data
            return (struct.pack(">I", len(data)) + body
                    + struct.pack(">I", zlib.crc32(body)))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def _screenshot(x, xwindow):
    geometry = xwindow.get_geometry()
    image = xwindow.get_image(0, 0, geometry.width, geometry.height,
                              X.ZPixmap, 0xFFFFFFFF)
    info = x.display.info
    visual = _visual(x, xwindow.get_attributes().visual)
    bits = next(f.bits_per_pixel for f in info.pixmap_formats
                if f.depth == image.depth)
    check(bits in (24, 32), "unexpected %d bits a pixel" % bits)
    step = bits // 8
    order = "little" if info.image_byte_order == X.LSBFirst else "big"
    # Rows are padded to the server's scanline unit.
    pad = info.bitmap_format_scanline_pad
    stride = (geometry.width * bits + pad - 1) // pad * pad // 8
    masks = (visual.red_mask, visual.green_mask, visual.blue_mask)
    width = geometry.width
    rows = []
    for y in range(geometry.height):
        row = image.data[y * stride:y * stride + width * step]
        rows.append(_decode_row(row, step, order, masks))
    return Picture(geometry.width, geometry.height, rows)


def _decode_row(row, step, order, masks):
    """The (r, g, b) of each pixel of one row of image bytes."""
    shifts = [_shift(mask) for mask in masks]
    if all(mask == 0xFF << shift and shift % 8 == 0
           for mask, shift in zip(masks, shifts)):
        # Each colour is a byte of its own: slice the bytes apart.
        places = [shift // 8 if order == "little" else step - 1 - shift // 8
                  for shift in shifts]
        return list(zip(*(row[place::step] for place in places)))
    words = (int.from_bytes(row[i:i + step], order)
             for i in range(0, len(row), step))
    return [tuple((word & mask) >> shift for mask, shift in zip(masks, shifts))
            for word in words]


def _visual(x, visual_id):
    for depth in x.screen().allowed_depths:
        for visual in depth.visuals:
            if visual.visual_id == visual_id:
                return visual
    raise CheckFailed("visual %#x not found" % visual_id)


def _shift(mask):
    return (mask & -mask).bit_length() - 1


def is_black(pixel):
    return pixel == (0, 0, 0)


# --- Pictures from the headless runner ---------------------------------------


def read_png(path):
    """The picture of an 8-bit RGB or RGBA PNG file without interlacing, as
    the headless runner writes them."""
    with open(path, "rb") as source:
        data = source.read()
    check(data.startswith(b"\x89PNG\r\n\x1a\n"), "%s is not a PNG file" % path)
    pos, compressed, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour, _, _, interlace = header
    check(depth == 8 and colour in (2, 6) and interlace == 0,
          "%s: PNG of a kind not read here %s" % (path, header))
    step = 3 if colour == 2 else 4
    stride = width * step
    raw = zlib.decompress(compressed)
    rows, previous = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        line = _unfilter(raw[start], raw[start + 1:start + 1 + stride], previous, step)
        rows.append(list(zip(line[0::step], line[1::step], line[2::step])))
        previous = line
    return Picture(width, height, rows)


def _unfilter(kind, line, previous, step):
    """Undoes the PNG filter `kind` of one row of bytes."""
    # Most rows of the black field are quick: nothing to add to what is known.
    if kind == 0 or (kind != 2 and not any(line) and not any(previous)):
        return line
    if kind == 2 and not any(line):
        return previous
    out = bytearray(line)
    for i in range(len(out)):
        left = out[i - step] if i >= step else 0
        up = previous[i]
        up_left = previous[i - step] if i >= step else 0
        if kind == 1:
            guess = left
        elif kind == 2:
            guess = up
        elif kind == 3:
            guess = (left + up) // 2
        else:  # Paeth
            p = left + up - up_left
            guess = min((abs(p - left), 0, left), (abs(p - up), 1, up),
                        (abs(p - up_left), 2, up_left))[2]
        out[i] = (out[i] + guess) & 255
    return bytes(out)


def sim_snapshots(session, script):
    """Runs the headless runner built beside the game (zodavezo-sim.exe under
    Wine for the Windows build) on the script, and returns the pictures of
    its `snapshot NAME` commands by NAME."""
    sim = session.sim_binary()
    command, env = session.command(sim, "-"), session.environment(dict(os.environ))
    with tempfile.TemporaryDirectory() as folder:
        names = []

        # Names relative to the runner's working folder read the same to
        # Linux and to Windows.
        def to_name(match):
            names.append(match.group(1))
            return "snapshot %s.png" % match.group(1)
        script = re.sub(r"^\s*snapshot\s+(\w+)\s*$", to_name, script, flags=re.M)
        result = subprocess.run(command, input=script.encode(), cwd=folder, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                timeout=60)
        check(result.returncode == 0, "%s failed (%d): %s" % (
            sim, result.returncode, result.stderr.decode(errors="replace")))
        return {name: read_png(os.path.join(folder, name + ".png")) for name in names}


# --- What the game draws -----------------------------------------------------

WHITE = (255, 255, 255)  # the ship, the gun-energy gauge, text, the menu frame
RED = (255, 0, 0)        # the fuel gauge and the flame
ROCK = (200, 100, 50)
AIM = (0, 100, 0)
PANEL = (64, 64, 112)    # the menu panel's tint, ORed into the scene
TINTED_ROCK = (200, 100, 114)  # a rock under the panel: ROCK | PANEL
BAR = (80, 80, 144)      # the selected menu entry's bar

SHIP_CENTRE = (397, 300)  # where every run starts, at rest, heading right
NOSE = (407, 300)         # 10 pixels ahead of the centre
GAUGES = (0, 0, 40, 40)   # left, top, right, bottom (exclusive): both arcs
PANEL_BOX = (297, 225, 497, 375)  # left, top, right, bottom (inclusive)
ENTRY_GAP = 8  # pixels between one menu entry and the next
BAR_MARGIN = 2  # pixels of bar above and below an entry's text
CONTINUE, RESTART, EXIT = 0, 1, 2  # the menu entries, top to bottom


def gauges_drawn(picture):
    """Whether both gauges are drawn where they start, at 3 o'clock: a band
    of red, black, then white going in."""
    x, y = GAUGES[2] - 5, (GAUGES[1] + GAUGES[3]) // 2
    return [picture.rgb(x - step, y) for step in (0, 3, 5)] == [RED, (0, 0, 0), WHITE]


def in_gauges(x, y):
    left, top, right, bottom = GAUGES
    return left <= x < right and top <= y < bottom


def rock_pixels(picture, leave_out=lambda x, y: False):
    """Where rocks are drawn over the black field (under the panel they are
    tinted and left out)."""
    return frozenset(point for point in picture.where(lambda pixel: pixel == ROCK)
                     if not leave_out(*point))


def ship_pixels(picture):
    """The white pixels outside the gauges: the ship's, while no text and no
    menu is shown."""
    return frozenset(point for point in picture.where(lambda pixel: pixel == WHITE)
                     if not in_gauges(*point))


def menu_shown(picture):
    """Whether the menu panel is drawn: its white frame all round."""
    left, top, right, bottom = PANEL_BOX
    edge = ([(x, y) for x in range(left, right + 1) for y in (top, bottom)]
            + [(x, y) for y in range(top, bottom + 1) for x in (left, right)])
    return all(picture.rgb(x, y) == WHITE for x, y in edge)


def menu_bar(picture):
    """(top, bottom, left, right) of the highlight bar inside the panel, or
    None when there is none or it is not one solid block."""
    left, top, right, bottom = PANEL_BOX
    rows = [y for y in range(top + 1, bottom)
            if BAR in picture.row(y)[left + 1:right]]
    if not rows or rows[-1] - rows[0] + 1 != len(rows):
        return None
    columns = [x for x in range(left + 1, right) if picture.rgb(x, rows[0]) == BAR]
    return rows[0], rows[-1], columns[0], columns[-1]


def menu_selection(picture):
    """The entry the highlight bar marks, found from where the menu's layout
    puts each entry: the bar reaches 2 pixels above and below the text of
    its entry, and the k-th entry's text starts k text heights plus k gaps
    below the panel's top. None when no menu with one bar in its place,
    centred on the field, is shown."""
    bar = menu_shown(picture) and menu_bar(picture)
    if not bar:
        return None
    bar_top, bar_bottom, bar_left, bar_right = bar
    text_height = bar_bottom - bar_top - 2 * BAR_MARGIN
    centred = abs((bar_left + bar_right) / 2 - SHIP_CENTRE[0]) <= 1
    for entry in (CONTINUE, RESTART, EXIT):
        text_top = PANEL_BOX[1] + (entry + 1) * (text_height + ENTRY_GAP)
        if centred and bar_top == text_top - BAR_MARGIN:
            return entry
    return None


# Where the centred "Paused" label lies, with room to spare, and the part of
# it the ship at rest (or turning in place) may take.
LABEL_BOX = (327, 280, 467, 320)  # left, top, right, bottom (exclusive)
SHIP_BOX = (386, 289, 409, 312)


def label_pixels(picture):
    """The grey and white pixels of the label's place outside the ship's:
    none but text is drawn in these colours there."""
    def inside(box, x, y):
        return box[0] <= x < box[2] and box[1] <= y < box[3]
    left, top, right, bottom = LABEL_BOX
    return sum(1 for y in range(top, bottom)
               for x, (r, g, b) in enumerate(picture.row(y)[left:right], left)
               if r == g == b != 0 and not inside(SHIP_BOX, x, y))


# The word at the window's 18-point size lights far more pixels than this.
LABEL_MIN_PIXELS = 100


def label_shown(picture):
    return label_pixels(picture) >= LABEL_MIN_PIXELS


def label_gone(picture):
    return label_pixels(picture) == 0


# --- Playing through ---------------------------------------------------------

# Seconds: a run that is over stays frozen, and opens its menu 3 s after the
# ship was hit; a run under way moves its rocks within a fraction of that.
DEATH_TIMEOUT = 6


def died(window):
    """Whether the run shown has ended under a rock, found without knowing
    what the test pressed: un-pause and close the menu, then a run under way
    moves its rocks again, while a dead one stays frozen and shows its menu."""
    picture = window.screenshot()
    if menu_shown(picture):
        window.press("Escape")
    elif label_shown(picture):
        window.press("p")
    before = rock_pixels(window.screenshot())
    last = []

    def moved():
        last[:] = [window.screenshot()]
        return rock_pixels(last[0]) != before
    return not wait_until(moved, DEATH_TIMEOUT, interval=0.2) and menu_shown(last[0])


def play(session, xvfb, scenario, attempts=3):
    """Runs `scenario(game, window, first_frame)` on a new game, and again
    on a newer one while its checks fail because a rock ended the run: the
    field is random and any run can end at any moment, even in its first
    frame. A check that fails in a run still under way fails the test."""
    for attempt in range(1, attempts + 1):
        game = session.start_game(xvfb)
        window = game.wait_for_window()
        first_frame = window.wait_for_first_frame()
        try:
            return scenario(game, window, first_frame)
        except CheckFailed as failure:
            if attempt == attempts or not game.running() or not died(window):
                raise
            print("     a rock ended the run (%s); again with a new game" % failure,
                  flush=True)
            game.stop()


# --- Running tests -----------------------------------------------------------


class Session:
    """What one test has started, stopped together at its end."""

    def __init__(self, game_binary, wine=None):
        self.game_binary = game_binary
        self.wine = wine  # the Wine of the Windows build, else None
        self._started = []

    def command(self, binary, *args):
        """The command line that runs a binary of the build under test."""
        return self.wine.command(binary, *args) if self.wine else [binary, *args]

    def environment(self, env):
        return self.wine.environment(env) if self.wine else env

    def menu_entry_centers(self):
        """Where the game built beside it shows its menu entries: a list of
        the field pixels (x, y) in the middle of each entry, Continue first,
        as zodavezo-menu-points measures them with the game's own face and
        menu layout."""
        folder, game = os.path.split(self.game_binary)
        tool = os.path.join(folder, "zodavezo-menu-points" + os.path.splitext(game)[1])
        result = self.run(tool)
        check(result.returncode == 0, "%s failed (%d): %s" % (
            tool, result.returncode, result.stderr.decode(errors="replace")))
        centers = {}
        for line in result.stdout.decode().split("\n"):
            if line.strip():
                entry, x, y = (int(word) for word in line.split())
                centers[entry] = (x, y)
        check(sorted(centers) == [CONTINUE, RESTART, EXIT], "%s printed %r" % (
            tool, result.stdout))
        return [centers[entry] for entry in (CONTINUE, RESTART, EXIT)]

    def sim_binary(self):
        """The headless runner built beside the game: zodavezo-sim, or
        zodavezo-sim.exe beside zodavezo.exe."""
        folder, game = os.path.split(self.game_binary)
        return os.path.join(folder, "zodavezo-sim" + os.path.splitext(game)[1])

    def run(self, binary, *args, timeout=60):
        """Runs a binary of the build under test to its end, its output
        captured (CompletedProcess)."""
        return subprocess.run(self.command(binary, *args), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=timeout,
                              env=self.environment(dict(os.environ)))

    def start_xvfb(self, **size):
        xvfb = Xvfb(**size)
        self._started.append(xvfb)
        if self.wine:
            xvfb.start_window_manager()
        return xvfb

    def start_game(self, xvfb=None, env=None, args=()):
        """Starts the game with `args` on the Xvfb, or with `env` as its
        whole environment."""
        game = Game(self.command(self.game_binary, *args),
                    self.environment(env if env is not None else xvfb.env()), xvfb)
        self._started.append(game)
        return game

    def track(self, thing):
        """Has `thing` (anything with a stop()) stopped with the rest at the
        test's end, after whatever was started later; returns it."""
        self._started.append(thing)
        return thing

    def log_tails(self):
        """What the games of the test wrote, for a failed test."""
        return "\n".join(tail for thing in self._started
                         if isinstance(thing, Game) for tail in [thing.log_tail()] if tail)

    def close(self):
        # The game before its X server.
        for thing in reversed(self._started):
            try:
                thing.stop()
            except Exception:
                traceback.print_exc()
        self._started.clear()


# The exit status of a run whose every test was left out: CTest's
# SKIP_RETURN_CODE reports it as skipped rather than passed.
ALL_SKIPPED = 77


def main(tests):
    """Runs the test functions, each given a fresh Session; prints a line a
    test and a closing "N passed, N failed, N skipped"; exits non-zero on
    failure, and with ALL_SKIPPED when nothing ran."""
    if len(sys.argv) != 2:
        sys.exit("usage: %s PATH_TO_zodavezo" % sys.argv[0])
    binary = os.path.abspath(sys.argv[1])
    # Stopped with SIGTERM, the run still stops what it started: SystemExit
    # passes through the finally clauses below.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    skips = WINE_SKIPS if is_windows_build(binary) else {}
    passed = failed = skipped = 0
    wine = None
    try:
        for test in tests:
            if test.__name__ in skips:
                skipped += 1
                print("skip %s: %s" % (test.__name__, skips[test.__name__]), flush=True)
                continue
            if is_windows_build(binary) and wine is None:
                wine = Wine()
            session = Session(binary, wine)
            try:
                test(session)
                passed += 1
                print("ok   %s" % test.__name__, flush=True)
            except CheckFailed as failure:
                failed += 1
                print("FAIL %s: %s" % (test.__name__, failure), flush=True)
                _print_logs(session)
            except Exception:
                failed += 1
                print("FAIL %s: error" % test.__name__, flush=True)
                traceback.print_exc()
                _print_logs(session)
            finally:
                session.close()
    finally:
        if wine is not None:
            wine.stop()
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped), flush=True)
    sys.exit(1 if failed else ALL_SKIPPED if not passed else 0)


def _print_logs(session):
    tails = session.log_tails()
    if tails:
        print("     " + tails.replace("\n", "\n     "), flush=True)
