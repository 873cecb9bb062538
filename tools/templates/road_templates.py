#!/usr/bin/env python3
"""Writes the road's hazard and service blocks into assets/templates: the fuel pump (Pump),
a pool of water (Water), a road-works hurdle (Hurdle) and a rain zone (Rain). Each is laid
out for a bus coming along the block's -Z, so a level places it on the road with a position
and a heading. The bus's mission reacts to the tagged volume of each:
- Pump: the child "PumpBay" (tag "pumpparking") is the lane where the bus is held while it
  refuels; it is hidden on entry and comes back, so it holds only the trigger. The island,
  the dispensers and the canopy stay.
- FuelShop: the fuel station's shop, its glass front to -X; a level stands it behind the
  pump's island.
- Water: the root (tag "water") is the trigger; scale the root to the pool's size
  (x across the road, z along it).
- Hurdle: the root (tag "Hurdle") is a box trigger across the lane; its works (barrier,
  cones, a flashing lamp) are hidden until the bus reaches it; a roadside sign warns of them.
- Rain: the root (tag "Rain") is a tall trigger over a stretch of road; scale z for its length.
Run it after changing the layout below: python3 tools/templates/road_templates.py"""

import json
import pathlib
import sys
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from generated import emit, marked  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]


def trigger(size, center=(0, 0, 0)):
    return {"type": "BoxCollider", "is_trigger": True, "center": list(center), "size": list(size)}


def mesh(kind, color, emissive=None, shadows=True, transparency=None):
    m = {"type": "MeshRenderer", "mesh": kind, "color": list(color)}
    if emissive:
        m["emissive"] = list(emissive)
    if not shadows:
        m["cast_shadows"] = False
    if transparency is not None:
        m["transparency"] = transparency
    return m


def part(name, pos, scale, components, rotation=None, active=True, children=None):
    n = {"name": name, "position": list(pos), "scale": list(scale), "components": components}
    if rotation:
        n["rotation"] = list(rotation)
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


WHITE = (0.95, 0.95, 0.92, 1)
CONCRETE = (0.62, 0.62, 0.6, 1)


def model(name):
    """A part of the street furniture model (tools/art/furniture.py) in its own colours."""
    return [mesh("Furniture/" + name, WHITE)]


def pump():
    """A fuel station beside the lane: the bus stops with the island on its right."""
    island = part("Island", (3.6, 0.12, 0), (1.4, 0.24, 7), [mesh("box", CONCRETE),
                                                             {"type": "BoxCollider", "size": [1, 1, 1]}])
    # The pumps, the canopy on its columns and the price sign are modelled; each pump's
    # display is a lit panel of its own.
    dispensers = [
        part("Dispenser%d" % i, (3.6, 0.24, z), (1, 1, 1), model("Dispenser"), children=[
            part("Screen", (-0.41, 1.3, 0), (0.02, 0.2, 0.36), [mesh("box", (0.1, 0.2, 0.15, 1), (0.1, 0.6, 0.3))])])
        for i, z in enumerate((-1.8, 1.8))]
    canopy = part("Canopy", (0.6, 0, 0), (1, 1, 1), model("Canopy"))
    sign = part("Sign", (5.4, 0, -4.8), (1, 1, 1), model("PriceSign"))
    lane = [part("LaneLeft", (-1.6, 0.03, 0), (0.15, 0.02, 9), [mesh("box", WHITE, shadows=False)]),
            part("LaneEnd", (0.6, 0.03, -4.5), (4.4, 0.02, 0.15), [mesh("box", WHITE, shadows=False)])]
    # Short along the lane so the bus is held about where it stands at the island.
    bay = {"name": "PumpBay", "tag": "pumpparking", "position": [0.6, 1.2, 0], "components": [trigger((2.6, 2.4, 2.0))]}
    return {"name": "Pump", "children": [bay, island] + dispensers + [canopy, sign] + lane}


def fuel_shop():
    """The shop behind the pumps (tools/art/station.py's Kiosk), 9 m along the lane and 5 m
    deep about its middle; its fascia is lit after dark."""
    return {"name": "FuelShop", "components": [{"type": "BoxCollider", "center": [0, 1.8, 0], "size": [5, 3.6, 9]}],
            "children": [{"name": "Shop", "components": [mesh("Station/Kiosk", WHITE)]},
                         part("Light", (-2.8, 3.0, 0), (0.1, 0.05, 8.6), [mesh("box", WHITE, (0.9, 0.9, 0.85), shadows=False)])]}


def water():
    """A flooded stretch: a sheet of water the size of the root's scale."""
    sheet = mesh("plane", (0.16, 0.36, 0.52, 1), (0.01, 0.03, 0.05), shadows=False, transparency=0.25)
    sheet["material"] = "water"  # ripples that move, the sun's glint and the sky at a low angle
    surface = part("Surface", (0, 0.05, 0), (1, 1, 1), [sheet])
    return {"name": "Water", "tag": "water", "scale": [8, 1, 10],
            "components": [trigger((1, 2, 1), (0, 0.6, 0))], "children": [surface]}


def hurdle():
    """Road works across the lane: the bus drives through the box and the works appear around it."""
    barrier = part("Barrier", (0, 0, -2.5), (1, 1, 1), model("Barrier"))
    cones = [part("Cone%d" % i, (x, 0, z), (1, 1, 1), model("Cone"))
             for i, (x, z) in enumerate(((-2.6, 2), (2.6, 2), (-2.6, 0), (2.6, 0), (-2.6, -2), (2.6, -2)))]
    lamp = part("Lamp", (1.9, 1.18, -2.5), (0.16, 0.16, 0.16), [mesh("sphere", (1, 0.6, 0.1, 1), (2.5, 1.2, 0.1))])
    children = [dict(c, active=False) for c in [barrier] + cones + [lamp]]
    # The roadside sign is up from the start, so the driver sees the works coming.
    children.append(part("Board", (3.4, 0, 6), (1, 1, 1), model("WorksSign")))
    return {"name": "Hurdle", "tag": "Hurdle", "components": [trigger((4, 2.5, 1.5), (0, 1.25, 0))],
            "children": children}


def rain():
    """A rain zone: the bus's rain effect runs and the light dims while the bus is inside."""
    return {"name": "Rain", "tag": "Rain", "scale": [1, 1, 60], "components": [trigger((24, 12, 1), (0, 6, 0))]}


if __name__ == "__main__":
    emit({ROOT / "assets" / "templates" / (name + ".json"): json.dumps(marked(build(), __file__), indent=1) + "\n"
          for name, build in (("Pump", pump), ("FuelShop", fuel_shop), ("Water", water), ("Hurdle", hurdle), ("Rain", rain))}, __file__)
