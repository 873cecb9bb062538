#!/usr/bin/env python3
"""Writes the road surfaces of the course's pieces (see pieces.py) into assets/templates,
each one metre long along -Z; a level scales the root's z for the length:
- RingRoad, RingRoadGap: a stretch of a roundabout's ring, driven along -Z with the island
  on the left: 9 m of asphalt, edge lines, the outer kerb and a dash of the line between the
  two lanes (RingRoadGap has none, so pieces laid in turn draw a dashed line).
- RingMouth: the ring where a road joins it: no outer kerb and no outer edge line.
- NarrowStreet: an old-town street for one way (along -Z): a 6.4 m carriageway centred on
  the root, a parking strip, a kerb and a narrow pavement each side.
The asphalt of each (tag "road", the narrow street's "oneway") is what `busway check-level`
counts as road under the bus's route.
Run it after changing a layout below: python3 tools/levels/piece_templates.py"""

import pathlib

from town_templates import MARKING, ROAD_HALF, emit, mesh, part, surface, template_files

ROOT = pathlib.Path(__file__).resolve().parents[2]
COBBLE = (0.78, 0.74, 0.68, 1)


def flat(color):
    return [mesh("box", color, shadows=False)]


def tagged(node, tag):
    return dict(node, tag=tag)


def ring_road(name, dash, outer):
    parts = [tagged(part("Asphalt", (0, 0.01, 0), (2 * ROAD_HALF, 0.02, 1), surface("asphalt")), "road"),
             part("EdgeInner", (-ROAD_HALF + 0.35, 0.025, 0), (0.12, 0.02, 1), flat(MARKING))]
    if dash:
        parts.append(part("LaneLine", (0, 0.025, 0), (0.14, 0.02, 1), flat(MARKING)))
    if outer:
        parts += [part("EdgeOuter", (ROAD_HALF - 0.35, 0.025, 0), (0.12, 0.02, 1), flat(MARKING)),
                  part("KerbOuter", (ROAD_HALF + 0.15, 0.07, 0), (0.3, 0.14, 1), surface("kerb"))]
    return {"name": name, "children": parts}


def narrow_street():
    half, strip, pave = 3.2, 2.2, 2.5
    parts = [tagged(part("Asphalt", (0, 0.01, 0), (2 * half, 0.02, 1), surface("asphalt")), "oneway")]
    for side, label in ((1, "Right"), (-1, "Left")):
        parts += [
            part("Parking" + label, (side * (half + strip / 2), 0.008, 0), (strip, 0.016, 1), flat(COBBLE)),
            part("Line" + label, (side * (half - 0.1), 0.025, 0), (0.12, 0.02, 1), flat(MARKING)),
            part("Kerb" + label, (side * (half + strip + 0.15), 0.07, 0), (0.3, 0.14, 1), surface("kerb")),
            part("Pavement" + label, (side * (half + strip + 0.3 + pave / 2), 0.06, 0), (pave, 0.12, 1),
                 surface("pavement")),
        ]
    return {"name": "NarrowStreet", "children": parts}


TEMPLATES = {"RingRoad": lambda: ring_road("RingRoad", True, True),
             "RingRoadGap": lambda: ring_road("RingRoadGap", False, True),
             "RingMouth": lambda: ring_road("RingMouth", False, False),
             "NarrowStreet": narrow_street}


if __name__ == "__main__":
    emit(template_files(TEMPLATES, __file__), __file__)
