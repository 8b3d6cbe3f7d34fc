"""The cost of a frame of play: the real game under its own Xvfb.

    /usr/bin/python3 bench/play_bench.py BUILD/bench/zodavezo_play_bench [SECONDS]

Starts zodavezo_play_bench (the game's own start-up and core over the real
SDL window, noting when each frame is shown) on a fresh Xvfb, plays a steady
pattern of keys through xdotool for SECONDS (60 by default), and reports:

- frames per second, each second of the run, and the second from which the
  pacing stays within 25 to 35 (the settled part);
- the game process's share of one core in the settled part once play has
  begun (the game is paused at first, see DEFAULT_SETTLE_SECONDS), from its
  CPU time in /proc/PID/stat sampled each second;
- its resident memory over that part and at its peak (/proc/PID/status);
- the time from starting the process to its first frame on screen: as the
  process saw its first Refresh return, and as a screenshot first showed
  something other than black.

Prints a table, and the figures as JSON when --json PATH is given.
Runs with /usr/bin/python3: the standard library and python3-xlib only.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tests", "e2e"))
import e2e_support as e2e  # noqa: E402
from Xlib import X  # noqa: E402

DEFAULT_SECONDS = 60
SETTLED_FPS = (25, 35)          # frames per second the pacing keeps to
FIRST_FRAME_TIMEOUT = 15        # seconds
FIRST_FRAME_POLL = 0.002        # seconds between screenshots at start-up
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

# The pacing starts every run at 2 ms of sleep a frame and adds 1 ms a second
# while the rate is above 35, so it takes about half a minute to settle; and
# it stands still in the dead phase. A ship lost before then would keep the
# rate high for good, so the game is paused (P) for this long first, while
# the pacing settles on the paused frames, then played.
DEFAULT_SETTLE_SECONDS = 30

# One round of keys, about 2 seconds: turn both ways, fire, a short burst of
# thrust, and the aim line on or off. No Escape or Enter: a restart would set
# the pacing back to its start.
KEY_ROUND = """\
keydown Left
sleep 0.4
keyup Left
key space
sleep 0.3
key space
sleep 0.2
keydown Up
sleep 0.1
keyup Up
keydown Right
sleep 0.4
keyup Right
key space
sleep 0.3
key l
sleep 0.3
"""
KEY_ROUND_SECONDS = 2.0


def proc_cpu_seconds(pid):
    """User plus system CPU time of the process so far, in seconds."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # Fields 14 and 15 (utime, stime); the split starts at field 3.
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def proc_memory_kb(pid):
    """(VmRSS, VmHWM) of the process, KiB."""
    values = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            name, _, rest = line.partition(":")
            if name in ("VmRSS", "VmHWM"):
                values[name] = int(rest.split()[0])
    return values.get("VmRSS", 0), values.get("VmHWM", 0)


def wait_first_frame(xvfb, game, started):
    """Seconds from `started` until a screenshot of the window first shows
    anything but black, or None."""
    deadline = started + FIRST_FRAME_TIMEOUT
    window = None
    while time.monotonic() < deadline and game.running():
        if window is None:
            window = e2e.find_window(xvfb.x, e2e.GAME_TITLE, game.pid)
        if window is not None:
            try:
                geometry = window.xwindow.get_geometry()
                image = window.xwindow.get_image(0, 0, geometry.width, geometry.height,
                                                 X.ZPixmap, 0x00FFFFFF)
                if image.data.strip(b"\0"):
                    return time.monotonic() - started, window
            except Exception:  # not viewable yet
                pass
        time.sleep(FIRST_FRAME_POLL)
    return None, window


def start_keys(xvfb, window, seconds, settle):
    """xdotool pausing the game for `settle` seconds, then playing the key
    rounds until `seconds` have passed, from one script."""
    window.focus()
    rounds = int(max(0, seconds - settle) / KEY_ROUND_SECONDS) + 1
    env = dict(os.environ)
    env["DISPLAY"] = xvfb.display
    keys = subprocess.Popen(["xdotool", "-"], stdin=subprocess.PIPE, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    script = "key p\nsleep %g\nkey p\n" % settle + KEY_ROUND * rounds
    keys.stdin.write(script.encode())
    keys.stdin.close()
    return keys


def sample_until_exit(game, started):
    """One sample a second until the game ends: (time since start, CPU
    seconds, RSS KiB, peak RSS KiB)."""
    samples = []
    next_sample = time.monotonic()
    while game.running():
        try:
            now = time.monotonic() - started
            cpu = proc_cpu_seconds(game.pid)
            rss, hwm = proc_memory_kb(game.pid)
            samples.append((now, cpu, rss, hwm))
        except (OSError, IndexError, ValueError):
            break  # it has just ended
        next_sample += 1
        time.sleep(max(0, next_sample - time.monotonic()))
    return samples


def frames_per_second(frames, started, seconds):
    counts = [0] * int(seconds)
    for t in frames:
        second = int(t - started)
        if 0 <= second < len(counts):
            counts[second] += 1
    return counts


def settled_from(fps):
    """The first second from which every later whole second keeps within
    the settled range (the last second, cut short by the quit, left out)."""
    low, high = SETTLED_FPS
    whole = fps[:-1]
    for start in range(len(whole)):
        if all(low <= value <= high for value in whole[start:]):
            return start
    return None


def run(binary, seconds, settle):
    out_path = tempfile.mktemp(suffix=".json", prefix="zodavezo-play-")
    session = e2e.Session(binary)
    try:
        xvfb = session.start_xvfb()
        started = time.monotonic()
        process = subprocess.Popen([binary, str(seconds), out_path], env=xvfb.env(),
                                   stdin=subprocess.DEVNULL)
        game = _Process(process, xvfb)
        session._started.append(game)
        first_seen, window = wait_first_frame(xvfb, game, started)
        keys = start_keys(xvfb, window, seconds, settle) if window is not None else None
        samples = sample_until_exit(game, started)
        status = process.wait()
        if keys is not None:
            keys.kill()
            keys.wait()
        if status != 0:
            raise RuntimeError("zodavezo_play_bench exited with %d" % status)
        with open(out_path) as figures_file:
            figures = json.load(figures_file)
    finally:
        session.close()
        if os.path.exists(out_path):
            os.unlink(out_path)
    return summarise(figures, samples, started, seconds, first_seen, settle)


class _Process:
    """The bench process in the shape e2e.Session stops and e2e helpers read."""

    def __init__(self, process, xvfb):
        self.process = process
        self.xvfb = xvfb
        self.pid = process.pid

    def running(self):
        return self.process.poll() is None

    def stop(self):
        e2e._stop_process(self.process)


def summarise(figures, samples, started, seconds, first_seen, settle):
    """The figures; CPU, memory and rate over the played part of the settled
    part."""
    frames = figures["frames"]
    fps = frames_per_second(frames, started, seconds)
    settled = settled_from(fps)
    result = {
        "seconds": seconds,
        "fps_each_second": fps,
        "settled_from_s": settled,
        "first_frame_ms_process": (frames[0] - started) * 1000 if frames else None,
        "first_frame_ms_screen": first_seen * 1000 if first_seen is not None else None,
        "peak_rss_kb": max([figures.get("peak_rss_kb", 0)] + [s[3] for s in samples]),
        "paused_until_s": settle,
    }
    measured_from = max(settled, settle) if settled is not None else None
    result["measured_from_s"] = measured_from
    in_settled = [s for s in samples
                  if measured_from is not None and s[0] >= measured_from]
    if len(in_settled) >= 2:
        first, last = in_settled[0], in_settled[-1]
        result["cpu_share_settled"] = (last[1] - first[1]) / (last[0] - first[0])
        rss = [s[2] for s in in_settled]
        result["rss_settled_kb"] = (min(rss), max(rss))
        settled_frames = [t for t in frames
                          if first[0] <= t - started <= last[0]]
        result["fps_settled"] = len(settled_frames) / (last[0] - first[0])
    return result


def print_table(result):
    fps = result["fps_each_second"]
    print("frames per second, each second:")
    for row in range(0, len(fps), 15):
        print("  %3d s: %s" % (row, " ".join("%4d" % v for v in fps[row:row + 15])))
    settled = result["settled_from_s"]
    print("(paused until %g s while the pacing settles, then played)" % (
        result["paused_until_s"]))
    print()
    print("| figure | measured | goal |")
    print("|---|---|---|")
    print("| pacing settled within %d-%d fps from | %s | within the run |" % (
        SETTLED_FPS[0], SETTLED_FPS[1],
        "%d s" % settled if settled is not None else "never"))
    if "cpu_share_settled" in result:
        part = "settled play from %g s" % result["measured_from_s"]
        print("| frames per second, %s | %.1f | 25-35 |" % (part, result["fps_settled"]))
        print("| CPU, %s (share of one core) | %.2f %% | under 3 %% |" % (
            part, 100 * result["cpu_share_settled"]))
        low, high = result["rss_settled_kb"]
        print("| resident memory, %s | %.1f-%.1f MiB | flat |" % (
            part, low / 1024, high / 1024))
    print("| peak resident memory | %.1f MiB | |" % (result["peak_rss_kb"] / 1024))
    for key, label in (("first_frame_ms_process", "first frame shown, as the process saw it"),
                       ("first_frame_ms_screen", "first frame on screen, by screenshot")):
        value = result[key]
        print("| %s | %s | within 300 ms |" % (
            label, "%.0f ms" % value if value is not None else "not seen"))


def main():
    parser = argparse.ArgumentParser(description="The cost of a frame of play.")
    parser.add_argument("binary", help="the built zodavezo_play_bench")
    parser.add_argument("seconds", nargs="?", type=int, default=DEFAULT_SECONDS)
    parser.add_argument("--settle", type=float, default=DEFAULT_SETTLE_SECONDS,
                        help="seconds to keep the game paused at first")
    parser.add_argument("--json", help="also write the figures here")
    args = parser.parse_args()
    result = run(os.path.abspath(args.binary), args.seconds, args.settle)
    print_table(result)
    if args.json:
        with open(args.json, "w") as out:
            json.dump(result, out, indent=1)


if __name__ == "__main__":
    main()
