#!/usr/bin/env python3
"""Writes the road's hazard and service blocks into assets/templates: the fuel pump (Pump),
a pool of water (Water), a road-works hurdle (Hurdle) and a rain zone (Rain). Each is laid
out for a bus coming along the block's -Z, so a level places it on the road with a position
and a heading. The bus's mission reacts to the tagged volume of each:
- Pump: the child "PumpBay" (tag "pumpparking") is the lane where the bus is held while it
  refuels; it is hidden on entry and comes back, so it holds only the trigger. The island,
  the dispensers and the canopy stay.
- Water: the root (tag "water") is the trigger; scale the root to the pool's size
  (x across the road, z along it).
- Hurdle: the root (tag "Hurdle") is a box trigger across the lane; its works (barrier,
  cones, a flashing lamp) are hidden until the bus reaches it; a roadside board warns of them.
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
PUMP_RED = (0.78, 0.14, 0.12, 1)


def pump():
    """A fuel station beside the lane: the bus stops with the island on its right."""
    island = part("Island", (3.6, 0.12, 0), (1.4, 0.24, 7), [mesh("box", CONCRETE),
                                                             {"type": "BoxCollider", "size": [1, 1, 1]}])
    dispensers = [
        part("Dispenser%d" % i, (3.6, 1.05, z), (0.9, 1.7, 0.6), [mesh("box", PUMP_RED)], children=[
            part("Screen", (-0.52, 0.25, 0), (0.05, 0.18, 0.6), [mesh("box", (0.1, 0.2, 0.15, 1), (0.1, 0.6, 0.3))]),
            part("Hose", (-0.55, -0.1, 0.3), (0.06, 0.5, 0.06), [mesh("cylinder", (0.08, 0.08, 0.08, 1))])])
        for i, z in enumerate((-1.8, 1.8))]
    posts = [part("Post%d" % i, (x, 2.6, z), (0.25, 5.2, 0.25), [mesh("box", WHITE)])
             for i, (x, z) in enumerate(((4.2, -3.2), (4.2, 3.2), (-3.0, -3.2), (-3.0, 3.2)))]
    canopy = part("Canopy", (0.6, 5.35, 0), (8.2, 0.35, 8.4), [mesh("box", WHITE)], children=[
        part("Stripe", (0, -0.1, 0), (1.01, 0.5, 1.01), [mesh("box", PUMP_RED, (0.3, 0.04, 0.03))])])
    sign = part("Sign", (5.4, 3.2, -4.8), (0.2, 1.2, 1.6), [mesh("box", PUMP_RED, (0.5, 0.08, 0.05))], children=[
        part("Pole", (0, -1.6, 0), (0.5, 2.2, 0.1), [mesh("cylinder", (0.3, 0.3, 0.32, 1))])])
    lane = [part("LaneLeft", (-1.6, 0.03, 0), (0.15, 0.02, 9), [mesh("box", WHITE, shadows=False)]),
            part("LaneEnd", (0.6, 0.03, -4.5), (4.4, 0.02, 0.15), [mesh("box", WHITE, shadows=False)])]
    # Short along the lane so the bus is held about where it stands at the island.
    bay = {"name": "PumpBay", "tag": "pumpparking", "position": [0.6, 1.2, 0], "components": [trigger((2.6, 2.4, 2.0))]}
    return {"name": "Pump", "children": [bay, island] + dispensers + posts + [canopy, sign] + lane}


def water():
    """A flooded stretch: a sheet of water the size of the root's scale."""
    surface = part("Surface", (0, 0.05, 0), (1, 1, 1),
                   [mesh("plane", (0.18, 0.38, 0.62, 1), (0.02, 0.05, 0.1), shadows=False, transparency=0.25)])
    return {"name": "Water", "tag": "water", "scale": [8, 1, 10],
            "components": [trigger((1, 2, 1), (0, 0.6, 0))], "children": [surface]}


def hurdle():
    """Road works across the lane: the bus drives through the box and the works appear around it."""
    stripe_a, stripe_b = (0.95, 0.45, 0.08, 1), WHITE
    barrier = part("Barrier", (0, 0.9, -2.5), (4.2, 0.35, 0.15), [mesh("box", stripe_a)], children=[
        part("Band", (0, 0, 0.05), (0.3, 1.02, 1.02), [mesh("box", stripe_b)])])
    legs = [part("Leg%d" % i, (x, 0.45, -2.5), (0.12, 0.9, 0.4), [mesh("box", (0.3, 0.3, 0.3, 1))])
            for i, x in enumerate((-1.9, 1.9))]
    cones = [part("Cone%d" % i, (x, 0.38, z), (0.45, 0.75, 0.45), [mesh("cone", stripe_a)])
             for i, (x, z) in enumerate(((-2.6, 2), (2.6, 2), (-2.6, 0), (2.6, 0), (-2.6, -2), (2.6, -2)))]
    lamp = part("Lamp", (2.1, 1.25, -2.5), (0.22, 0.22, 0.22), [mesh("sphere", (1, 0.6, 0.1, 1), (2.5, 1.2, 0.1))])
    children = [dict(c, active=False) for c in [barrier] + legs + cones + [lamp]]
    # The roadside board is up from the start, so the driver sees the works coming.
    board = part("Board", (3.4, 1.4, 6), (0.1, 1.0, 1.0), [mesh("box", stripe_a, (0.4, 0.15, 0.02))], children=[
        part("Post", (0, -0.9, 0), (0.6, 0.9, 0.1), [mesh("cylinder", (0.3, 0.3, 0.32, 1))])])
    children.append(board)
    return {"name": "Hurdle", "tag": "Hurdle", "components": [trigger((4, 2.5, 1.5), (0, 1.25, 0))],
            "children": children}


def rain():
    """A rain zone: the bus's rain effect runs and the light dims while the bus is inside."""
    return {"name": "Rain", "tag": "Rain", "scale": [1, 1, 60], "components": [trigger((24, 12, 1), (0, 6, 0))]}


if __name__ == "__main__":
    emit({ROOT / "assets" / "templates" / (name + ".json"): json.dumps(marked(build(), __file__), indent=1) + "\n"
          for name, build in (("Pump", pump), ("Water", water), ("Hurdle", hurdle), ("Rain", rain))}, __file__)
