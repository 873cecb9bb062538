"""The guide to the next goal: the compass with the goal's name and distance left of the
speed readout, the prompt line under the readout (where the level's name stands first as it opens), and the node
that runs it all (it builds the arrow over the bus and the marks on both maps itself)."""
from scene_kit import ICON, rect, stretch, text


def guide_hud():
    needle = text("Needle", ICON["up"], 38, rect([0, 0.5], [30, 0], [52, 52], [0.5, 0.5]), (0.3, 1, 0.45, 1))
    label = text("Label", "", 26, rect([0, 0.5], [60, 0], [252, 56], [0, 0.5]), align="middle_left")
    # Left of the speed readout, clear of the minimap and of the space over the bus, where
    # the arrow floats.
    compass = {"name": "Guide", "active": False,
               "components": [rect([0.5, 0], [-263, 176], [316, 64], [0.5, 0]),
                              {"type": "Image", "color": [0.08, 0.12, 0.18, 0.85]}],
               "children": [needle, label]}
    prompt = dict(text("GuidePrompt", "", 32, rect([0.5, 0], [0, 250], [1000, 46], [0.5, 0]), (1, 1, 1, 1)),
                  active=False)
    title = dict(text("LevelTitle", "", 44, rect([0.5, 0], [0, 250], [1240, 64], [0.5, 0]), (1, 0.85, 0.3, 1)),
                 active=False)
    # Where the stop prompt stands (over the parking bar), in its stead while it shows.
    bay_hint = dict(text("BayHint", "", 34, rect([0.5, 1], [0, -225], [1240, 50], [0.5, 1]), (1, 0.62, 0.2, 1)),
                    active=False)
    return [compass, prompt, title, bay_hint]


def guide_node():
    return {"name": "Guide", "components": [
        {"type": "Guide", "compass": "/Canvas/Guide", "label": "/Canvas/Guide/Label#Text",
         "prompt": "/Canvas/GuidePrompt#Text", "title": "/Canvas/LevelTitle#Text",
         "banners": ["/Canvas/CheckPointBanner", "/Canvas/HurdleWarning"],
         "fuelGauge": "/Canvas/FuelGauge", "time": "/Mission#TimeerScript", "sound": "/Sound#SoundManager",
         "minimapMarks": "/Canvas/Minimap", "miniMap": "/Cameras/MinimapCamera#Minimap",
         "mapMarks": "/MapCanvas/MapHint", "mapCamera": "/MapCamera",
         "vehicleControls": "/Canvas/VehicleUiControls",
         "bayHint": "/Canvas/BayHint#Text", "stopPrompt": "/Canvas/StopHereText#Text",
         "objectiveTitle": "/Canvas/ObjectiveDialoge/Panel/Title#Text",
         "objectiveBody": "/Canvas/ObjectiveDialoge/Panel/Body#TextTyping"}]}
