"""Builds every model into assets/models (or the folder given after "--"), or only those
named: blender -b --factory-startup -P tools/art/models.py -- [--out DIR] [NAME ...]
tools/art/build_models.sh runs it."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import buses  # noqa: E402
import cab  # noqa: E402
import furniture  # noqa: E402
import people  # noqa: E402
import station  # noqa: E402
import street  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))


def main():
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out = os.path.join(ROOT, "assets", "models")
    if "--out" in args:
        i = args.index("--out")
        out = args[i + 1]
        del args[i:i + 2]
    os.makedirs(out, exist_ok=True)
    only = set(args) or None
    buses.main(out, only)
    street.main(out, only)
    people.main(out, only)
    furniture.main(out, only)
    cab.main(out, only)
    station.main(out, only)


main()
