"""The game's window shows what the game drew: screenshots of the real window
hold the pixels that the drawing rules put there, and match the picture that
the headless runner draws of the same moment, pixel for pixel, wherever the
two fields' rocks (random in the game) leave them comparable."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

BLACK = (0, 0, 0)

# Pixels of the first frame, where every run starts: the ship at rest at
# (397, 300) heading right, both gauges full. The ship's corners lie 10 pixels
# ahead of the centre and 5 behind at +-0.7 pi, rounded: (407, 300),
# (394, 304) and (394, 296). The gauges are 3-pixel-wide circles about
# (20, 20) of radius 15 (fuel, red) and 10 (gun energy, white).
FIRST_FRAME_PIXELS = [
    ((407, 300), e2e.WHITE, "the nose"),
    ((406, 300), e2e.WHITE, "the nose's first step back"),
    ((394, 296), e2e.WHITE, "the right rear corner"),
    ((394, 300), e2e.WHITE, "the middle of the rear edge"),
    ((397, 300), BLACK, "the ship's centre, inside the outline"),
    ((408, 300), BLACK, "just ahead of the nose"),
    ((393, 300), BLACK, "just behind the rear edge"),
    # Down the column above the centre, the 3-pixel bands of both arcs:
    # fuel 14 to 16 pixels out, gun energy 9 to 11.
    ((20, 3), BLACK, "just outside the fuel gauge"),
    ((20, 4), e2e.RED, "the fuel gauge's outer edge"),
    ((20, 6), e2e.RED, "the fuel gauge's inner edge"),
    ((20, 7), BLACK, "between the two gauges"),
    ((20, 8), BLACK, "between the two gauges"),
    ((20, 9), e2e.WHITE, "the gun-energy gauge's outer edge"),
    ((20, 11), e2e.WHITE, "the gun-energy gauge's inner edge"),
    ((20, 12), BLACK, "inside the gun-energy gauge"),
    # Full gauges reach all the way round, from 3 o'clock.
    ((5, 20), e2e.RED, "the left of the fuel gauge"),
    ((20, 35), e2e.RED, "the bottom of the fuel gauge"),
    ((35, 20), e2e.RED, "the fuel gauge's start at 3 o'clock"),
    ((10, 20), e2e.WHITE, "the left of the gun-energy gauge"),
    ((20, 30), e2e.WHITE, "the bottom of the gun-energy gauge"),
    ((30, 20), e2e.WHITE, "the gun-energy gauge's start at 3 o'clock"),
    ((20, 20), BLACK, "the gauges' centre"),
]

# The same moments on the headless runner's canvas: the first frames, then
# the aim line and the pause, then the menu over them.
CANVAS_SCRIPT = """
seed 1
frames 2
snapshot field
press L P
frames 2
snapshot paused
press Escape
frames 2
snapshot menu
"""

# Drawn over the rocks, in copy pen: a rock never shows through these.
OPAQUE = {e2e.WHITE, e2e.RED, e2e.AIM, e2e.BAR}
ROCKS = {e2e.ROCK, e2e.TINTED_ROCK}
# Pixels from text blended over a rock's outline to where the outline shows
# plain: a letter's stem can hide a whole straight run of it.
ROCK_REACH = 12


def rock_at(picture, x, y):
    """Whether a rock's outline is drawn at (x, y): in its colour, tinted by
    the panel, or under antialiased text (still redder than green)."""
    r, g, _ = picture.rgb(x, y)
    if picture.rgb(x, y) in ROCKS:
        return True
    return r > g and any(
        picture.rgb(nx, ny) in ROCKS
        for ny in range(max(0, y - ROCK_REACH), min(picture.height, y + ROCK_REACH + 1))
        for nx in range(max(0, x - ROCK_REACH), min(picture.width, x + ROCK_REACH + 1)))


def unexplained(screenshot, canvas):
    """The pixels (x, y, on screen, on canvas) where the two differ other
    than by a rock of one field lying where the other has none."""
    wrong = []
    for y in range(canvas.height):
        if screenshot.row(y) == canvas.row(y):
            continue
        for x, (seen, drawn) in enumerate(zip(screenshot.row(y), canvas.row(y))):
            if seen == drawn:
                continue
            if (seen not in OPAQUE and drawn not in OPAQUE
                    and (rock_at(screenshot, x, y) or rock_at(canvas, x, y))):
                continue
            wrong.append((x, y, seen, drawn))
    return wrong


class SameAs:
    """A predicate on screenshots: the picture is the canvas's, but for the
    rocks. Keeps what differed in the last screenshot for the message."""

    def __init__(self, canvas):
        self.canvas = canvas
        self.wrong = []

    def __call__(self, screenshot):
        self.wrong = unexplained(screenshot, self.canvas)
        return not self.wrong

    def expect_on(self, window, what):
        try:
            return window.expect(self, what)
        except e2e.CheckFailed as failure:
            path = e2e.save_picture(self.canvas)
            raise e2e.CheckFailed("%s; the canvas: %s; %d pixels differ, first %s" % (
                failure, path, len(self.wrong), self.wrong[:5])) from None


def test_first_frame_pixels_follow_the_drawing_rules(session):
    xvfb = session.start_xvfb()

    def check_first_frame(game, window, picture):
        wrong = []
        for (x, y), colour, what in FIRST_FRAME_PIXELS:
            seen = picture.rgb(x, y)
            # A rock may pass under the black places.
            if seen != colour and not (colour == BLACK and seen == e2e.ROCK):
                wrong.append("%s at (%d, %d): %s, not %s" % (what, x, y, seen, colour))
        e2e.check_pictures(not wrong, "; ".join(wrong), picture)
        e2e.check_pictures(e2e.rock_pixels(picture), "no rock drawn", picture)

    e2e.play(session, xvfb, check_first_frame)


def test_the_window_shows_the_canvas(session):
    canvas = e2e.sim_snapshots(session, CANVAS_SCRIPT)
    xvfb = session.start_xvfb()

    def compare(game, window, first_frame):
        field = SameAs(canvas["field"]).expect_on(window, "the field as on the canvas")
        e2e.check_pictures(e2e.rock_pixels(field), "no rock drawn", field)
        window.press("l", "p")
        SameAs(canvas["paused"]).expect_on(
            window, "the aim line and the pause label as on the canvas")
        window.press("Escape")
        SameAs(canvas["menu"]).expect_on(window, "the menu as on the canvas")

    e2e.play(session, xvfb, compare)


if __name__ == "__main__":
    e2e.main([
        test_first_frame_pixels_follow_the_drawing_rules,
        test_the_window_shows_the_canvas,
    ])
