#!/usr/bin/env python3
"""Writes the town's building blocks into assets/templates: a stretch of road (Road), a
building (Building), a tree (Tree), a street light (StreetLight) and a bus stop's shelter,
sign (BusShelter, BusStopSign). They are drawn with few
large boxes and no shadows where shadows add nothing, so a whole street stays cheap to draw.

- Road: one metre of road along -Z, 9 m of asphalt with a centre line and edge lines, kerbs
  and 5 m pavements each side; scale the root's z for the stretch's length.
- Building: a unit box standing on its base; scale the root to its width, height and depth
  (x, y, z).
- Tree, StreetLight: placed on the pavement; the light's arm reaches out along its -X, so a
  level turns it to the road.
- CrossingCorners, CrossingCornersT: the pavement round a junction of four or three roads.
- BusShelter: the modelled shelter (a roof on posts, a glass back wall, a bench and a
  timetable) with a lit advert; it opens to its -X. A level stands it at the kerb turned
  round, its back to the road.
- BusStopSign: the stop's flag on a pole.
- BusStation: the station's hall behind the stop's pavement, its canopy over the pavement's
  back edge; it faces its -X, so a level stands it on the right of the road unturned.
Run it after changing the layout below: python3 tools/levels/town_templates.py"""

import json
import pathlib
import sys
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from generated import emit, marked  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]

ASPHALT = (0.2, 0.2, 0.22, 1)
MARKING = (0.93, 0.93, 0.88, 1)
KERB = (0.72, 0.72, 0.7, 1)
PAVEMENT = (0.56, 0.55, 0.52, 1)
POLE = (0.28, 0.3, 0.32, 1)
WHITE = (1, 1, 1, 1)
STATION_WALLS = (0.92, 0.85, 0.7, 1)

ROAD_HALF = 4.5      # asphalt from the centre line to the kerb
PAVEMENT_WIDTH = 5.0


def mesh(kind, color, emissive=None, shadows=True, material=None):
    m = {"type": "MeshRenderer", "mesh": kind, "color": list(color)}
    if material:
        m["material"] = material
    if emissive:
        m["emissive"] = list(emissive)
    if not shadows:
        m["cast_shadows"] = False
    return m


def part(name, pos, scale, components, rotation=None):
    n = {"name": name, "position": list(pos), "scale": list(scale), "components": components}
    if rotation:
        n["rotation"] = list(rotation)
    return n


def surface(name):
    """A flat part in a surface material's own colours."""
    return [mesh("box", WHITE, shadows=False, material=name)]


def road():
    flat = lambda c: [mesh("box", c, shadows=False)]
    pave_x = ROAD_HALF + 0.3 + PAVEMENT_WIDTH / 2
    return {"name": "Road", "children": [
        dict(part("Asphalt", (0, 0.01, 0), (2 * ROAD_HALF, 0.02, 1), surface("asphalt")), tag="road"),
        part("CentreLine", (0, 0.025, 0), (0.16, 0.02, 1), flat(MARKING)),
        part("EdgeLeft", (-ROAD_HALF + 0.35, 0.025, 0), (0.12, 0.02, 1), flat(MARKING)),
        part("EdgeRight", (ROAD_HALF - 0.35, 0.025, 0), (0.12, 0.02, 1), flat(MARKING)),
        part("KerbLeft", (-ROAD_HALF - 0.15, 0.07, 0), (0.3, 0.14, 1), surface("kerb")),
        part("KerbRight", (ROAD_HALF + 0.15, 0.07, 0), (0.3, 0.14, 1), surface("kerb")),
        part("PavementLeft", (-pave_x, 0.06, 0), (PAVEMENT_WIDTH, 0.12, 1), surface("pavement")),
        part("PavementRight", (pave_x, 0.06, 0), (PAVEMENT_WIDTH, 0.12, 1), surface("pavement")),
    ]}


def crossing_corners(tee):
    """The pavement at a junction's corners (the crossing itself is the junction's own). With
    `tee` the left side has no road: its pavement and kerb run straight past."""
    inner, width = ROAD_HALF + 0.3, PAVEMENT_WIDTH
    mid = inner + width / 2
    corners = [(x, z) for x in (mid, -mid) for z in (mid, -mid) if not (tee and x < 0)]
    parts = [part("Corner%d" % i, (x, 0.06, z), (width + 0.6, 0.12, width + 0.6), surface("pavement"))
             for i, (x, z) in enumerate(corners)]
    if tee:
        length = 2 * (inner + width) + 0.6
        parts += [part("KerbLeft", (-ROAD_HALF - 0.15, 0.07, 0), (0.3, 0.14, length), surface("kerb")),
                  part("PavementLeft", (-mid, 0.06, 0), (width, 0.12, length), surface("pavement"))]
    return {"name": "CrossingCornersT" if tee else "CrossingCorners", "children": parts}


def building():
    # Children are in units of the root's scale: a box from the ground to its height. The
    # body's facade material lays storeys of windows and a shop front on it at their real
    # size, whatever the box's size; a level picks the material and the walls' colour.
    return {"name": "Building", "components": [{"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 1, 1]}],
            "children": [
                part("Body", (0, 0.5, 0), (1, 1, 1), [mesh("box", (0.91, 0.86, 0.77, 1), material="facade_flats")]),
                part("Roof", (0, 1.0, 0), (1.03, 0.03, 1.03), [mesh("box", WHITE, material="roof")]),
            ]}


def solid(center, size):
    """A static box the bus (and the camera's view of it) cannot pass through."""
    return {"type": "BoxCollider", "center": list(center), "size": list(size)}


def tree():
    # The model's kind (Trees/Broadleaf, Trees/Conifer, Trees/Poplar) is the level's choice.
    # The trunk is solid; the crown, above a bus's mirrors, is not.
    return {"name": "Tree", "components": [solid((0, 1.3, 0), (0.4, 2.6, 0.4))], "children": [
        {"name": "Model", "components": [mesh("Trees/Broadleaf", WHITE)]},
    ]}


def street_light():
    # The modelled pole, arm and head, and a litter bin on the pavement side; the lamp is the
    # lit glass under the head.
    return {"name": "StreetLight", "components": [solid((0, 3.5, 0), (0.25, 7.0, 0.25))], "children": [
        {"name": "Pole", "components": [mesh("Furniture/StreetLight", WHITE)]},
        part("Bin", (0.2, 0, 0), (1, 1, 1), [mesh("Furniture/Bin", WHITE)], rotation=(0, 90, 0)),
        part("Lamp", (-2.3, 6.81, 0), (0.7, 0.04, 0.3), [mesh("box", (1, 0.95, 0.8, 1), (0.9, 0.85, 0.6), shadows=False)]),
        # The light it throws on the road at night.
        {"name": "Pool", "position": [-2.3, 0, 0], "components": [
            {"type": "GroundLight", "color": [1.0, 0.84, 0.58], "intensity": 1.5, "radius": 9.5}]},
    ]}


def bus_shelter():
    """A shelter that stands at the kerb with its glass back to the road, so the people
    waiting inside face the pavement and the bus pulls up along its back."""
    # The modelled frame, glazing, bench and timetable; the advert is a lit panel of its own.
    return {"name": "BusShelter", "components": [{"type": "BoxCollider", "center": [0.9, 1.2, 0], "size": [0.3, 2.4, 6]}],
            "children": [
                {"name": "Shelter", "components": [mesh("Furniture/Shelter", WHITE)]},
                part("Advert", (0.86, 1.4, 1.5), (0.05, 1.6, 1.3), [mesh("box", (0.9, 0.6, 0.15, 1), (0.5, 0.3, 0.05))]),
                # A strip light under the roof, and the pool of white light it throws after dark,
                # centred on the kerb so that it lights the bay and the people boarding; on the
                # pale slabs behind, where the station's own lamp adds to it, it stays soft.
                part("Strip", (0, 2.47, 0), (0.25, 0.04, 5.2), [mesh("box", (1, 1, 1, 1), (0.9, 0.95, 1.0), shadows=False)]),
                {"name": "Pool", "position": [1.0, 0, 0], "components": [
                    {"type": "GroundLight", "color": [0.92, 0.96, 1.0], "intensity": 0.75, "radius": 8.0}]},
            ]}


def bus_station():
    """The modelled hall with its clock tower, canopy, benches, timetables and route map
    (tools/art/station.py), 22 m along the street and 9 m deep about its middle; its name
    board and the strip under the canopy are lit after dark."""
    return {"name": "BusStation",
            "components": [solid((0, 2.7, 0), (9, 5.4, 22)), solid((-3.1, 5.3, -9.35), (3.6, 10.6, 3.6))],
            "children": [
                # The walls' plaster takes the part's colour: cream unless a level says otherwise.
                {"name": "House", "components": [mesh("Station/House", STATION_WALLS)]},
                {"name": "Sign", "components": [mesh("Station/Sign", WHITE, (0.22, 0.24, 0.32))]},
                part("Strip", (-5.8, 3.38, 2.0), (0.3, 0.04, 16.0), [mesh("box", WHITE, (0.9, 0.95, 1.0), shadows=False)]),
                # The light under the canopy falls on the forecourt and the pavement's back;
                # the shelter's own lights the kerb.
                {"name": "Pool", "position": [-5.4, 0, 2.0], "components": [
                    {"type": "GroundLight", "color": [0.92, 0.96, 1.0], "intensity": 0.35, "radius": 6.5}]},
            ]}


def bus_stop_sign():
    """The stop's flag: a pole at the kerb with a round blue sign, a white plate on each face."""
    sign_blue = (0.1, 0.3, 0.75, 1)
    plate = [mesh("box", (1, 1, 1, 1), (0.6, 0.6, 0.6))]
    return {"name": "BusStopSign", "components": [solid((0, 1.6, 0), (0.15, 3.2, 0.15))], "children": [
        part("Pole", (0, 1.6, 0), (0.1, 3.2, 0.1), [mesh("cylinder", POLE)]),
        part("Sign", (0, 3.1, 0), (0.08, 0.9, 0.9), [mesh("cylinder", sign_blue, (0.05, 0.15, 0.45))], rotation=(0, 0, 90)),
        part("PlateLeft", (-0.06, 3.1, 0), (0.02, 0.34, 0.5), plate),
        part("PlateRight", (0.06, 3.1, 0), (0.02, 0.34, 0.5), plate),
        part("Timetable", (0, 1.7, 0.08), (0.3, 0.4, 0.04), [mesh("box", (0.95, 0.85, 0.2, 1), (0.3, 0.25, 0.05))]),
    ]}


TEMPLATES = {"Road": road, "CrossingCorners": lambda: crossing_corners(False),
             "CrossingCornersT": lambda: crossing_corners(True), "Building": building, "Tree": tree, "StreetLight": street_light,
             "BusShelter": bus_shelter, "BusStation": bus_station, "BusStopSign": bus_stop_sign}


def template_files(templates, script):
    """{path: text} of each template in `templates` ({name: builder}), marked as written by
    `script`."""
    return {ROOT / "assets" / "templates" / (name + ".json"): json.dumps(marked(build(), script), indent=1) + "\n"
            for name, build in templates.items()}


if __name__ == "__main__":
    emit(template_files(TEMPLATES, __file__), __file__)
