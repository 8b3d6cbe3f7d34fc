"""zodavezo-sim --webp, read back by another decoder (Pillow): the frames of
a script's run and of a tape's are the runner's own snapshots of the passes
the frame rule picks, pixel for pixel, timed by the trace's clock; ten
seconds of busy play fit in a megabyte; a picture that cannot be written
leaves a message, status 1 and no partial file; a link to a picture is
followed and stays a link.

Usage: test_animated_webp.py PATH_TO_zodavezo-sim"""

import json
import os
import resource
import signal
import subprocess
import sys
import tempfile
import traceback

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "play.sim")  # play.tape is this script's run, recorded
TAPE = os.path.join(HERE, "play.tape")
MIN_FRAME_MS = 16  # sim/clip.h
INFINITY = float("inf")


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def run(sim, args, stdin_text="", **options):
    return subprocess.run([sim] + args, input=stdin_text.encode(), capture_output=True,
                          timeout=300, **options)


def trace_clocks(trace, replay):
    """The run's time 0 and (pass, clock) of every pass's line. Time 0 is
    the start line's clock, or in a replay (whose start line has read no
    clock yet) the first pass's."""
    lines = [json.loads(line) for line in trace.decode().splitlines()]
    passes = [(line["pass"], line["clock"]) for line in lines[1:] if "clock" in line]
    return (passes[0][1] if replay else lines[0]["clock"]), passes


def expected_frames(start, passes, clip_from=0.0, clip_to=INFINITY):
    """[pass, ms] of each frame, by the rule of sim/clip.h, worked out anew:
    a pass's picture lasts from the line before it to its own line; a pass is
    a frame once 16 ms have gone by since the last frame; the clip's last pass
    is the last frame, taking the place of the one before when under 16 ms is
    left. Rounding ties to even, as Python's round does."""
    frames = []
    chosen_end = 0
    for index, (number, clock) in enumerate(passes):
        seconds = clock - start
        if not seconds > clip_from:
            continue
        end = round((min(seconds, clip_to) - clip_from) * 1000)
        if seconds >= clip_to or index == len(passes) - 1:
            left = end - chosen_end
            if frames and left < MIN_FRAME_MS:
                frames[-1] = [number, frames[-1][1] + left]
            elif left > 0:
                frames.append([number, left])
            break
        if end - chosen_end >= MIN_FRAME_MS:
            frames.append([number, end - chosen_end])
            chosen_end = end
    return frames


def snapshots(sim, passes, folder):
    """The RGB bytes of the runner's own snapshot after each of these passes
    of play.sim, taken by a copy of it that runs one pass at a time."""
    wanted = set(passes)
    lines, number = [], 0
    with open(SCRIPT) as file:
        for line in file:
            words = line.split("#")[0].split()
            if words[:1] != ["frames"]:
                lines.append(line.rstrip("\n"))
                continue
            for _ in range(int(words[1])):
                number += 1
                lines.append("frames 1")
                if number in wanted:
                    lines.append("snapshot %s" % os.path.join(folder, "%d.png" % number))
    result = run(sim, ["-"], "\n".join(lines) + "\n")
    check(result.returncode == 0, "snapshots: status %d, %s" % (result.returncode, result.stderr))
    pictures = {}
    for number in wanted:
        with Image.open(os.path.join(folder, "%d.png" % number)) as picture:
            pictures[number] = picture.convert("RGB").tobytes()
    return pictures


def decoded(path):
    """[(RGB bytes, ms)] of each frame as Pillow composes it; every pixel
    must be opaque."""
    frames = []
    with Image.open(path) as animation:
        check(animation.format == "WEBP" and animation.size == (794, 600),
              "%s is a %s of %s" % (path, animation.format, animation.size))
        for index in range(animation.n_frames):
            animation.seek(index)
            animation.load()
            rgba = animation.convert("RGBA")
            check(rgba.getextrema()[3] == (255, 255), "frame %d is not opaque" % index)
            frames.append((rgba.convert("RGB").tobytes(), animation.info["duration"]))
    return frames


def check_picture(sim, source_args, plain_trace, clip, folder):
    """Writes the picture of the run (cut to `clip`, seconds or None) and
    checks it against the trace and the snapshots."""
    path = os.path.join(folder, "run.webp")
    cut = [] if clip is None else ["--from", str(clip[0]), "--to", str(clip[1])]
    result = run(sim, ["--webp", path] + cut + source_args)
    check(result.returncode == 0, "status %d, %s" % (result.returncode, result.stderr))
    check(result.stdout == plain_trace, "with --webp the standard output is not the trace")
    start, passes = trace_clocks(result.stdout, "--tape" in source_args)
    clip_from, clip_to = (0.0, INFINITY) if clip is None else clip
    wanted = expected_frames(start, passes, clip_from, clip_to)
    total = round((min(passes[-1][1] - start, clip_to) - clip_from) * 1000)
    check(sum(ms for _, ms in wanted) == total, "the rule's own sum is off")
    pictures = snapshots(sim, [number for number, _ in wanted], folder)
    # The encoder stores a frame equal to the one before as one longer frame.
    merged = []
    for number, ms in wanted:
        if merged and merged[-1][0] == pictures[number]:
            merged[-1][1] += ms
        else:
            merged.append([pictures[number], ms])
    got = decoded(path)
    check(sum(ms for _, ms in got) == total,
          "durations add up to %d ms, the clock to %d" % (sum(ms for _, ms in got), total))
    check([ms for _, ms in got] == [ms for _, ms in merged],
          "durations %s, expected %s" % ([ms for _, ms in got], [ms for _, ms in merged]))
    for index, ((picture, _), (snapshot, _)) in enumerate(zip(got, merged)):
        if picture != snapshot:
            Image.frombytes("RGB", (794, 600), picture).save(path + ".%d.png" % index)
            raise CheckFailed("frame %d differs from its snapshot; see %s.%d.png"
                              % (index, path, index))
    return len(wanted)


def test_frames_are_the_snapshots_timed_by_the_clock(sim):
    # (what runs, cut): the whole run, then a clip that starts and ends
    # within a pass; the tape is the script's run, with its recorded clock.
    cases = [([SCRIPT], None), ([SCRIPT], (0.2, 1.1)), (["--tape", TAPE], None),
             (["--tape", TAPE], (0.4, 0.9))]
    for source_args, clip in cases:
        plain = run(sim, source_args)
        check(plain.returncode == 0, "%s: status %d" % (source_args, plain.returncode))
        with tempfile.TemporaryDirectory() as folder:
            try:
                count = check_picture(sim, source_args, plain.stdout, clip, folder)
            except CheckFailed as failure:
                raise CheckFailed("%s %s: %s" % (source_args, clip, failure))
            check(count > 10, "%s %s: only %d frames" % (source_args, clip, count))


def test_ten_seconds_of_play_make_at_most_a_megabyte(sim):
    busy = os.path.join(HERE, "..", "scenarios", "long_run_until_death.sim")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "clip.webp")
        result = run(sim, ["--webp", path, "--from", "5", "--to", "15", busy])
        check(result.returncode == 0, "status %d, %s" % (result.returncode, result.stderr))
        size = os.path.getsize(path)
        check(size <= 1000000, "ten seconds of play make %d bytes" % size)
        durations = [ms for _, ms in decoded(path)]
        check(sum(durations) == 10000 and len(durations) > 250,
              "%d frames of %d ms in all" % (len(durations), sum(durations)))


def fill_limit():
    """In the child: files end 20000 bytes in, a full disk for regular
    files (the write fails with EFBIG rather than the signal stopping it)."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (20000, 20000))


def test_failed_writes_say_so_and_leave_no_partial_file(sim):
    for source_args in ([SCRIPT], ["--tape", TAPE]):
        plain = run(sim, source_args).stdout
        with tempfile.TemporaryDirectory() as folder:
            old = os.path.join(folder, "old.webp")
            with open(old, "wb") as file:
                file.write(b"the picture before")
            # (target, setting up the child, what the message says)
            cases = [(os.path.join(folder, "missing", "run.webp"), None, "No such file"),
                     ("/dev/full", None, "No space left"),
                     (old, fill_limit, "too large")]
            for target, limit, reason in cases:
                result = run(sim, ["--webp", target] + source_args, preexec_fn=limit)
                err = result.stderr.decode(errors="replace")
                label = "%s to %s" % (source_args, target)
                check(result.returncode == 1, "%s: status %d, %s" % (label, result.returncode, err))
                check(target in err and reason in err, "%s: message %r" % (label, err))
                check(result.stdout == plain, "%s: the trace was not printed whole" % label)
            check(sorted(os.listdir(folder)) == ["old.webp"],
                  "%s left %s" % (source_args, sorted(os.listdir(folder))))
            with open(old, "rb") as file:
                check(file.read() == b"the picture before", "the old picture was changed")


def test_pictures_go_through_a_link_which_stays(sim):
    """--webp and a snapshot onto a link to a file not there yet, as the
    shell's > would: the file is made where the link points."""
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(os.path.join(folder, "pictures"))
        for name in ("run.webp", "menu.png"):
            os.symlink(os.path.join("pictures", name), os.path.join(folder, name))
        script = "frames 2\nsnapshot %s\n" % os.path.join(folder, "menu.png")
        result = run(sim, ["--webp", os.path.join(folder, "run.webp"), "-"], script)
        check(result.returncode == 0, "status %d, %s" % (result.returncode, result.stderr))
        for name, magic in (("run.webp", b"RIFF"), ("menu.png", b"\x89PNG")):
            link = os.path.join(folder, name)
            check(os.path.islink(link), "%s is no longer a link" % name)
            with open(os.path.join(folder, "pictures", name), "rb") as file:
                check(file.read(4) == magic, "pictures/%s is not the picture" % name)
        check(sorted(os.listdir(os.path.join(folder, "pictures"))) == ["menu.png", "run.webp"],
              "left %s" % os.listdir(os.path.join(folder, "pictures")))


def test_bad_command_lines_are_refused_before_running(sim):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "run.webp")
        for args in (["--from", "1", SCRIPT], ["--webp", path, "--from", "2", "--to", "1", SCRIPT],
                     ["--webp", path, "--to", "-1", SCRIPT], ["--webp", path],
                     ["--webp", path, "--tape", TAPE, SCRIPT]):
            result = run(sim, args)
            check(result.returncode == 2 and result.stdout == b"" and b"usage:" in result.stderr,
                  "%s: status %d, %s" % (args, result.returncode, result.stderr))
        check(os.listdir(folder) == [], "a refused command line wrote %s" % os.listdir(folder))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: %s PATH_TO_zodavezo-sim" % sys.argv[0])
    sim = os.path.abspath(sys.argv[1])
    failed = 0
    tests = [test_frames_are_the_snapshots_timed_by_the_clock,
             test_ten_seconds_of_play_make_at_most_a_megabyte,
             test_failed_writes_say_so_and_leave_no_partial_file,
             test_pictures_go_through_a_link_which_stays,
             test_bad_command_lines_are_refused_before_running]
    for test in tests:
        try:
            test(sim)
            print("pass %s" % test.__name__, flush=True)
        except Exception as failure:
            failed += 1
            if not isinstance(failure, CheckFailed):
                traceback.print_exc()
            print("FAIL %s: %s" % (test.__name__, failure), flush=True)
    print("%d passed, %d failed" % (len(tests) - failed, failed))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
