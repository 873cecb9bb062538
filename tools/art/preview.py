#!/usr/bin/env python3
"""Pictures of models as the game draws them, to look at after changing one: each named
model (or part, "CityBus/Body") stands on a paved square in the day's light, seen from
the front-left three-quarter view and from behind-right; the shots go to OUT/<name>-N.png.

    tools/art/preview.py BUSWAY OUT [--far F] NAME [NAME ...]

--far F stands the camera F times as far off, for models bigger than a bus (a building).

It runs the game (windowed on the offscreen driver) on a scratch copy of the assets folder
that holds one extra scene; the real assets are not touched."""

import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]


def scene(mesh, eye, target):
    import math
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(-dx, -dz))
    pitch = math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return {"name": "preview",
            "environment": {"sky": [0.31, 0.56, 0.84], "horizon": [0.81, 0.89, 0.95], "ground": [0.42, 0.44, 0.36]},
            "nodes": [
                {"name": "Sun", "rotation": [-50, 30, 0], "components": [{"type": "Light", "intensity": 1.0}]},
                {"name": "Camera", "position": list(eye), "rotation": [pitch, yaw, 0],
                 "components": [{"type": "Camera", "fov": 40}]},
                {"name": "Ground", "scale": [400, 1, 400],
                 "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "grass"}]},
                {"name": "Square", "position": [0, 0.01, 0], "scale": [16, 0.02, 20],
                 "components": [{"type": "MeshRenderer", "mesh": "box", "material": "pavement"}]},
                {"name": "Model", "components": [{"type": "MeshRenderer", "mesh": mesh}]}]}


def scratch_assets(tmp):
    """A copy of the assets folder in `tmp` with a "preview" scene in its build list (a copy,
    not links: the game refuses files that lead out of its assets folder)."""
    assets = pathlib.Path(tmp) / "assets"
    shutil.copytree(ROOT / "assets", assets)
    build = json.loads((assets / "scenes" / "build.json").read_text())
    build["scenes"].append("preview")
    (assets / "scenes" / "build.json").write_text(json.dumps(build))
    return assets


def shoot(busway, assets, tmp, preview_scene, shot):
    """One frame of `preview_scene` saved as `shot`."""
    (assets / "scenes" / "preview.json").write_text(json.dumps(preview_scene))
    env = dict(os.environ, BUSWAY_ASSETS_DIR=str(assets), SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    subprocess.run([str(busway), "--scene", "preview", "--data-dir", tmp, "--frames", "3",
                    "--fixed-resolution", "--screenshot", str(shot.resolve())], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    print("wrote", shot)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    busway, out, names = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]), sys.argv[3:]
    far = 1.0
    if names[:1] == ["--far"]:
        far, names = float(names[1]), names[2:]
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        assets = scratch_assets(tmp)
        for name in names:
            for n, (eye, target) in enumerate((((-9, 4, -11), (0, 1.4, 0)), ((7, 3, 9), (0, 1.2, 0))), 1):
                eye = tuple(t + (e - t) * far for e, t in zip(eye, target))
                shoot(busway, assets, tmp, scene(name, eye, target), out / ("%s-%d.png" % (name.replace("/", "-"), n)))


if __name__ == "__main__":
    main()
