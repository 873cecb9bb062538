#!/usr/bin/env python3
"""Writes the pieces the districts add to the town into assets/templates (see districts.py
for where they stand). Each is a few boxes, cylinders and cones in unit or real sizes:

- PitchedRoof: a gabled roof on a unit box; scale the root to the house's depth, twice the
  roof's rise, and its width (x, y, z), and stand it on the house's top: the ridge runs
  along z.
- Spire: a church tower's pointed roof on a unit square; scale like PitchedRoof.
- Hedge, YardFence: a garden hedge and a yard's steel fence, one metre along z (scale z).
- Bollard: a short iron post at the kerb. QuayWall: the quay's edge, one metre along z.
- Container: a shipping container (12.2 m x 2.6 m x 2.4 m), along z; the level gives its paint.
- QuayCrane: a container crane on four legs, its boom over the water to its -x.
- Boat: a small moored boat, bow to -z; Ship: a freighter far out, bow to -z.
- Chimney: a works chimney 32 m high; Silo: a storage tank 14 m high.
- RollerDoor: a loading door, 5 m x 5 m, on a shed's street face (its -x).
Run it after changing the pieces below: python3 tools/levels/district_templates.py"""

import math
import pathlib

from town_templates import POLE, emit, mesh, part, solid, surface, template_files

ROOT = pathlib.Path(__file__).resolve().parents[2]

HEDGE = (0.22, 0.4, 0.18, 1)
STEEL = (0.42, 0.47, 0.45, 1)
CRANE = (0.86, 0.4, 0.14, 1)
CONCRETE = (0.62, 0.62, 0.6, 1)
HULL = (0.16, 0.22, 0.32, 1)


def pitched_roof():
    # A box turned 45 degrees about the ridge: its upper half is the gable, its lower half
    # stands inside the house. The root's scale makes it as steep as the house wants.
    side = 1 / math.sqrt(2)
    return {"name": "PitchedRoof", "children": [
        part("Ridge", (0, 0, 0), (side, side, 1.0), [mesh("box", (0.55, 0.3, 0.24, 1), material="roof")],
             rotation=(0, 0, 45))]}


def spire():
    return {"name": "Spire", "children": [
        part("Cone", (0, 0.25, 0), (1, 0.5, 1), [mesh("cone", (0.36, 0.4, 0.42, 1))])]}


def hedge():
    return {"name": "Hedge", "components": [solid((0, 0.55, 0), (0.9, 1.1, 1))], "children": [
        part("Leaves", (0, 0.55, 0), (0.9, 1.1, 1), [mesh("box", HEDGE)])]}


def yard_fence():
    rail = [mesh("box", STEEL, shadows=False)]
    return {"name": "YardFence", "components": [solid((0, 1.0, 0), (0.1, 2.0, 1))], "children": [
        part("Mesh", (0, 1.05, 0), (0.04, 1.9, 1), [mesh("box", (0.45, 0.52, 0.5, 1), shadows=False)]),
        part("Top", (0, 2.0, 0), (0.08, 0.08, 1), rail),
        part("Foot", (0, 0.1, 0), (0.12, 0.2, 1), rail)]}


def bollard():
    return {"name": "Bollard", "components": [solid((0, 0.45, 0), (0.22, 0.9, 0.22))], "children": [
        part("Post", (0, 0.45, 0), (0.2, 0.9, 0.2), [mesh("cylinder", (0.12, 0.13, 0.14, 1))]),
        part("Cap", (0, 0.92, 0), (0.24, 0.06, 0.24), [mesh("cylinder", (0.75, 0.65, 0.3, 1))])]}


def quay_wall():
    return {"name": "QuayWall", "components": [solid((0, 0.35, 0), (0.6, 0.7, 1))], "children": [
        part("Wall", (0, 0.35, 0), (0.6, 0.7, 1), surface("kerb"))]}


def container():
    return {"name": "Container", "components": [solid((0, 1.3, 0), (2.44, 2.6, 12.2))], "children": [
        part("Box", (0, 1.3, 0), (2.44, 2.6, 12.2), [mesh("box", (0.7, 0.2, 0.15, 1))]),
        part("Doors", (0, 1.3, 6.11), (2.2, 2.4, 0.04), [mesh("box", (0.3, 0.3, 0.3, 1), shadows=False)])]}


def quay_crane():
    legs = [part("Leg%d" % i, (x, 14, z), (1.2, 28, 1.2), [mesh("box", CRANE)])
            for i, (x, z) in enumerate(((-6, -7), (-6, 7), (6, -7), (6, 7)))]
    # The legs are tied in pairs by a portal beam low down and braced across it, so from
    # close by, where the top is out of sight, they still read as one frame on the quay.
    ties = []
    for i, z in enumerate((-7, 7)):
        ties.append(part("Portal%d" % i, (0, 11, z), (13.2, 1.2, 1.0), [mesh("box", CRANE)]))
        for k, s in enumerate((-1, 1)):
            ties.append(part("Brace%d_%d" % (i, k), (s * 3, 5.5, z), (0.5, 12.4, 0.5), [mesh("box", CRANE)],
                             rotation=(0, 0, s * 28)))
    for i, x in enumerate((-6, 6)):
        ties.append(part("Sill%d" % i, (x, 0.6, 0), (1.6, 1.2, 15.6), [mesh("box", CRANE)]))
    return {"name": "QuayCrane", "components": [solid((0, 14, 0), (14, 28, 16))], "children": legs + ties + [
        part("Beam", (0, 28.5, 0), (14, 1.6, 16), [mesh("box", CRANE)]),
        part("Boom", (-22, 30, 0), (60, 1.4, 2.4), [mesh("box", CRANE)]),
        part("Cab", (-8, 26.5, 0), (3, 2.5, 3), [mesh("box", (0.9, 0.9, 0.88, 1), (0.1, 0.1, 0.08))])]}


def boat():
    return {"name": "Boat", "children": [
        part("Hull", (0, 0.6, 0), (3.6, 1.6, 11), [mesh("box", (0.85, 0.86, 0.88, 1))]),
        part("Bow", (0, 0.6, -6.2), (2.54, 1.6, 2.54), [mesh("box", (0.85, 0.86, 0.88, 1))], rotation=(0, 45, 0)),
        part("Stripe", (0, 1.1, 0), (3.65, 0.25, 11.05), [mesh("box", (0.1, 0.3, 0.6, 1), shadows=False)]),
        part("Cabin", (0, 2.3, 1.5), (2.6, 1.8, 4), [mesh("box", (0.95, 0.95, 0.93, 1))]),
        part("Mast", (0, 4.5, -1), (0.15, 5, 0.15), [mesh("cylinder", POLE)])]}


def ship():
    boxes = []
    paints = ((0.7, 0.2, 0.15), (0.15, 0.35, 0.6), (0.9, 0.7, 0.2), (0.3, 0.5, 0.3), (0.85, 0.85, 0.82))
    for i in range(6):
        c = paints[(i * 3) % len(paints)]
        boxes.append(part("Stack%d" % i, (0, 9.5, -40 + i * 13), (16, 5 + (i % 3) * 2.6, 12),
                          [mesh("box", (c[0], c[1], c[2], 1))]))
    return {"name": "Ship", "children": [
        part("Hull", (0, 3.5, 0), (22, 7, 120), [mesh("box", HULL)]),
        part("Bow", (0, 3.5, -62), (15.5, 7, 15.5), [mesh("box", HULL)], rotation=(0, 45, 0)),
        part("Deck", (0, 7.2, 0), (22.2, 0.4, 120.2), [mesh("box", (0.6, 0.18, 0.14, 1), shadows=False)]),
        part("Bridge", (0, 14, 48), (18, 14, 10), [mesh("box", (0.93, 0.93, 0.9, 1), (0.05, 0.05, 0.04))])] + boxes}


def chimney():
    brick = [mesh("cylinder", (0.62, 0.3, 0.22, 1))]
    return {"name": "Chimney", "components": [solid((0, 16, 0), (2.6, 32, 2.6))], "children": [
        part("Stack", (0, 16, 0), (2.6, 32, 2.6), brick),
        part("Band", (0, 29, 0), (2.7, 1.2, 2.7), [mesh("cylinder", (0.92, 0.92, 0.9, 1))]),
        part("Foot", (0, 1.5, 0), (4, 3, 4), [mesh("box", CONCRETE)])]}


def silo():
    return {"name": "Silo", "components": [solid((0, 7, 0), (7, 14, 7))], "children": [
        part("Tank", (0, 7, 0), (7, 14, 7), [mesh("cylinder", (0.78, 0.8, 0.8, 1))]),
        part("Top", (0, 15, 0), (7, 2, 7), [mesh("cone", (0.6, 0.62, 0.62, 1))])]}


def roller_door():
    return {"name": "RollerDoor", "children": [
        part("Door", (0, 2.5, 0), (0.1, 5, 5), [mesh("box", (0.5, 0.52, 0.54, 1), shadows=False)]),
        part("Frame", (0, 5.15, 0), (0.14, 0.3, 5.4), [mesh("box", (0.85, 0.7, 0.1, 1), shadows=False)])]}


TEMPLATES = {"PitchedRoof": pitched_roof, "Spire": spire, "Hedge": hedge, "YardFence": yard_fence,
             "Bollard": bollard, "QuayWall": quay_wall, "Container": container, "QuayCrane": quay_crane,
             "Boat": boat, "Ship": ship, "Chimney": chimney, "Silo": silo, "RollerDoor": roller_door}


if __name__ == "__main__":
    emit(template_files(TEMPLATES, __file__), __file__)
