#!/usr/bin/env python3
"""The game's start-up times, from its own log lines.

Runs the game (a Release build) a few times with a real-time clock on SDL's offscreen video
driver, for a returning player whose data folder is prepared first, and reads:

  tossmere: first frame after X s          real seconds from the process's start
  tossmere: flip scene after X s (game time Y s)
  tossmere: flip ready after X s (game time Y s)

and, for each line, when it reached this script (seconds after the launch), which also
shows where the time before the first frame goes. The first run of a fresh data folder is
"cold" (nothing the game keeps between runs is there yet); the runs after it on the same
folder are "warm".

  startup_times.py [--build build/release] [--runs 3] [--size 540x960] [--verbose]

The floors the game sets itself: the title's 0.5 s and the opening fade (0.25 s), so a flip
can be ready no earlier than 0.75 s of game time after the start.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

TITLE_SECONDS = 0.5
FADE_SECONDS = 0.25
PATTERNS = {
    "first_frame": re.compile(r"tossmere: first frame after ([0-9.]+) s"),
    "flip_scene": re.compile(r"tossmere: flip scene after ([0-9.]+) s \(game time ([0-9.]+) s\)"),
    "flip_ready": re.compile(r"tossmere: flip ready after ([0-9.]+) s \(game time ([0-9.]+) s\)"),
}


def run_once(game, data, size, verbose):
    # The script only ends the run: a pointer move, far from any button, after the flip is
    # ready.
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as script:
        script.write("4.000000 move 1.0 1.0\n")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    start = time.monotonic()
    process = subprocess.Popen(
        [game, "--data-dir", data, "--size", size, "--seed", "5", "--script", script.name],
        stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env, text=True)
    figures = {}
    for line in process.stderr:
        arrived = time.monotonic() - start
        if verbose:
            print(f"  {arrived:7.3f}  {line.rstrip()}")
        for key, pattern in PATTERNS.items():
            match = pattern.search(line)
            if match and key not in figures:
                figures[key] = [float(g) for g in match.groups()] + [arrived]
    process.wait()
    os.unlink(script.name)
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--size", default="540x960")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    game = os.path.join(args.build, "apps/tossmere/tossmere")
    prepare = os.path.join(args.build, "tests/e2e/tossmere-prepare-player")
    for path in (game, prepare):
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: build the tossmere and tossmere-prepare-player targets")
    floor = TITLE_SECONDS + FADE_SECONDS
    data = tempfile.mkdtemp(prefix="tossmere-startup-")
    try:
        subprocess.run([prepare, data], check=True, stdout=subprocess.DEVNULL)
        print(f"floors: title {TITLE_SECONDS} s + opening fade {FADE_SECONDS} s = {floor} s")
        print(f"{'run':6} {'first frame':>12} {'(arrived)':>10} {'flip scene':>11} "
              f"{'flip ready':>11} {'game time':>10} {'late by':>8}")
        for run in range(args.runs):
            figures = run_once(game, data, args.size, args.verbose)
            label = "cold" if run == 0 else "warm"
            first = figures.get("first_frame")
            scene = figures.get("flip_scene")
            ready = figures.get("flip_ready")
            if not (first and scene and ready):
                print(f"{label:6} incomplete: {figures}")
                continue
            late = ready[0] - floor
            print(f"{label:6} {first[0]*1000:10.0f} ms {first[1]*1000:7.0f} ms "
                  f"{scene[0]:9.3f} s {ready[0]:9.3f} s {ready[1]:8.3f} s "
                  f"{late*1000:6.0f} ms")
    finally:
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
