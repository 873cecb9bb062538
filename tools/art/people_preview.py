#!/usr/bin/env python3
"""Pictures of the waiting passengers as the game dresses them: a row of figures (the looks
the station bays give them, tools/templates/bay_templates.py) on a paved square, from the
front and from behind; the shots go to OUT/people-N.png.

    tools/art/people_preview.py BUSWAY OUT [COUNT]

Like preview.py, it runs the game on a scratch copy of the assets folder."""

import pathlib
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "art"))
sys.path.insert(0, str(ROOT / "tools" / "templates"))

import preview  # noqa: E402
from bay_templates import looks  # noqa: E402


def figures(count):
    out = []
    for n in range(count):
        # The looks address the figure's rig as "Body/..." under a passenger; here the rig is
        # the figure itself.
        over = {k[len("Body/"):] if k.startswith("Body/") else k: v for k, v in looks(n).items() if k != "Body"}
        out.append({"template": "HumanoidRig", "name": "Person%d" % n, "position": [(n - (count - 1) / 2) * 0.9, 0, 0],
                    "scale": looks(n)["Body"]["scale"], "overrides": over})
    return out


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    busway, out = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2])
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        assets = preview.scratch_assets(tmp)
        views = (((0, 1.5, -6.5), (0, 0.95, 0)), ((2.5, 1.8, 5.5), (0, 0.9, 0)), ((-0.9, 1.7, -1.9), (-0.9, 1.4, 0)))
        for n, (eye, target) in enumerate(views, 1):
            scene = preview.scene("box", eye, target)
            scene["nodes"] = [node for node in scene["nodes"] if node["name"] != "Model"] + figures(count)
            preview.shoot(busway, assets, tmp, scene, out / ("people-%d.png" % n))


if __name__ == "__main__":
    main()
