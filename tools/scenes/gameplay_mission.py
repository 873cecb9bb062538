"""What the bus mission shows: the parking bar in its frame, the stop prompt, the
turn-around notice, and the bus's links to them."""
from scene_kit import rect, text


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


BUS_MISSION = {
    "camcontrol": "/Cameras#CameraController", "parkingbar": "/Canvas/ParkingBarFrame/ParkingBar",
    "vehicleControls": "/Canvas/VehicleUiControls", "busdoorbtn": "/Canvas/Door",
    "gamecond": "/Result#GameCompleteScript", "TurnArround": "/Canvas/TurnArround",
    "controller": "/GameControl#GameControl", "SpeedUppassengers": "/Canvas/SpeedUppassengers",
    "sound": "/Sound#SoundManager", "StopHereText": "/Canvas/StopHereText#Text",
    "cashEarned": "/Canvas/CashBox/Cash#Text", "levelFailReason": "/Canvas/LevelFailDialog/Panel/Reason#Text",
}
