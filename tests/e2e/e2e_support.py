"""Support for the end-to-end tests of the real game window.

Every test starts its own X server (Xvfb on a display it picks itself), starts
the game on it, finds the game's window and handles it as a player and a
window manager would: keys through xdotool, the close button's request, and
screenshots read back as pixels. Whatever a test starts is stopped when the
test ends, however it ends.

    import e2e_support as e2e

    def test_opens_black(session):
        xvfb = session.start_xvfb()
        game = session.start_game(xvfb)
        window = game.wait_for_window()
        picture = window.screenshot()
        e2e.check(picture.rgb(10, 10) == (0, 0, 0), "not black")

    if __name__ == "__main__":
        e2e.main([test_opens_black])   # argv[1] is the game binary

Runs with /usr/bin/python3: the standard library and python3-xlib only.
"""

import os
import select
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
POLL_INTERVAL = 0.02


class CheckFailed(AssertionError):
    """A check of a test did not hold."""


def check(condition, message):
    """Fails the test with `message` unless `condition` holds."""
    if not condition:
        raise CheckFailed(message)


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

    def __init__(self, width=1024, height=768, depth=24):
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
        return env

    def log(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def stop(self):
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


# --- The game ----------------------------------------------------------------


class Game:
    """The game as a running process, its output kept in files."""

    def __init__(self, binary, env, xvfb=None):
        self.xvfb = xvfb
        self._stdout = tempfile.TemporaryFile()
        self._stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            [binary], env=env, stdin=subprocess.DEVNULL,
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

    def wait_for_window(self, timeout=WINDOW_TIMEOUT):
        """The game's window once it is on screen; fails the test otherwise."""
        window = wait_until(lambda: self.running() and find_window(
            self.xvfb.x, GAME_TITLE, self.pid), timeout)
        check(window, "no window titled %r within %ss (game %s; stderr: %r)" % (
            GAME_TITLE, timeout,
            "running" if self.running() else "exited %s" % self.process.poll(),
            self.stderr()))
        return window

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

    def wait_for_first_frame(self, timeout=WINDOW_TIMEOUT):
        """Waits until the game has drawn its first frame (the window shows
        more than black: the gauges at least), that is until the start-up
        wait is over and keys act on the game. Fails the test otherwise."""
        picture = self.wait_for_picture(
            lambda shot: shot.count(lambda pixel: not is_black(pixel)) > 0, timeout)
        check(picture, "no frame drawn within %ss" % timeout)
        return picture


def find_window(x, title, pid=None):
    """A viewable top-level Window with that title (and that _NET_WM_PID,
    when given), or None."""
    x.sync()
    for xwindow in x.screen().root.query_tree().children:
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


# --- Running tests -----------------------------------------------------------


class Session:
    """What one test has started, stopped together at its end."""

    def __init__(self, game_binary):
        self.game_binary = game_binary
        self._started = []

    def start_xvfb(self, **size):
        xvfb = Xvfb(**size)
        self._started.append(xvfb)
        return xvfb

    def start_game(self, xvfb=None, env=None):
        """Starts the game on the Xvfb, or with `env` as its whole
        environment."""
        game = Game(self.game_binary, env if env is not None else xvfb.env(), xvfb)
        self._started.append(game)
        return game

    def close(self):
        # The game before its X server.
        for thing in reversed(self._started):
            try:
                thing.stop()
            except Exception:
                traceback.print_exc()
        self._started.clear()


def main(tests):
    """Runs the test functions, each given a fresh Session; prints a line a
    test and a closing "N passed, N failed"; exits non-zero on failure."""
    if len(sys.argv) != 2:
        sys.exit("usage: %s PATH_TO_zodavezo" % sys.argv[0])
    binary = os.path.abspath(sys.argv[1])
    passed = failed = 0
    for test in tests:
        session = Session(binary)
        try:
            test(session)
            passed += 1
            print("ok   %s" % test.__name__, flush=True)
        except CheckFailed as failure:
            failed += 1
            print("FAIL %s: %s" % (test.__name__, failure), flush=True)
        except Exception:
            failed += 1
            print("FAIL %s: error" % test.__name__, flush=True)
            traceback.print_exc()
        finally:
            session.close()
    print("%d passed, %d failed" % (passed, failed), flush=True)
    sys.exit(1 if failed else 0)
