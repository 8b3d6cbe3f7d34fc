"""Prints the benchmark table from Google Benchmark's JSON output.

    /usr/bin/python3 bench/report.py MAIN_JSON [PRESENT_JSON]

Each file is one run of a benchmark program with repetitions; every figure
is the median of its repetitions, set beside the median of the memset floor
of the same run (Floor/MemsetClear). Benchmarks that run in this process
alone are timed by CPU time, which the other loads of a shared machine
disturb least; those that wait for another process (zodavezo-sim, the X
server) by wall-clock time, beside the floor's wall-clock time.
"""

import json
import sys

FLOOR = "Floor/MemsetClear"

# name: (what it is, goal as (kind, bound) or None)
ROWS = [
    (FLOOR, "memset clear of the 794 x 600 x 4-byte picture", None),
    ("Draw/ClsAfterTypicalFrame", "Cls of the typical frame's drawing", None),
    ("Draw/ClsAfterWholeField", "Cls of a picture drawn all over", None),
    ("Draw/TypicalFrame", "typical live frame through Draw", ("floor_at_most", 2)),
    ("SdlSoftwareRenderer/TypicalFrame", "the same frame, SDL's software renderer",
     ("sdl_slower_than", ("Draw/TypicalFrame", 8))),
    ("Draw/TypicalFrameWithMenu", "typical frame with the menu panel open",
     ("floor_at_most", 3)),
    ("SdlSoftwareRenderer/TypicalFrameWithPanel",
     "the same, SDL (panel added, no text)", None),
    ("Draw/DrawMenuAlone", "DrawMenu alone", None),
    ("Draw/PrintThreeEntries16pt", "Print of the three entries at 16 pt", None),
    ("World/Step16Rocks25Shots", "Control + Movement + Collisions, 16 rocks 25 shots", None),
    ("World/FudgeAngle", "FudgeAngle", None),
    ("Sim/LongRun", "zodavezo-sim, 20,000 passes, no snapshot", ("passes_at_least", 50000)),
    ("Sim/LongRunSnapshotEvery1000", "zodavezo-sim, 20,000 passes, a snapshot every 1,000",
     None),
]
PRESENT_ROWS = [
    (FLOOR, "memset clear (this run's floor)", None),
    ("Present/WindowSurfaceShm", "window surface, X11 shared memory (the game's)",
     ("floor_at_most", 15)),
    ("Present/WindowSurfaceShmWholeField", "the same, a picture drawn all over", None),
    ("Present/WindowSurfaceDefault", "window surface, SDL's default", None),
    ("Present/TextureUpdate", "streaming texture, SDL_UpdateTexture", None),
    ("Present/TextureLock", "streaming texture, SDL_LockTexture", None),
    ("Present/SoftwareRendererTexture", "streaming texture, software renderer", None),
]


def medians(path):
    """name -> {"cpu": s, "real": s, "wall": bool, "label": str, "counters"}"""
    with open(path) as f:
        data = json.load(f)
    found = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        name = b["run_name"]
        wall = name.endswith(("/real_time", "/manual_time"))
        manual = name.endswith("/manual_time")
        if wall:
            name = name.rsplit("/", 1)[0]
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1}[b["time_unit"]]
        found[name] = {
            "cpu": b["cpu_time"] * scale,
            "real": b["real_time"] * scale,
            "wall": wall,
            # Timed around one call inside the loop: the CPU time is the loop's.
            "manual": manual,
            "label": b.get("label", ""),
            "passes": b.get("passes"),
            "error": b.get("error_message"),
        }
    repetitions = next((b.get("repetitions") for b in data["benchmarks"]
                        if b["run_name"] == FLOOR), "?")
    return found, dict(data.get("context", {}), repetitions=repetitions)


def seconds_text(value):
    for unit, scale in (("s", 1), ("ms", 1e-3), ("µs", 1e-6)):
        if value >= scale:
            return "%.3g %s" % (value / scale, unit)
    return "%.3g ns" % (value / 1e-9)


def time_of(entry):
    return entry["real"] if entry["wall"] else entry["cpu"]


def floor_of(found, entry):
    floor = found[FLOOR]
    return floor["real"] if entry["wall"] else floor["cpu"]


def judge(goal, found, entry, ratio):
    if goal is None:
        return "", ""
    kind, bound = goal
    if kind == "floor_at_most":
        return "≤ %g × floor" % bound, "yes" if ratio <= bound else "NO"
    if kind == "sdl_slower_than":
        ours_name, times = bound
        ours = found.get(ours_name)
        if ours is None:
            return "", ""
        slower = time_of(entry) / time_of(ours)
        return ("ours ≥ %g × faster: %.1f ×" % (times, slower),
                "yes" if slower >= times else "NO")
    if kind == "passes_at_least":
        rate = entry["passes"] / entry["real"]
        return "≥ %s passes/s: %s" % (format(bound, ","), format(int(rate), ",")), (
            "yes" if rate >= bound else "NO")
    return "", ""


def table(title, rows, found):
    print("%s\n" % title)
    print("| benchmark | what | median | × floor | goal | met |")
    print("|---|---|---:|---:|---|---|")
    # Wall-clock rows also show the CPU time of this process alone: for the
    # present, what the game pays; the rest is waiting for the X server.
    for name, what, goal in rows:
        entry = found.get(name)
        if entry is None or entry["error"]:
            print("| %s | %s | %s | | | |" % (name, what, entry["error"] if entry else "not run"))
            continue
        ratio = time_of(entry) / floor_of(found, entry)
        goal_text, met = judge(goal, found, entry, ratio)
        label = " (%s)" % entry["label"] if entry["label"] else ""
        clock = " wall (%s CPU here)" % seconds_text(entry["cpu"]) if entry["wall"] else ""
        if name.startswith("Sim/") or entry["manual"]:
            clock = " wall"  # the CPU time says nothing here
        if name == FLOOR:
            clock = ", %s wall" % seconds_text(entry["real"])
        print("| %s | %s%s | %s%s | %.2f | %s | %s |" % (
            name, what, label, seconds_text(time_of(entry)), clock, ratio, goal_text, met))
    print()


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    found, context = medians(argv[1])
    print("Medians of %s repetitions; %s CPUs, load average %s.\n" % (
        context.get("repetitions", "?"), context.get("num_cpus", "?"),
        " ".join("%.2f" % v for v in context.get("load_avg", []))))
    table("Drawing, the world and the runner", ROWS, found)
    if len(argv) == 3:
        present, _ = medians(argv[2])
        table("Upload and present of one frame, real window under Xvfb", PRESENT_ROWS, present)


if __name__ == "__main__":
    main(sys.argv)
