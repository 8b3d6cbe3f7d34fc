"""The game's window as a player and a window manager see it: it opens at
794 x 600 with its title, class and icon, shows a black field, takes keys,
closes on the close button's request, and says why when it cannot start."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

# The field is black but for the ship, the gauges and the rocks, which cover
# well under this share of it.
MAX_LIT_SHARE = 0.05
ICON_SIZE = 64  # pixels a side
CLOSE_TIMEOUT = 1  # seconds from the close request to the game's exit
EXIT_TIMEOUT = 10  # seconds for a game that should end by itself


def lit_share(picture):
    lit = picture.count(lambda pixel: not e2e.is_black(pixel))
    return lit / (picture.width * picture.height)


def test_window_opens_black_and_closes_on_request(session):
    xvfb = session.start_xvfb()
    game = session.start_game(xvfb)
    window = game.wait_for_window()

    _, _, width, height = window.client_geometry()
    e2e.check((width, height) == e2e.FIELD_SIZE,
              "client area %dx%d" % (width, height))
    e2e.check("WM_DELETE_WINDOW" in window.atom_names("WM_PROTOCOLS"),
              "the window takes no close requests")

    window.wait_for_first_frame()
    picture = window.wait_for_picture(lambda shot: lit_share(shot) < MAX_LIT_SHARE)
    e2e.check(picture, "the field is not black")
    # The fuel gauge is pure red; with red and blue swapped on the way to the
    # screen it would be pure blue, a colour the game never draws.
    red = picture.count(lambda pixel: pixel == (255, 0, 0))
    blue = picture.count(lambda pixel: pixel == (0, 0, 255))
    e2e.check(red > 0 and blue == 0, "%d red and %d blue pixels" % (red, blue))

    window.send_close_request()
    status = game.exit_status(CLOSE_TIMEOUT)
    e2e.check(status == 0, "exit status %s after the close request" % status)
    e2e.check(game.stdout() == "" and game.stderr() == "",
              "printed %r %r" % (game.stdout(), game.stderr()))


def test_window_class_names_the_game(session):
    window = session.start_game(session.start_xvfb()).wait_for_window()
    e2e.check(window.wm_class() == ("zodavezo", "zodavezo"),
              "window class %s" % (window.wm_class(),))


def test_icon_is_the_ship_on_black(session):
    window = session.start_game(session.start_xvfb()).wait_for_window()
    icon = window.icon()
    e2e.check(icon, "the window has no icon")
    picture, alphas = icon
    e2e.check((picture.width, picture.height) == (ICON_SIZE, ICON_SIZE),
              "icon %dx%d" % (picture.width, picture.height))
    e2e.check(all(alpha == 255 for row in alphas for alpha in row),
              "the icon is not opaque")
    white = picture.count(lambda pixel: pixel == (255, 255, 255))
    red = picture.count(lambda pixel: pixel == (255, 0, 0))
    black = picture.count(e2e.is_black)
    e2e.check(white > 0 and red > 0 and black > ICON_SIZE * ICON_SIZE // 2,
              "icon: %d white, %d red, %d black pixels" % (white, red, black))


# Keys that open the menu, pick Exit and carry it out, so that the game ends
# by itself only if every key reached it with the right code.
EXIT_BY_MENU = [
    ("Escape", "Down", "Down", "Return"),
    ("Escape", "Up", "KP_Enter"),  # up from the first entry wraps to Exit
]


def test_menu_keys_reach_the_game(session):
    xvfb = session.start_xvfb()
    for keys in EXIT_BY_MENU:
        game = session.start_game(xvfb)
        window = game.wait_for_window()
        window.wait_for_first_frame()
        window.press(*keys)
        status = game.exit_status(EXIT_TIMEOUT)
        e2e.check(status == 0, "after %s: exit status %s" % (keys, status))


def test_restart_from_the_menu_keeps_playing(session):
    game = session.start_game(session.start_xvfb())
    window = game.wait_for_window()
    window.wait_for_first_frame()
    window.press("Escape", "Down", "Return")
    e2e.check(game.exit_status(0.5) is None, "the game ended on Restart")
    window.send_close_request()
    status = game.exit_status(CLOSE_TIMEOUT)
    e2e.check(status == 0, "exit status %s after the close request" % status)


def test_without_a_display_it_says_so(session):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    game = session.start_game(env=env)
    status = game.exit_status(EXIT_TIMEOUT)
    e2e.check(status == 1, "exit status %s" % status)
    e2e.check("cannot open the window: " in game.stderr(),
              "stderr %r" % game.stderr())


def test_without_a_font_it_says_so(session):
    xvfb = session.start_xvfb()
    with tempfile.TemporaryDirectory() as folder:
        config = os.path.join(folder, "fonts.conf")
        with open(config, "w") as out:
            out.write('<?xml version="1.0"?>\n<fontconfig></fontconfig>\n')
        env = xvfb.env()
        env["FONTCONFIG_FILE"] = config  # a configuration with no fonts at all
        env["XDG_CACHE_HOME"] = folder
        game = session.start_game(env=env)
        status = game.exit_status(EXIT_TIMEOUT)
    e2e.check(status == 1, "exit status %s" % status)
    e2e.check(game.stderr().strip() and "cannot open the window" not in game.stderr(),
              "stderr %r" % game.stderr())


if __name__ == "__main__":
    e2e.main([
        test_window_opens_black_and_closes_on_request,
        test_window_class_names_the_game,
        test_icon_is_the_ship_on_black,
        test_menu_keys_reach_the_game,
        test_restart_from_the_menu_keeps_playing,
        test_without_a_display_it_says_so,
        test_without_a_font_it_says_so,
    ])
