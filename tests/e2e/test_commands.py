"""The player's keys on the real window, seen on screen: the pause and its
label, the aim line, the menu and its three actions, turning and thrust, the
close button in every state, and the end of a run under a rock."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

CENTRE_X, CENTRE_Y = e2e.SHIP_CENTRE
NOSE_LENGTH = 10  # pixels from the ship's centre to its nose
FIELD_WIDTH = e2e.FIELD_SIZE[0]
# The aim line of the ship at rest: from the nose along y = 300 to the edge.
AIM_LINE = frozenset((x, CENTRE_Y) for x in range(e2e.NOSE[0], FIELD_WIDTH))
# The part of it that the centred "Paused" label never covers.
AIM_LINE_BESIDE_LABEL = frozenset(
    (x, y) for x, y in AIM_LINE if x >= e2e.LABEL_BOX[2])
EXIT_TIMEOUT = 10  # seconds for the game to end once asked to
DEATH_WAIT = 60    # seconds of thrust in which a rock ends the run


def aim_pixels(picture):
    return picture.where(lambda pixel: pixel == e2e.AIM)


def rocks_beside_aim_line(picture):
    """The rocks' pixels but on the aim line's row, which the line covers."""
    return e2e.rock_pixels(picture, leave_out=lambda x, y: y == CENTRE_Y)


def rocks_outside_panel(picture):
    left, top, right, bottom = e2e.PANEL_BOX
    return e2e.rock_pixels(
        picture, leave_out=lambda x, y: left <= x <= right and top <= y <= bottom)


def nose_and_centre(picture):
    """The ship's nose (its pixel farthest from the middle of its pixels)
    and that middle, or None when no ship is seen."""
    ship = e2e.ship_pixels(picture)
    if not ship:
        return None
    middle = (sum(x for x, _ in ship) / len(ship), sum(y for _, y in ship) / len(ship))
    nose = max(ship, key=lambda point: math.dist(point, middle))
    return nose, middle


def heading(picture):
    """The ship's heading in degrees, clockwise on screen from 3 o'clock, as
    its outline shows it; None when no ship is seen."""
    found = nose_and_centre(picture)
    if not found:
        return None
    (nose_x, nose_y), _ = found
    return math.degrees(math.atan2(nose_y - CENTRE_Y, nose_x - CENTRE_X))


def turned_clockwise(picture):
    """The ship still at the centre, its nose turned down from 3 o'clock."""
    angle = heading(picture)
    in_place = all(math.dist(point, e2e.SHIP_CENTRE) <= NOSE_LENGTH + 0.5
                   for point in e2e.ship_pixels(picture))
    return angle is not None and 10 < angle < 170 and in_place


def flame_behind_ship(picture):
    """Red pixels outside the gauges, beside the ship and on the far side of
    its middle from its nose."""
    flame = [point for point in picture.where(lambda pixel: pixel == e2e.RED)
             if not e2e.in_gauges(*point)]
    found = nose_and_centre(picture)
    if not flame or not found:
        return False
    (nose_x, nose_y), (mid_x, mid_y) = found
    near = all(math.dist(point, (mid_x, mid_y)) <= NOSE_LENGTH + 2 for point in flame)
    behind = all((x - mid_x) * (nose_x - mid_x) + (y - mid_y) * (nose_y - mid_y) < 0
                 for x, y in flame)
    return near and behind


def moved_ahead(picture, pixels=5):
    """The ship's middle at least `pixels` from the centre, towards its nose."""
    found = nose_and_centre(picture)
    if not found:
        return False
    (nose_x, nose_y), (mid_x, mid_y) = found
    ahead = ((mid_x - CENTRE_X) * (nose_x - mid_x) + (mid_y - CENTRE_Y) * (nose_y - mid_y))
    return math.dist((mid_x, mid_y), e2e.SHIP_CENTRE) >= pixels and ahead > 0


def selection_is(entry):
    return lambda picture: e2e.menu_selection(picture) == entry


def turn_right(window):
    window.hold("Right")
    try:
        return window.expect(turned_clockwise, "the ship turned clockwise in place")
    finally:
        window.release("Right")


def test_pause_shows_label_and_aim_line_follows_l(session):
    xvfb = session.start_xvfb()

    def scenario(game, window, first_frame):
        window.press("l")
        window.expect(lambda shot: aim_pixels(shot) == AIM_LINE and e2e.label_gone(shot),
                      "the aim line from the nose to the right edge")
        window.press("p")
        window.expect(e2e.label_shown, "the Paused label")
        # Each toggle of the aim line draws a frame; the rocks stay put.
        window.press("l")
        hidden = window.expect(lambda shot: not aim_pixels(shot) and e2e.label_shown(shot),
                               "the aim line hidden while paused")
        window.press("l")
        shown = window.expect(
            lambda shot: AIM_LINE_BESIDE_LABEL <= aim_pixels(shot) <= AIM_LINE
            and e2e.label_shown(shot), "the aim line shown again while paused")
        e2e.check_pictures(rocks_beside_aim_line(hidden) == rocks_beside_aim_line(shown),
                           "the rocks moved while paused", hidden, shown)
        window.press("p")
        window.expect(lambda shot: e2e.label_gone(shot) and aim_pixels(shot) == AIM_LINE,
                      "the label gone, the aim line whole")
        frozen = rocks_beside_aim_line(shown)
        window.expect(lambda shot: rocks_beside_aim_line(shot) != frozen,
                      "the rocks moving again after the pause")

    e2e.play(session, xvfb, scenario)


def test_menu_selects_and_carries_out(session):
    xvfb = session.start_xvfb()

    def scenario(game, window, first_frame):
        window.press("Escape")
        opened = window.expect(selection_is(e2e.CONTINUE), "the menu with Continue selected")
        left, top, right, bottom = e2e.PANEL_BOX
        inside = opened.rgb(left + 2, top + 2)
        e2e.check_pictures(inside in (e2e.PANEL, e2e.TINTED_ROCK),
                           "the panel's inside is %s" % (inside,), opened)
        # Down, then up past the first entry to the last, then down past the
        # last to the first: each move draws a frame, the rocks stay put.
        moves = [("Down", e2e.RESTART), ("Up", e2e.CONTINUE), ("Up", e2e.EXIT),
                 ("Down", e2e.CONTINUE)]
        pictures = []
        for key, entry in moves:
            window.press(key)
            pictures.append(window.expect(selection_is(entry), "%s after %s" % (
                ("Continue", "Restart", "Exit")[entry], key)))
        e2e.check_pictures(
            rocks_outside_panel(pictures[0]) == rocks_outside_panel(pictures[-1]),
            "the rocks moved while the menu was open", pictures[0], pictures[-1])

        window.press("Return")
        window.expect(lambda shot: not e2e.menu_shown(shot) and e2e.label_gone(shot),
                      "the field without menu or label after Continue")
        frozen = rocks_outside_panel(pictures[-1])
        window.expect(lambda shot: rocks_outside_panel(shot) != frozen,
                      "the rocks moving again after Continue")

        window.press("Escape", "Up")
        window.expect(selection_is(e2e.EXIT), "Exit selected")
        window.press("Return")
        status = game.exit_status(EXIT_TIMEOUT)
        e2e.check(status == 0, "exit status %s after Exit" % status)

    e2e.play(session, xvfb, scenario)


def test_arrows_turn_and_thrust(session):
    xvfb = session.start_xvfb()

    def scenario(game, window, first_frame):
        turn_right(window)
        window.hold("Up")
        try:
            window.expect(flame_behind_ship, "the flame behind the ship")
            window.expect(moved_ahead, "the ship flying the way its nose points")
        finally:
            window.release("Up")

    e2e.play(session, xvfb, scenario)


def test_restart_begins_a_new_run(session):
    xvfb = session.start_xvfb()

    def scenario(game, window, first_frame):
        at_rest = e2e.ship_pixels(first_frame)
        window.press("l")
        turn_right(window)
        window.hold("Up")
        try:
            window.expect(moved_ahead, "the ship flying off")
        finally:
            window.release("Up")
        window.press("Escape", "Down")
        before = window.expect(selection_is(e2e.RESTART), "Restart selected")
        window.press("Return")
        # Back at rest at the centre heading right, the aim line still on (its
        # first pixel is the nose's), full gauges, and moving.
        after = window.expect(
            lambda shot: not e2e.menu_shown(shot)
            and e2e.ship_pixels(shot) == at_rest - {e2e.NOSE}
            and aim_pixels(shot) == AIM_LINE, "the ship at rest at the centre")
        gauges = [(x, y) for x in range(e2e.GAUGES[2]) for y in range(e2e.GAUGES[3])
                  if e2e.ROCK not in (first_frame.rgb(x, y), after.rgb(x, y))]
        e2e.check_pictures(
            all(first_frame.rgb(x, y) == after.rgb(x, y) for x, y in gauges),
            "the gauges are not full again", first_frame, after)
        frozen = rocks_outside_panel(before)
        window.expect(lambda shot: rocks_outside_panel(shot) != frozen,
                      "the new run's rocks moving")

    e2e.play(session, xvfb, scenario)


# How to bring the game into each state before closing its window.
def close_at_start_up(window):
    pass  # as soon as the window exists, most likely before the first frame


def close_while_live(window):
    window.wait_for_first_frame()


def close_with_menu_open(window):
    window.wait_for_first_frame()
    window.press("Escape")
    window.expect(e2e.menu_shown, "the menu")


def test_close_request_ends_the_game_in_every_state(session):
    xvfb = session.start_xvfb()
    for reach in (close_at_start_up, close_while_live, close_with_menu_open):
        game = session.start_game(xvfb)
        window = game.wait_for_window()
        reach(window)
        window.send_close_request()
        status = game.exit_status(EXIT_TIMEOUT)
        e2e.check(status == 0, "%s: exit status %s" % (reach.__name__, status))


def test_run_ends_under_a_rock_and_offers_restart(session):
    xvfb = session.start_xvfb()
    # Held keys press once: a repeated up arrow would move the selection of
    # the menu that opens after the hit.
    xvfb.set_key_repeat(False)
    game = session.start_game(xvfb)
    window = game.wait_for_window()
    first_frame = window.wait_for_first_frame()
    at_rest = e2e.ship_pixels(first_frame)
    # Flying off the field's axes, the ship soon meets a rock.
    window.hold("Right")
    try:
        turned = window.expect(lambda shot: turned_clockwise(shot) or e2e.menu_shown(shot),
                               "the ship turned")
    finally:
        window.release("Right")
    # Should a rock have been quicker, the up arrow would move the selection.
    if not e2e.menu_shown(turned):
        window.hold("Up")
    try:
        dead = window.expect(selection_is(e2e.RESTART),
                             "the menu opening by itself with Restart selected",
                             timeout=DEATH_WAIT)
    finally:
        window.release("Up")
    window.press("Return")
    window.expect(lambda shot: not e2e.menu_shown(shot) and e2e.ship_pixels(shot) == at_rest,
                  "a new run with the ship at rest at the centre")
    frozen = rocks_outside_panel(dead)
    window.expect(lambda shot: rocks_outside_panel(shot) != frozen,
                  "the new run's rocks moving")


if __name__ == "__main__":
    e2e.main([
        test_pause_shows_label_and_aim_line_follows_l,
        test_menu_selects_and_carries_out,
        test_arrows_turn_and_thrust,
        test_restart_begins_a_new_run,
        test_close_request_ends_the_game_in_every_state,
        test_run_ends_under_a_rock_and_offers_restart,
    ])
