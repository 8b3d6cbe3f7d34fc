"""The cost of settled play of the Windows game under Wine.

    /usr/bin/python3 bench/wine_play_bench.py build-windows/zodavezo.exe [SECONDS]

Starts zodavezo.exe under Wine (the prefix of scripts/deps/wine-env.sh) on a
fresh Xvfb with a window manager, pauses it while the pacing settles, plays
the key rounds of bench/play_bench.py, and reports the CPU share of the
game's process and of the wineserver over the played part (from their CPU
times in /proc/PID/stat), as percent of one core.
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)
import e2e_support as e2e  # noqa: E402
import play_bench  # noqa: E402

DEFAULT_SECONDS = 20
SETTLE_SECONDS = 30  # paused: the pacing settles from its start at 2 ms of sleep
KEYS_GRACE = 2  # seconds after the pause ends before measuring


def wineserver_pid(prefix):
    """The pid of the wineserver serving `prefix`."""
    found = subprocess.run(["pgrep", "wineserver"], capture_output=True, text=True).stdout
    for pid in map(int, found.split()):
        try:
            environ = open("/proc/%d/environ" % pid, "rb").read().split(b"\0")
        except OSError:
            continue
        if ("WINEPREFIX=" + prefix).encode() in environ:
            return pid
    # A server started without the variable (the loader's own) serves the
    # prefix too when it is the only one.
    pids = found.split()
    return int(pids[0]) if len(pids) == 1 else None


def main():
    binary = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else DEFAULT_SECONDS
    wine = e2e.Wine()
    session = e2e.Session(binary, wine)
    try:
        xvfb = session.start_xvfb()
        game = session.start_game(xvfb)
        window = game.wait_for_window()
        server = wineserver_pid(wine.env["WINEPREFIX"])
        keys = play_bench.start_keys(xvfb, window, SETTLE_SECONDS + KEYS_GRACE + seconds,
                                     SETTLE_SECONDS)
        time.sleep(SETTLE_SECONDS + KEYS_GRACE)
        pids = {"game": game.pid, "wineserver": server}
        before = {name: play_bench.proc_cpu_seconds(pid) for name, pid in pids.items() if pid}
        started = time.monotonic()
        time.sleep(seconds)
        elapsed = time.monotonic() - started
        after = {name: play_bench.proc_cpu_seconds(pid) for name, pid in pids.items() if pid}
        keys.kill()
        for name in before:
            share = 100 * (after[name] - before[name]) / elapsed
            print("%-10s %5.1f %% of a core over %.0f s of play" % (name, share, elapsed))
        print("%-10s %5.1f %%" % ("together", sum(
            100 * (after[name] - before[name]) / elapsed for name in before)))
    finally:
        session.close()
        wine.stop()


if __name__ == "__main__":
    main()
