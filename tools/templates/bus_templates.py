#!/usr/bin/env python3
"""Writes the bus templates (assets/templates/Bus.json, Coach.json, SchoolBus.json,
DoubleDecker.json) from the models in bus_models.py, and what the bus selection shows of
them: the models on its turntable (ShowroomModels.json) and their names, prices and the
property bars their tuning earns (ShowroomPrices.json, the selection's vehicleSelection).
The selection scene itself (assets/scenes/VehicleSelection.json) is laid out by hand and
places both templates.

Every bus is built the same way, in its own frame (forward -z, x to the right, the ground
at y = 0 under the middle of the bus):
  Body (the look), Wheels, Doors/FrontDoor (the door animator, right side near the front),
  campos (0 the door camera, 1 the cab view, then points for the follow camera),
  passengers (seats), backlights, carsignals (LeftLamp / RightLamp), DriverCab (the cab
  model at the driver's seat, on the left behind the windscreen).

Run it after changing a model: python3 tools/templates/bus_templates.py
(--check only compares the files with what it would write; the tests run that.)
"""
import json
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from generated import emit, marked  # noqa: E402

from bus_models import MODELS

ROOT = pathlib.Path(__file__).resolve().parents[2]

FLOOR = (0.3, 0.3, 0.32, 1)
AMBER = {"color": [1, 0.6, 0.05, 1], "emissive": [1.2, 0.7, 0.05], "cast_shadows": False}

# Where the bars stand full: a bus at these figures fills its bar.
BAR_FULL = {"speed": 120.0, "engine": 40000.0, "steer": 45.0, "power": 3.0}

# The driver's eye above the cab model's origin (inside the figure's chest, which the
# renderer does not draw from within), looking down enough that the wheel and the hands
# show at the bottom of the view with the road above them.
EYE = (0.0, 1.34, 0.12)
EYE_PITCH = -24


def r(v):
    """Rounds a float for the files (so they stay readable and stable)."""
    return round(v, 4) + 0.0


def vec(*v):
    return [r(x) for x in v]


def part(name, pos, scale, color, mesh="box", rotation=None, glass=False, shadows=True, **extra):
    renderer = {"type": "MeshRenderer", "mesh": mesh, "color": list(color)}
    if glass:
        renderer["transparency"] = 0.45
        shadows = False
    if not shadows:
        renderer["cast_shadows"] = False
    renderer.update(extra)
    node = {"name": name, "position": vec(*pos), "scale": vec(*scale), "components": [renderer]}
    if rotation:
        node["rotation"] = list(rotation)
    return node


class Frame:
    """The numbers every part of one model is placed from."""

    def __init__(self, model):
        b = model["body"]
        self.model = model
        self.body = b
        self.length = model["length"]
        self.width = b["width"]
        self.half = self.width / 2
        self.front = -self.length / 2           # the very front (bumper, or the bonnet's nose)
        self.rear = self.length / 2
        self.cabin_front = self.front + b["nose"]  # where the windscreen stands
        self.floor = b["floor"]
        self.top = b["floor"] + b["height"]
        self.door_z = model["door"][1]


def lit_parts(f):
    """What lights up over the model's body: headlights, the destination display, the
    school bus's roof lamps and stop arm, and the floor the cab view looks down on."""
    b = f.body
    lamp_y = f.floor + 0.45
    parts = [
        part("HeadlightL", (-f.half + 0.35, lamp_y, f.front - 0.02), (0.4, 0.22, 0.05), (1, 1, 0.9, 1),
             emissive=[0.8, 0.8, 0.7], shadows=False),
        part("HeadlightR", (f.half - 0.35, lamp_y, f.front - 0.02), (0.4, 0.22, 0.05), (1, 1, 0.9, 1),
             emissive=[0.8, 0.8, 0.7], shadows=False),
        part("Floor", (0, f.floor + 0.05, (f.rear + f.cabin_front) / 2), (f.width - 0.1, 0.1, f.rear - f.cabin_front - 0.1),
             FLOOR, shadows=False),
        part("Sign", (0, f.top - 0.3 if b["decks"] == 1 else f.floor + 2.05, f.cabin_front - 0.03),
             (1.4, 0.22, 0.03), (0.1, 0.1, 0.1, 1), emissive=[1.0, 0.55, 0.1], shadows=False),
    ]
    if b.get("stop_arm"):
        parts.append(part("StopArm", (-f.half - 0.03, f.floor + 1.05, f.cabin_front + 0.9), (0.45, 0.04, 0.45),
                          (0.85, 0.08, 0.08, 1), mesh="cylinder", rotation=[0, 0, 90]))
        for side, x in (("L", -0.8), ("R", 0.8)):
            parts.append(part("RoofLamp%s" % side, (x, f.top + 0.12, f.cabin_front + 0.1), (0.25, 0.14, 0.08),
                              (0.95, 0.15, 0.1, 1), emissive=[0.9, 0.1, 0.05], shadows=False))
    return parts


def model_part(name, f, part_name, pos=(0, 0, 0), shadows=True):
    """A node drawing one part of the bus's model at its own size."""
    renderer = {"type": "MeshRenderer", "mesh": f.model["model"] + "/" + part_name, "color": [1, 1, 1, 1]}
    if not shadows:
        renderer["cast_shadows"] = False
    return {"name": name, "position": vec(*pos), "components": [renderer]}


def wheel(f, name, x, z):
    return {"name": name, "position": vec(x, f.body["wheel"], z), "children": [model_part("Tyre", f, "Wheel")]}


def wheels(f):
    """One pair per axle, named front to back: WheelFL/FR, then WheelRL/RR (WheelML/MR for
    a middle axle)."""
    axles = f.body["axles"]
    names = ["F"] + (["M"] if len(axles) == 3 else []) + ["R"]
    x = f.half - 0.05
    out = []
    for z, n in zip(axles, names):
        out.append(wheel(f, "Wheel%sL" % n, -x, z))
        out.append(wheel(f, "Wheel%sR" % n, x, z))
    return out


def door(f):
    hinge = f.door_z - 0.55
    height = min(2.0, f.top - f.floor - 0.3)
    return {"name": "Doors", "children": [
        {"name": "FrontDoor", "position": vec(f.half + 0.02, f.floor + 0.1 + height / 2, hinge),
         "components": [{"type": "Animator", "controller": "door"}],
         "children": [model_part("Panel", f, "Door", (0, 0, 0.55))]}]}


def cab_origin(f):
    """The cab model's origin: the driver's seat, left of the middle, its dashboard just
    behind the windscreen and at the windscreen's foot."""
    return (-f.half + 0.62, f.floor + 0.85 - 0.95, f.cabin_front + 0.75)


def campos(f):
    cab = cab_origin(f)
    return {"name": "campos", "children": [
        {"name": "DoorCamera", "active": False, "position": vec(6.5, f.floor + 2.05, f.door_z - 1.8),
         "rotation": [-10, 140, 0], "components": [{"type": "Camera", "fov": 55}]},
        {"name": "CabView", "active": False,
         "position": vec(cab[0] + EYE[0], cab[1] + EYE[1], cab[2] + EYE[2]), "rotation": [EYE_PITCH, 0, 0],
         "components": [{"type": "CabView"}]},
        {"name": "FollowHigh", "position": vec(0, f.top + 3.0, f.rear + 9.2)},
        {"name": "FollowSide", "position": vec(7, 3, 4)}]}


def seats(f):
    out = []
    for i in range(6):
        z = f.door_z + 2.7 + 1.7 * (i // 2)
        out.append({"name": "Seat%d" % (i + 1), "position": vec(-0.7 if i % 2 == 0 else 0.7, f.floor + 0.75, z)})
    return {"name": "passengers", "children": out}


def lamps(f):
    low = f.floor + 0.45
    return [
        {"name": "backlights", "children": [
            part("BrakeL", (-f.half + 0.3, low, f.rear + 0.02), (0.35, 0.25, 0.05), (1, 0.1, 0.1, 1),
                 emissive=[1.2, 0.1, 0.1], shadows=False),
            part("BrakeR", (f.half - 0.3, low, f.rear + 0.02), (0.35, 0.25, 0.05), (1, 0.1, 0.1, 1),
                 emissive=[1.2, 0.1, 0.1], shadows=False)]},
        # Tail lamps, always lit (the brake lamps below them light up on their own), and the
        # light the headlamps and tail lamps throw on the road at night.
        {"name": "nightlights", "children": [
            part("TailL", (-f.half + 0.3, low + 0.6, f.rear + 0.02), (0.35, 0.2, 0.05), (0.8, 0.06, 0.05, 1),
                 emissive=[0.7, 0.05, 0.03], shadows=False),
            part("TailR", (f.half - 0.3, low + 0.6, f.rear + 0.02), (0.35, 0.2, 0.05), (0.8, 0.06, 0.05, 1),
                 emissive=[0.7, 0.05, 0.03], shadows=False),
            {"name": "HeadBeam", "position": vec(0, 0, f.front - 0.3), "components": [
                {"type": "GroundLight", "color": [1.0, 0.96, 0.86], "intensity": 1.3, "length": 30.0, "width": 10.0}]},
            {"name": "TailGlow", "position": vec(0, 0, f.rear + 1.0), "components": [
                {"type": "GroundLight", "color": [1.0, 0.1, 0.07], "intensity": 0.55, "radius": 2.6}]}]},
        {"name": "carsignals", "children": [
            {"name": "RightLamp", "children": [
                part("Front", (f.half - 0.15, low, f.front - 0.03), (0.22, 0.18, 0.05), **AMBER),
                part("Rear", (f.half - 0.15, low + 0.3, f.rear + 0.03), (0.22, 0.18, 0.05), **AMBER)]},
            {"name": "LeftLamp", "children": [
                part("Front", (-f.half + 0.15, low, f.front - 0.03), (0.22, 0.18, 0.05), **AMBER),
                part("Rear", (-f.half + 0.15, low + 0.3, f.rear + 0.03), (0.22, 0.18, 0.05), **AMBER)]}]},
    ]


def contact_shadow(width, length, centre_z=0.0):
    """The soft shadow right under a vehicle, where no shadow map is drawn."""
    return {"name": "ContactShadow", "position": vec(0, 0.03, centre_z), "scale": vec(width, 1, length),
            "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "contact_shadow",
                            "color": [0, 0, 0, 1], "transparency": 0.35, "cast_shadows": False}]}


def looks(f):
    """What the bus looks like from outside, as a tree with no behaviour: the template's
    body, and the model the selection turns on its turntable."""
    return [model_part("Shell", f, "Body")] + lit_parts(f) + [contact_shadow(f.width + 1.2, f.length + 1.6)]


def colliders(f):
    b = f.body
    cabin = f.rear - f.cabin_front
    out = [{"type": "BoxCollider", "size": vec(f.width, b["height"], cabin),
            "center": vec(0, (f.floor + f.top) / 2, (f.rear + f.cabin_front) / 2)}]
    if b["nose"] > 0:
        out.append({"type": "BoxCollider", "size": vec(f.width - 0.3, 1.05, b["nose"]),
                    "center": vec(0, f.floor + 0.525, (f.front + f.cabin_front) / 2)})
    return out


def template(model):
    f = Frame(model)
    t = model["tuning"]
    wheel_nodes = wheels(f)
    controller = {"type": "VehicleController", "wheels": ["/Wheels/" + w["name"] for w in wheel_nodes],
                  "wheel_radius": f.body["wheel"]}
    for key in ("max_engine_force", "top_speed", "max_steer_degrees", "brake_force", "service_brake_force"):
        controller[key] = t[key]
    # A tall bus carries its weight as low as a short one, or it would lean out in turns.
    components = [{"type": "RigidBody", "mass": t["mass"], "center_of_mass": [0, 0.7, 0]}]
    components += colliders(f)
    components += [controller, {"type": "VehicleInput"}, {"type": "SpeedLog", "every": 10},
                   {"type": "BusWorking", "doors": "/Doors"}, {"type": "SpeedoMeterWorking"},
                   {"type": "BusSound"}, {"type": "ListenerPoint"}]
    children = [{"name": "Body", "children": looks(f)}, {"name": "Wheels", "children": wheel_nodes}, door(f),
                campos(f), seats(f)] + lamps(f)
    children.append({"name": "DriverCab", "template": "DriverCab", "position": vec(*cab_origin(f))})
    return {"name": model["template"], "tag": "Untagged", "components": components, "children": children}


def bars(model):
    """The selection's four bars for a model, 0..1: speed is the top speed, engine the
    engine's pull, steering the full lock, power the pull per tonne (how briskly it gets
    going)."""
    t = model["tuning"]
    values = {"speed": t["top_speed"] / BAR_FULL["speed"], "engine": t["max_engine_force"] / BAR_FULL["engine"],
              "steer": t["max_steer_degrees"] / BAR_FULL["steer"],
              "power": t["max_engine_force"] / t["mass"] / BAR_FULL["power"]}
    return {k: round(min(v, 1.0), 2) for k, v in values.items()}


def showroom_model(model, index):
    """The model on the selection's turntable: the bus's look and wheels, nothing that
    drives. It stands side-on with its door towards the camera."""
    f = Frame(model)
    node = {"name": "Bus%d" % index, "rotation": [90, 0, 0],
            "children": [{"name": "Body", "children": looks(f)}, {"name": "Wheels", "children": wheels(f)},
                         door(f)]}
    if index != 0:
        node["active"] = False
    return node


def showroom_models():
    """The selection's turntable: the models stand on a spinning holder whose z axis is the
    turntable's axis."""
    return {"name": "Vehicles", "rotation": [-90, 0, 0],
            "components": [{"type": "RotateCoin", "rotationvalue": 0.25}],
            "children": [showroom_model(m, i) for i, m in enumerate(MODELS)]}


def showroom_prices():
    """The selection's figures of each bus; the scene's instance gives the widgets they go in."""
    table = bars_table()
    return {"name": "Buses",
            "components": [{"type": "vehicleSelection", "vehicleprices": [m["price"] for m in MODELS],
                            "vehiclenames": [m["label"] for m in MODELS], "SpeedBarValue": table["speed"],
                            "EngineBarValue": table["engine"], "SteerBarValue": table["steer"],
                            "PowerBarValue": table["power"]}]}


def bars_table():
    per_bus = [bars(m) for m in MODELS]
    return {k: [b[k] for b in per_bus] for k in ("speed", "engine", "steer", "power")}


def dump(data):
    return json.dumps(data, indent=1, ensure_ascii=False) + "\n"


def outputs():
    files = {}
    for m in MODELS:
        files[ROOT / "assets" / "templates" / (m["template"] + ".json")] = dump(marked(template(m), __file__))
    files[ROOT / "assets" / "templates" / "ShowroomModels.json"] = dump(marked(showroom_models(), __file__))
    files[ROOT / "assets" / "templates" / "ShowroomPrices.json"] = dump(marked(showroom_prices(), __file__))
    return files


if __name__ == "__main__":
    emit(outputs(), __file__)
