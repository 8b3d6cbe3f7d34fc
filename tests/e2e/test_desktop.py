"""The game on desktops as players have them: a 16-bit display shows its
colours exactly, a window made bigger or put on the whole screen shows the
field centred at a whole-number scale with black around it, and the keypad
steers with NumLock off."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402
from Xlib import X  # noqa: E402

# The menu panel over the black field: its tint (64, 64, 112) as a 16-bit
# (5-6-5) TrueColor display shows it. A DirectColor visual with its colour
# table one step off shows (73, 65, 121), and black as (8, 0, 8).
PANEL_AT_16_BITS = (66, 65, 115)
TRUE_COLOR = 4  # the X visual class


def colours_through_colormap(window):
    """The client area's colours as the X server shows them: each raw pixel
    value looked up in the window's colour map (QueryColors), so a colour
    table that is off shows, as it does on screen."""
    x, xwindow = window.x, window.xwindow
    geometry = xwindow.get_geometry()
    image = xwindow.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
    info = x.display.info
    bits = next(f.bits_per_pixel for f in info.pixmap_formats if f.depth == image.depth)
    e2e.check(bits == 16, "%d bits a pixel on a 16-bit display" % bits)
    pad = info.bitmap_format_scanline_pad
    stride = (geometry.width * bits + pad - 1) // pad * pad // 8
    order = "little" if info.image_byte_order == X.LSBFirst else "big"
    values = [[int.from_bytes(image.data[y * stride + 2 * i:y * stride + 2 * i + 2], order)
               for i in range(geometry.width)] for y in range(geometry.height)]
    distinct = sorted({value for row in values for value in row})
    colormap = xwindow.get_attributes().colormap
    answers = colormap.query_colors(distinct)
    rgb = {value: (c.red >> 8, c.green >> 8, c.blue >> 8) for value, c in zip(distinct, answers)}
    return e2e.Picture(geometry.width, geometry.height,
                       [[rgb[value] for value in row] for row in values])


def most_common(picture, box=None):
    left, top, right, bottom = box or (0, 0, picture.width - 1, picture.height - 1)
    counts = {}
    for y in range(top, bottom + 1):
        for pixel in picture.row(y)[left:right + 1]:
            counts[pixel] = counts.get(pixel, 0) + 1
    return max(counts, key=counts.get)


def test_16_bit_display_shows_exact_colours(session):
    xvfb = session.start_xvfb(depth=16)
    game = session.start_game(xvfb)
    window = game.wait_for_window()
    visual = e2e._visual(xvfb.x, window.xwindow.get_attributes().visual)
    e2e.check(visual.visual_class == TRUE_COLOR,
              "visual class %d, not TrueColor" % visual.visual_class)
    window.press("Escape")
    picture = e2e.wait_until(
        lambda: (lambda shot: shot if e2e.menu_shown(shot) else None)(
            colours_through_colormap(window)), e2e.PICTURE_TIMEOUT)
    e2e.check(picture, "no menu seen on the 16-bit display")
    left, top, right, bottom = e2e.PANEL_BOX
    inside = (left + 1, top + 1, right - 1, bottom - 1)
    e2e.check_pictures(most_common(picture) == (0, 0, 0) and
                       most_common(picture, inside) == PANEL_AT_16_BITS,
                       "the field shows as %s, the panel as %s" % (
                           most_common(picture), most_common(picture, inside)), picture)


def shows_field_scaled(shot, field, view):
    """Whether `shot` shows `field` (a 1:1 picture) in `view` (x, y, scale)
    by whole pixels, with black all round it."""
    x0, y0, scale = view
    if (shot.width, shot.height) < (x0 + field.width * scale, y0 + field.height * scale):
        return False
    for y in range(shot.height):
        row = shot.row(y)
        inside = y0 <= y < y0 + field.height * scale
        if not inside:
            if any(pixel != (0, 0, 0) for pixel in row):
                return False
            continue
        source = field.row((y - y0) // scale)
        if any(pixel != (0, 0, 0) for pixel in row[:x0]) or any(
                pixel != (0, 0, 0) for pixel in row[x0 + field.width * scale:]):
            return False
        if row[x0:x0 + field.width * scale] != [p for p in source for _ in range(scale)]:
            return False
    return True


def open_still_menu(window):
    """Opens the menu, which stops the field, and returns the still 1:1
    picture once two screenshots agree."""
    window.press("Escape")
    window.expect(e2e.menu_shown, "the menu")
    last = []

    def still():
        shot = window.screenshot()
        same = last and last[0].row(300) == shot.row(300) and all(
            last[0].row(y) == shot.row(y) for y in range(0, shot.height, 7))
        last[:] = [shot]
        return shot if same else None
    picture = e2e.wait_until(still, e2e.PICTURE_TIMEOUT, interval=0.1)
    e2e.check(picture, "the field does not stand still under the menu")
    return picture


def resize(xvfb, window, width, height):
    """Resizes the window, moved to the screen's corner so that all of it
    stays on the screen to be read back."""
    window.xwindow.configure(x=0, y=0, width=width, height=height)
    xvfb.x.sync()


def test_a_bigger_window_shows_the_field_centred_at_whole_scales(session):
    xvfb = session.start_xvfb()
    game = session.start_game(xvfb)
    window = game.wait_for_window()
    window.wait_for_first_frame()
    field = open_still_menu(window)
    for width, height, view in ((1588, 1200, (0, 0, 2)), (1700, 1290, (56, 45, 2)),
                                (1000, 700, (103, 50, 1))):
        resize(xvfb, window, width, height)
        shot = window.wait_for_picture(
            lambda shot: (shot.width, shot.height) == (width, height)
            and shows_field_scaled(shot, field, view))
        e2e.check_pictures(shot, "a %dx%d window does not show the field at %s" % (
            width, height, view), window.screenshot())
    e2e.check(e2e.menu_shown(field), "the menu went away")


# Where the whole screen shows the field: 2x, centred on the tests' screen.
WHOLE_SCREEN_VIEW = (166, 120, 2)


def test_f11_and_alt_enter_toggle_the_whole_screen(session):
    xvfb = session.start_xvfb()
    if not session.wine:
        xvfb.start_window_manager()  # the whole screen is the window manager's to give
    game = session.start_game(xvfb)
    window = game.wait_for_window()
    window.wait_for_first_frame()
    field = open_still_menu(window)
    for key in ("F11", "alt+Return"):
        window.press(key)
        shot = window.wait_for_picture(
            lambda shot: (shot.width, shot.height) == e2e.Xvfb.SCREEN
            and shows_field_scaled(shot, field, WHOLE_SCREEN_VIEW))
        e2e.check_pictures(shot, "%s: the whole screen does not show the field centred" % key,
                           window.screenshot())
        window.press(key)
        # Back in the window, the menu is still open on Continue: neither
        # key reached the game (Enter would have chosen Continue).
        shot = window.wait_for_picture(
            lambda shot: (shot.width, shot.height) == e2e.FIELD_SIZE
            and shows_field_scaled(shot, field, (0, 0, 1)))
        e2e.check_pictures(shot, "%s: not back to the field in its window" % key,
                           window.screenshot())


def test_fullscreen_option_starts_on_the_whole_screen(session):
    xvfb = session.start_xvfb()
    if not session.wine:
        xvfb.start_window_manager()  # the whole screen is the window manager's to give
    window = session.start_game(xvfb, args=["--fullscreen"]).wait_for_window()
    x0, y0, scale = WHOLE_SCREEN_VIEW
    width, height = e2e.FIELD_SIZE
    shot = window.wait_for_picture(
        lambda shot: (shot.width, shot.height) == e2e.Xvfb.SCREEN and e2e.gauges_drawn(
            e2e.Picture(width, height, [
                shot.row(y0 + scale * y)[x0:x0 + scale * width:scale] for y in range(height)])))
    e2e.check(shot, "--fullscreen: no field centred on the whole screen")


def test_keypad_turns_with_numlock_off(session):
    xvfb = session.start_xvfb()

    def scenario(game, window, first_frame):
        start = e2e.ship_pixels(first_frame)
        window.hold("KP_Left")
        try:
            window.expect(lambda shot: e2e.ship_pixels(shot) != start
                          and e2e.SHIP_CENTRE in e2e.ship_pixels(shot) | {e2e.SHIP_CENTRE},
                          "the ship turning on keypad 4")
        finally:
            window.release("KP_Left")

    e2e.play(session, xvfb, scenario)


if __name__ == "__main__":
    e2e.main([
        test_16_bit_display_shows_exact_colours,
        test_a_bigger_window_shows_the_field_centred_at_whole_scales,
        test_f11_and_alt_enter_toggle_the_whole_screen,
        test_fullscreen_option_starts_on_the_whole_screen,
        test_keypad_turns_with_numlock_off,
    ])
