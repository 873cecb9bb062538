#!/usr/bin/env python3
"""Writes assets/scenes/gameplay.json: the gameplay scene with every level of both modes,
the buses, the driving panel and its dialogs, the cameras and the scene's sound.

Run it after changing the layout: python3 tools/scenes/gameplay.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = 10

# Font Awesome 4.7 code points used on the panel.
ICON = {"pause": "\uf04c", "camera": "\uf030", "music": "\uf001", "bullhorn": "\uf0a1", "door": "\uf08b",
        "left": "\uf060", "right": "\uf061", "up": "\uf062", "down": "\uf063", "hazard": "\uf071",
        "dollar": "\uf155", "stop": "\uf256", "info": "\uf05a", "play": "\uf04b", "refresh": "\uf021",
        "home": "\uf015", "forward": "\uf04e", "check": "\uf00c", "times": "\uf00d", "bus": "\uf207",
        "star": "\uf005", "tint": "\uf043", "mobile": "\uf10b", "hand": "\uf25a", "circle": "\uf1ce"}

PANEL = "/GameControl#GameControl"


def rect(anchor, pos, size, pivot=None):
    return {"type": "RectTransform", "anchor_min": anchor, "anchor_max": anchor,
            "pivot": pivot or anchor, "anchored_position": pos, "size": size}


def stretch():
    return {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}


def text(name, value, size, r, color=(1, 1, 1, 1), align="middle_center"):
    return {"name": name, "components": [r, {"type": "Text", "text": value, "font_size": size,
                                              "alignment": align, "color": list(color)}]}


def call(op, arg=None, target=PANEL):
    c = {"target": target, "call": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, r, label, color=(0.12, 0.16, 0.22, 0.85), size=34, click=None, press=None, release=None,
           children=(), active=True, text_color=(1, 1, 1, 1)):
    b = {"type": "Button"}
    if click:
        b["on_click"] = click
    if press:
        b["on_press"] = press
    if release:
        b["on_release"] = release
    node = {"name": name, "components": [r, {"type": "Image", "color": list(color)}, b],
            "children": [text("Label", label, size, stretch(), text_color)] + list(children)}
    if not active:
        node["active"] = False
    return node


def dialog(name, title, body, buttons, extra=(), color=(0.1, 0.14, 0.2, 0.94)):
    children = [text("Title", title, 44, rect([0.5, 0], [0, 30], [640, 60], [0.5, 0]), (1, 0.85, 0.3, 1)),
                text("Body", body, 26, rect([0.5, 0], [0, 110], [600, 120], [0.5, 0]))]
    children += list(extra)
    width = 200
    gap = 24
    total = len(buttons) * width + (len(buttons) - 1) * gap
    for i, (bname, label, click, bcolor) in enumerate(buttons):
        x = -total / 2 + width / 2 + i * (width + gap)
        children.append(button(bname, rect([0.5, 1], [x, -40], [width, 70], [0.5, 1]), label, bcolor, 28,
                               click=click))
    panel = {"name": "Panel", "components": [rect([0.5, 0.5], [0, 0], [720, 400]),
                                              {"type": "Image", "color": list(color)}], "children": children}
    return {"name": name, "active": False,
            "components": [stretch(), {"type": "Image", "color": [0, 0, 0, 0.45]}], "children": [panel]}


GREEN = (0.16, 0.6, 0.3, 1)
BLUE = (0.16, 0.4, 0.75, 1)
RED = (0.72, 0.2, 0.18, 1)
GREY = (0.3, 0.33, 0.38, 1)


def hud():
    feedback_release = [call("ButtonReleased", "self")]
    steer = [
        button("Left", rect([0, 1], [40, -40], [150, 150], [0, 1]), ICON["left"], size=64,
               press=[call("LeftButtonPressed", "self")], release=[call("LeftButtonReleased", "self")]),
        button("Right", rect([0, 1], [210, -40], [150, 150], [0, 1]), ICON["right"], size=64,
               press=[call("RightButtonPressed", "self")], release=[call("RightButtonReleased", "self")]),
    ]
    pedals = [
        button("Race", rect([1, 1], [-40, -40], [140, 190], [1, 1]), ICON["up"], GREEN, 64,
               press=[call("RaceButtonPressed")], release=[call("RaceButtonReleased")]),
        button("Reverse", rect([1, 1], [-200, -40], [130, 130], [1, 1]), ICON["down"], RED, 56,
               press=[call("ReverseButtonPressed")], release=[call("ReverseButtonReleased")]),
        button("HandBrake", rect([1, 1], [-345, -40], [110, 110], [1, 1]), ICON["stop"], GREY, 48,
               press=[call("BreakButtonPressed")], release=[call("BreakButtonReleased")]),
        {"name": "GearBox", "active": False, "components": [rect([1, 1], [-345, -160], [110, 200], [1, 1])],
         "children": [
             button("gearDrive", rect([0.5, 0], [0, 0], [100, 90], [0.5, 0]), "D", BLUE, 48,
                    click=[call("DriveGearPress", "self")]),
             button("gearReverse", rect([0.5, 1], [0, 0], [100, 90], [0.5, 1]), "R", RED, 48, active=False,
                    click=[call("ReverseGearPress", "self")]),
             button("gearDriveActive", rect([0.5, 0], [0, 0], [100, 90], [0.5, 0]), "D", GREY, 48, active=False,
                    click=[call("DriveGearActivePress", "self")]),
             button("gearReverseActive", rect([0.5, 1], [0, 0], [100, 90], [0.5, 1]), "R", GREY, 48,
                    click=[call("ReverseActivePress", "self")]),
         ]},
    ]

    def signal(name, x, icon, op, highlight):
        hl = {"name": highlight, "active": False,
              "components": [stretch(), {"type": "Image", "color": [1, 0.65, 0.1, 0.9]}]}
        return button(name, rect([0.5, 0], [x, 70], [90, 70], [0.5, 0]), icon, size=36,
                      click=[call(op, "self")], release=feedback_release, children=[hl])

    top = [
        signal("LeftSignal", -110, ICON["left"], "leftSignal", "LeftActive"),
        signal("Hazard", 0, ICON["hazard"], "ParkingSignal", "HazardActive"),
        signal("RightSignal", 110, ICON["right"], "rightSignal", "RightActive"),
        button("Pause", rect([1, 0], [-20, 20], [80, 80], [1, 0]), ICON["pause"], size=36,
               click=[call("PauseButtonClicked", "self")]),
        button("Camera", rect([1, 0], [-110, 20], [80, 80], [1, 0]), ICON["camera"], size=34,
               click=[call("CamBtnClick", target="/Cameras#CameraController")],
               press=[call("CameraSwitchPressed", "self")], release=[call("CameraSwitchReleased", "self")]),
        button("Radio", rect([1, 0], [-200, 20], [80, 80], [1, 0]), ICON["music"], size=34,
               click=[call("radiobtn")]),
        button("Horn", rect([1, 0.5], [-20, 0], [110, 110], [1, 0.5]), ICON["bullhorn"], size=46,
               press=[call("HornBtnClick", "self")], release=[call("HornBtnOff", "self")]),
        button("Door", rect([1, 0.5], [-140, 0], [110, 110], [1, 0.5]), ICON["door"], (0.2, 0.45, 0.5, 0.9), 46,
               click=[call("BusDoor")], active=False),
        button("Info", rect([0, 0], [20, 20], [70, 70], [0, 0]), ICON["info"], size=34,
               click=[call("onInfoObjectiveButtonClick")]),
        {"name": "CashBox", "components": [rect([0, 0], [100, 20], [220, 70], [0, 0]),
                                           {"type": "Image", "color": [0.12, 0.16, 0.22, 0.85]}],
         "children": [text("Icon", ICON["dollar"], 36, rect([0, 0.5], [10, 0], [40, 60], [0, 0.5]),
                           (0.45, 0.9, 0.35, 1)),
                      text("Cash", "0", 34, rect([0, 0.5], [55, 0], [160, 60], [0, 0.5]), align="middle_left")]},
        {"name": "Minimap", "components": [rect([0, 0], [20, 110], [200, 200], [0, 0]),
                                           {"type": "Image", "texture": "minimap", "color": [1, 1, 1, 1]}]},
    ]
    controls = {"name": "VehicleUiControls", "components": [stretch()], "children": steer + pedals}
    return [controls] + top


def mission_hud():
    """The bus mission's prompts: the parking bar in its frame, the stop prompt, the
    turn-around notice and the boarding speed-up control."""
    bar = {"name": "ParkingBar", "components": [
        rect([0, 0.5], [6, 0], [388, 28], [0, 0.5]),
        {"type": "Image", "color": [0.35, 0.85, 0.35, 1], "fill_method": "horizontal", "fill_amount": 0}]}
    return [
        {"name": "ParkingBarFrame", "active": False,
         "components": [rect([0.5, 1], [0, -170], [400, 40], [0.5, 1]), {"type": "Image", "color": [0.1, 0.1, 0.12, 0.85]}],
         "children": [bar]},
        dict(text("StopHereText", "", 38, rect([0.5, 1], [0, -110], [900, 50], [0.5, 1]), (1, 0.85, 0.2, 1)),
             active=False),
        dict(text("TurnArround", "TURN AROUND", 44, rect([0.5, 0.5], [0, -60], [700, 60], [0.5, 0.5]),
                  (1, 0.3, 0.25, 1)), active=False),
        {"name": "SpeedUppassengers", "active": False, "components": [rect([0.5, 0], [0, 40], [10, 10], [0.5, 0])]},
    ]


def bays():
    """The level's bays in order: the station, then the final stop (shown once the station is served)."""
    return {"name": "Bays", "children": [
        {"template": "StationBay", "name": "Station", "position": [2.2, 0, -70]},
        {"template": "FinalBay", "name": "FinalStop", "position": [2.2, 0, -170], "active": False}]}


BUS_MISSION = {
    "camcontrol": "/Cameras#CameraController", "parkingbar": "/Canvas/ParkingBarFrame/ParkingBar",
    "vehicleControls": "/Canvas/VehicleUiControls", "busdoorbtn": "/Canvas/Door",
    "gamecond": "/Result#GameCompleteScript", "TurnArround": "/Canvas/TurnArround",
    "controller": "/GameControl#GameControl", "SpeedUppassengers": "/Canvas/SpeedUppassengers",
    "sound": "/Sound#SoundManager", "StopHereText": "/Canvas/StopHereText#Text",
    "cashEarned": "/Canvas/CashBox/Cash#Text", "levelFailReason": "/Canvas/LevelFailDialog/Panel/Reason#Text",
}


def dialogs():
    ok = [call("feedBack", "self")]
    fail_reason = text("Reason", "", 30, rect([0.5, 0], [0, 200], [600, 50], [0.5, 0]), (1, 0.5, 0.4, 1))
    total = text("TotalCash", "", 40, rect([0.5, 0], [0, 200], [600, 50], [0.5, 0]), (0.45, 0.9, 0.35, 1))
    return [
        dialog("ObjectiveDialoge", "Objective",
               "Drive to the station bay, open the door for the passengers, then take them to the final stop.",
               [("Ok", ICON["check"] + " OK", [call("objectiveok")], GREEN)]),
        dialog("ControlDialoge", "Controls", "How do you want to steer?",
               [("Buttons", ICON["hand"] + " Buttons", [call("ButtonControl")], BLUE),
                ("Tilt", ICON["mobile"] + " Tilt", [call("TiltControl")], BLUE),
                ("Wheel", ICON["circle"] + " Wheel", [call("SteeringControl")], BLUE)]),
        dialog("PauseDialoge", "Paused", "",
               [("Resume", ICON["play"] + " Resume", [call("ResumeButtonClicked", "self")], GREEN),
                ("Restart", ICON["refresh"] + " Restart", [call("RestartButtonClicked", "self")], BLUE),
                ("Menu", ICON["home"] + " Menu", [call("MainMenuClicked", "self")], GREY)]),
        dialog("LevelCompDialog", "Level complete!", "The passengers are home. Well driven.",
               [("Next", ICON["forward"] + " Next", [call("NextLevelButtonClicked", "self")], GREEN),
                ("Restart", ICON["refresh"] + " Again", [call("LevelCompleteRestart", "self")], BLUE),
                ("Menu", ICON["home"] + " Menu", [call("MainMenuClicked", "self")], GREY)], extra=[total]),
        dialog("LevelFailDialog", "Level failed", "",
               [("Restart", ICON["refresh"] + " Restart", [call("RestartButtonClicked", "self")], BLUE),
                ("Menu", ICON["home"] + " Menu", [call("MainMenuClicked", "self")], GREY)], extra=[fail_reason]),
        dialog("TimeUpDialog", "Time up", "The clock ran out.",
               [("Restart", ICON["refresh"] + " Restart", [call("RestartButtonClicked", "self")], BLUE),
                ("Menu", ICON["home"] + " Menu", [call("MainMenuClicked", "self")], GREY)]),
        dialog("FuelDialoge", "Fuel", "Fuel is low: find the pump.",
               [("No", ICON["times"] + " Close", [call("FuelDialogeNo")], GREY)],
               extra=[text("Warning", "Refuel soon!", 30, rect([0.5, 0], [0, 200], [600, 50], [0.5, 0]),
                           (1, 0.6, 0.2, 1))]),
        dialog("RateUsDialoge", "Enjoying the ride?", "Tell us what you think.",
               [("Like", ICON["star"] + " I like it", [call("RateUs_IlikeIt")], GREEN),
                ("NotNow", "Not now", [call("RateUs_NotNow")], GREY)]),
    ]


def level(name, index, color):
    """A level's objects: its ground and road (inactive until LevelManager picks it)."""
    length = 300 + 40 * index
    return {"name": name, "active": False, "children": [
        {"name": "Ground", "scale": [600, 1, 600],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "color": color}, {"type": "PlaneCollider"}]},
        {"name": "Road", "position": [0, 0.02, -length / 2 + 20], "scale": [9, 1, length],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [0.22, 0.22, 0.24, 1],
                         "cast_shadows": False}]},
        {"name": "Line", "position": [0, 0.03, -length / 2 + 20], "scale": [0.25, 1, length],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [0.95, 0.95, 0.9, 1],
                         "cast_shadows": False}]},
    ]}


def markers(name, offset_x):
    return {"name": name, "children": [
        {"name": "Level%d" % i, "children": [{"name": "Start", "position": [offset_x, 0.3, 0]}]}
        for i in range(1, LEVELS + 1)]}


def scene():
    easy = [level("EasyLevel%d" % i, i, [0.35, 0.56, 0.3, 1]) for i in range(1, LEVELS + 1)]
    hard = [level("ChallengeLevel%d" % i, i, [0.5, 0.5, 0.32, 1]) for i in range(1, LEVELS + 1)]
    for first in (easy[0], hard[0]):
        first["children"].append(bays())
    nodes = [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "Constants", "components": [{"type": "Constants"}]},
        {"name": "Sun", "rotation": [-50, 30, 0], "components": [{"type": "Light", "intensity": 1.0}]},
        {"name": "Sound", "components": [
            {"type": "SoundManager", "source1": "/Sound/Music#AudioSource", "source2": "/Sound/Effects#AudioSource",
             "buttonclick": "click", "HornSoundclip": "horn", "screamSoundClip": "collision",
             "checkPointClip": "checkpoint", "blinksound": "tick", "busdoorOpen": "door",
             "radiosounds": ["radio1", "radio2", "radio3", "radio4"]}],
         "children": [{"name": "Music", "components": [{"type": "AudioSource"}]},
                      {"name": "Effects", "components": [{"type": "AudioSource", "loop": True}]}]},
        {"name": "EasyLevels", "children": easy},
        {"name": "ChallengeLevels", "children": hard},
        markers("EasyMarkers", 2.2),
        markers("ChallengeMarkers", 2.2),
        {"name": "Cameras", "components": [
            {"type": "CameraController", "smooth": "/Cameras/SmoothCamera#SmoothFollow1",
             "chaseCam": "/Cameras/ChaseCamera#ChaseCamera"}],
         "children": [
             {"name": "ChaseCamera", "position": [0, 5, 14], "components": [
                 {"type": "Camera", "fov": 60}, {"type": "ChaseCamera", "camera_node": "/Cameras/ChaseCamera"}]},
             {"name": "SmoothCamera", "active": False, "components": [
                 {"type": "Camera", "fov": 60, "depth": 1}, {"type": "SmoothFollow1"}]},
             {"name": "MinimapCamera", "components": [{"type": "Minimap"}]}]},
        {"name": "Vehicles", "components": [
            {"type": "VehicleManager", "campos": "/Cameras#CameraController", "controls": "/GameControl#GameControl",
             "miniMap": "/Cameras/MinimapCamera#Minimap", "levels": "/EasyMarkers",
             "challengeModelevels": "/ChallengeMarkers"}],
         "children": [{"name": "Bus", "template": "Bus", "active": False,
                       "overrides": {"#BusWorking": BUS_MISSION}}]},
        {"name": "LevelManager", "components": [
            {"type": "LevelManager", "objectivedialoge": "/Canvas/ObjectiveDialoge",
             "cashtext": "/Canvas/CashBox/Cash#Text", "easyModeLevels": "/EasyLevels",
             "challengeModeLeves": "/ChallengeLevels"}]},
        {"name": "Result", "components": [
            {"type": "GameCompleteScript", "LevelCompDialog": "/Canvas/LevelCompDialog",
             "LevelFailDialog": "/Canvas/LevelFailDialog", "TimeUpDialog": "/Canvas/TimeUpDialog",
             "TotalCash": "/Canvas/LevelCompDialog/Panel/TotalCash#Text", "sound": "/Sound#SoundManager"},
            {"type": "Restart"}]},
        {"name": "GameControl", "components": [
            {"type": "GameControl", "sound": "/Sound#SoundManager", "pauseDialoge": "/Canvas/PauseDialoge",
             "ObjectiveDialoge": "/Canvas/ObjectiveDialoge", "controldialoge": "/Canvas/ControlDialoge",
             "leftSignalActiveBtn": "/Canvas/LeftSignal/LeftActive",
             "rightSignalActiveBtn": "/Canvas/RightSignal/RightActive",
             "parkingSignalActiveBtn": "/Canvas/Hazard/HazardActive", "busdoorbtn": "/Canvas/Door",
             "fuelDialoge": "/Canvas/FuelDialoge", "fuelDialogeWarningText": "/Canvas/FuelDialoge/Panel/Warning",
             "rateUsDialoge": "/Canvas/RateUsDialoge", "HandBrake": "/Canvas/VehicleUiControls/HandBrake",
             "GearBox": "/Canvas/VehicleUiControls/GearBox",
             "gearDrive": "/Canvas/VehicleUiControls/GearBox/gearDrive",
             "gearReverse": "/Canvas/VehicleUiControls/GearBox/gearReverse",
             "gearDriveActive": "/Canvas/VehicleUiControls/GearBox/gearDriveActive",
             "gearReverseActive": "/Canvas/VehicleUiControls/GearBox/gearReverseActive",
             "vehicleUiControls": "/Canvas/VehicleUiControls"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": hud() + mission_hud() + dialogs()},
        {"name": "PanelKeys", "components": [
            {"type": "PanelKeys", "panel": PANEL,
             "camera_button": [call("CamBtnClick", target="/Cameras#CameraController")]}]},
    ]
    return {"name": "gameplay",
            "environment": {"sky": [0.45, 0.68, 0.92], "fog": {"start": 120, "end": 380}},
            "nodes": nodes}


if __name__ == "__main__":
    path = os.path.join(ROOT, "assets", "scenes", "gameplay.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scene(), f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.relpath(path, ROOT))
