"""The guide to the next goal: the compass with the goal's name and distance left of the
speed readout, the prompt lines on the road under the bus (where the level's name stands first as it opens), and the node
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
    # The level's name, then the prompts, on the road under the bus: between the steering and
    # the pedal buttons, clear of the arrow over the roof and of the bus itself. Each is fitted
    # to its box, so a long line takes a smaller size, not more room.
    prompt = dict(text("GuidePrompt", "", 30, rect([0.5, 1], [0, -75], [360, 100], [0.5, 1]), (1, 1, 1, 1)),
                  active=False)
    title = dict(text("LevelTitle", "", 40, rect([0.5, 1], [0, -75], [360, 100], [0.5, 1]), (1, 0.85, 0.3, 1)),
                 active=False)
    for line, largest in ((prompt, 30), (title, 40)):
        line["components"][1].update({"best_fit": True, "best_fit_min": 16, "best_fit_max": largest,
                                      "shadow": [2, 2], "shadow_color": [0, 0, 0, 0.6]})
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
