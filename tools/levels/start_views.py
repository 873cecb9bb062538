#!/usr/bin/env python3
"""Shoots the start of every level as the player first sees it (the dialogs closed, the bus on
its start marker) and measures how alike the twenty views are: each frame is shrunk to
64 x 36 and two views differ by the mean absolute difference of their pixels (0 to 255 per
channel). Prints the closest pairs and exits 1 when any pair is closer than --margin.
The same level shot twice differs by less than 0.4 and the interface, the road and the bus
are the same in every view, so the default margin of 8 is a clear one.

    tools/levels/start_views.py BUSWAY OUT [--margin 8] [--jobs 5] [--reuse]

The views are kept in OUT/start-<mode>-<level>.png; --reuse measures the views already
there without running the game. Needs ImageMagick's convert."""

import argparse
import itertools
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

SMALL = (64, 36)


def script(mode):
    # The ad consent of a first run covers the objective; then the control mode.
    return [{"frames": 10}, {"click": "/Adsmanager/GDPRDialoge/Agree"}, {"frames": 5},
            {"click": "/Canvas/ObjectiveDialoge/Panel/Ok"},
            {"click": "/Canvas/ControlDialoge/Panel/Buttons"}, {"wait": 1.5},
            {"screenshot": "start.png"}, {"quit": True}]


def shoot(busway, out, mode, level):
    target = out / ("start-%d-%d.png" % (mode, level))
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        (tmp / "script.json").write_text(json.dumps(script(mode)))
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        run = subprocess.run([busway, "play", "--mode", str(mode), "--level", str(level), "--data-dir",
                              str(tmp / "data"), "--script", str(tmp / "script.json")],
                             env=env, capture_output=True, text=True, timeout=300)
        shot = tmp / "data" / "start.png"
        if run.returncode != 0 or not shot.exists():
            tail = (run.stdout + run.stderr).strip().splitlines()[-5:]
            raise RuntimeError("level %d:%d: no start view (exit %d): %s" % (mode, level, run.returncode,
                                                                            " | ".join(tail)))
        shutil.copy(shot, target)
    return target


def pixels(path):
    raw = subprocess.run(["convert", str(path), "-resize", "%dx%d!" % SMALL, "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    if len(raw) != SMALL[0] * SMALL[1] * 3:
        raise RuntimeError("%s: convert gave %d bytes" % (path, len(raw)))
    return raw


def difference(a, b):
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("busway")
    ap.add_argument("out")
    ap.add_argument("--margin", type=float, default=8.0, help="the smallest difference allowed (0-255)")
    ap.add_argument("--jobs", type=int, default=5)
    ap.add_argument("--reuse", action="store_true", help="measure the views already in OUT")
    args = ap.parse_args()
    if not shutil.which("convert"):
        sys.exit("start_views: ImageMagick's convert is needed (apt-get install imagemagick)")
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    levels = [(m, l) for m in (1, 2) for l in range(1, 11)]
    if args.reuse:
        views = {ml: out / ("start-%d-%d.png" % ml) for ml in levels}
        missing = [str(p) for p in views.values() if not p.exists()]
        if missing:
            sys.exit("start_views: missing " + ", ".join(missing))
    else:
        busway = os.path.realpath(args.busway)
        with ThreadPoolExecutor(args.jobs) as pool:
            shots = {ml: pool.submit(shoot, busway, out, *ml) for ml in levels}
            views = {ml: f.result() for ml, f in shots.items()}
    small = {ml: pixels(p) for ml, p in views.items()}
    pairs = sorted((difference(small[a], small[b]), a, b) for a, b in itertools.combinations(levels, 2))
    name = lambda ml: ("easy" if ml[0] == 1 else "challenge") + " %d" % ml[1]
    print("closest start views (mean absolute difference of %dx%d frames, 0-255):" % SMALL)
    for d, a, b in pairs[:8]:
        print("  %6.1f  %s / %s" % (d, name(a), name(b)))
    values = sorted(p[0] for p in pairs)
    print("pairs: %d, smallest %.1f, median %.1f, largest %.1f" % (len(values), values[0], values[len(values) // 2],
                                                               values[-1]))
    close = [p for p in pairs if p[0] < args.margin]
    if close:
        sys.exit("start_views: %d pairs closer than %.1f, the closest %s / %s" % (len(close), args.margin,
                                                                               name(close[0][1]), name(close[0][2])))


if __name__ == "__main__":
    main()
