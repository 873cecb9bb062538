"""What the bus mission shows and uses: the parking bar in its frame, the stop prompt, the
turn-around notice, the fuel gauge and the pump's fuel panel, the checkpoint banner, the
dollar icons' start, the hurdle warning; the countdown and its wiring, the respawn manager,
the rain effect; and the parts every bus carries (the look-ahead signal check, the respawn
relay) with the bus's links to all of them."""
from scene_kit import ICON, rect, stretch, text
from gameplay_levels import levels_min
FUEL = (1, 0.75, 0.2, 1)


def fuel_gauge():
    """Always on screen: the fuel left as a percentage and in seconds."""
    return {"name": "FuelGauge", "components": [rect([0, 1], [20, -200], [240, 64], [0, 1]),
                                                {"type": "Image", "color": [0.12, 0.16, 0.22, 0.85]}],
            "children": [text("Icon", ICON["tint"], 34, rect([0, 0.5], [10, 0], [40, 60], [0, 0.5]), FUEL),
                         text("Percent", "100%", 30, rect([0, 0.5], [52, 0], [90, 60], [0, 0.5]), align="middle_left"),
                         text("Seconds", "", 24, rect([1, 0.5], [-10, 0], [90, 60], [1, 0.5]), (0.8, 0.85, 0.9, 1),
                              align="middle_right")]}


def fuel_panel():
    """The pump's panel: it opens while the bus refuels and the bar fills up."""
    fill = {"name": "Fill", "components": [rect([0, 0], [0, 0], [0, 0], [0, 0]),
                                           {"type": "Image", "color": list(FUEL)}]}
    bar = {"name": "FuelBar", "components": [rect([0.5, 0], [0, 24], [520, 36], [0.5, 0]),
                                             {"type": "Image", "color": [0.06, 0.07, 0.09, 1]},
                                             {"type": "Slider", "min_value": 0, "max_value": 100, "value": 100,
                                              "whole_numbers": False, "fill_rect": "/Canvas/FuelBars/FuelBar/Fill#RectTransform"}],
           "children": [fill]}
    return {"name": "FuelBars", "components": [rect([0.5, 1], [0, -230], [580, 130], [0.5, 1]),
                                               {"type": "Image", "color": [0.1, 0.14, 0.2, 0.94]},
                                               {"type": "Animator", "controller": "fuel_panel"}],
            "children": [text("Title", ICON["tint"] + "  REFUELLING", 36, rect([0.5, 1], [0, -12], [560, 50], [0.5, 1]),
                              FUEL), bar]}


def mission_hud():
    """The bus mission's prompts and gauges on the gameplay canvas. The banners take the
    band under the speed readout and the stop prompt sits over the parking bar, all clear
    of the pedals and the steering buttons."""
    bar = {"name": "ParkingBar", "components": [
        rect([0, 0.5], [6, 0], [388, 28], [0, 0.5]),
        {"type": "Image", "color": [0.35, 0.85, 0.35, 1], "fill_method": "horizontal", "fill_amount": 0}]}
    banner = {"name": "CheckPointBanner", "active": False,
              "components": [rect([0.5, 0], [0, 250], [620, 70], [0.5, 0]), {"type": "Image", "color": [0.1, 0.55, 0.25, 0.92]}],
              "children": [text("Label", ICON["check"] + "  CHECKPOINT  +$200", 38, stretch())]}
    warning = {"name": "HurdleWarning", "active": False,
               "components": [rect([0.5, 0], [0, 250], [720, 70], [0.5, 0]), {"type": "Image", "color": [0.75, 0.35, 0.05, 0.92]}],
               "children": [text("Label", ICON["hazard"] + "  ROAD WORKS: SLOW DOWN", 36, stretch())]}
    return [
        {"name": "ParkingBarFrame", "active": False,
         "components": [rect([0.5, 1], [0, -170], [400, 40], [0.5, 1]), {"type": "Image", "color": [0.1, 0.1, 0.12, 0.85]}],
         "children": [bar]},
        dict(text("StopHereText", "", 38, rect([0.5, 1], [0, -225], [900, 50], [0.5, 1]), (1, 0.85, 0.2, 1)),
             active=False),
        dict(text("TurnArround", "TURN AROUND", 44, rect([0.5, 0.5], [0, -60], [700, 60], [0.5, 0.5]),
                  (1, 0.3, 0.25, 1)), active=False),
        {"name": "SpeedUppassengers", "active": False, "components": [rect([0.5, 0], [0, 40], [10, 10], [0.5, 0])]},
        fuel_gauge(),
        fuel_panel(),
        banner,
        warning,
        # The dollar icons start here and fly to the cash text.
        {"name": "DollarStart", "components": [rect([0.5, 0.5], [0, 0], [10, 10], [0.5, 0.5])]},
    ]


def mission_nodes(buses):
    """The scene's mission objects: the countdown with its wiring, the rain effect and the
    respawn manager; `buses` are the paths of the bus models in the stored bus order."""
    levels = 10
    return [
        {"name": "Mission", "components": [
            {"type": "TimeerScript", "levelsMin": levels_min(), "timebar": "/Canvas/FuelBars/FuelBar#Slider",
             "percentgText": "/Canvas/FuelGauge/Percent#Text", "seconds": "/Canvas/FuelGauge/Seconds#Text",
             "levelFailReasonText": "/Canvas/LevelFailDialog/Panel/Reason#Text", "gamecond": "/Result#GameCompleteScript"},
            {"type": "MissionWiring", "time": "/Mission#TimeerScript", "easyLevels": "/EasyLevels",
             "rainEffect": "/RainEffect"}]},
        {"name": "RainEffect", "active": False, "components": [
            {"type": "ParticleEmitter", "kind": "rain", "rate": 900, "area": [34, 16, 34], "speed": 14,
             "max_particles": 2500}]},
        {"name": "BusRespawn", "tag": "BusRespawn", "components": [
            {"type": "BusRespawn", "buses": list(buses),
             "levelsObject": ["/EasyMarkers/Level%d" % i for i in range(1, levels + 1)],
             "challengelevelsObject": ["/ChallengeMarkers/Level%d" % i for i in range(1, levels + 1)]}]},
    ]


# The camera controller's first child: the dollar icons of a checkpoint fly on it.
DOLLAR_ICONS = {"name": "DollarIcons", "components": [{"type": "Canvas", "sort_order": 2}]}

# The parts every bus carries beside its mission: the look-ahead check at junctions, just
# ahead of the bumper, and the respawn relay, which a respawn removes: a thin plate of its
# own kinematic body under the floor, so it meets the checkpoints and respawn zones without
# touching the bus or the road.
BUS_PARTS = [
    {"name": "SignalCheck", "position": [0, 0.4, -5.2],
     "components": [{"type": "checkSignalForPlayer", "distance": 24, "distance1": 9}]},
    {"template": "RespawnRelay"},
]

BUS_MISSION = {
    "camcontrol": "/Cameras#CameraController", "parkingbar": "/Canvas/ParkingBarFrame/ParkingBar",
    "vehicleControls": "/Canvas/VehicleUiControls", "busdoorbtn": "/Canvas/Door",
    "gamecond": "/Result#GameCompleteScript", "TurnArround": "/Canvas/TurnArround",
    "controller": "/GameControl#GameControl", "SpeedUppassengers": "/Canvas/SpeedUppassengers",
    "sound": "/Sound#SoundManager", "StopHereText": "/Canvas/StopHereText#Text",
    "cashEarned": "/Canvas/CashBox/Cash#Text", "levelFailReason": "/Canvas/LevelFailDialog/Panel/Reason#Text",
    "checkPoint": "/Canvas/CheckPointBanner", "dollarPrefab": "/Canvas/DollarStart", "fuelBars": "/Canvas/FuelBars",
    "time": "/Mission#TimeerScript", "rainEffect": "/RainEffect", "directionalLight": "/Sun",
    "warning": "/Canvas/HurdleWarning",
}
