"""The gameplay scene's driving panel: steering, pedals, gears, signals, camera, horn,
door, cash, minimap, the map button and the frame-rate line; and the scene's comfort
helpers (stored shadows, frame-rate switch, controls help, full-screen map)."""
from scene_kit import ICON, PANEL, GREEN, RED, GREY, BLUE, rect, stretch, text, call, button

# The node holding the scene's comfort helpers, and the full-screen map's camera.
COMFORT = "/PlayerComfort"
MAP_CAMERA = "/MapCamera"


def hud():
    # Every button is at least 96 reference pixels each way: 144 pixels on a 2400x1080
    # phone (the canvas scales by 1.5 there), about 9 mm under a thumb.
    feedback_release = [call("ButtonReleased", "self")]
    steer = [
        button("Left", rect([0, 1], [40, -40], [150, 150], [0, 1]), ICON["left"], size=64,
               press=[call("LeftButtonPressed", "self")], release=[call("LeftButtonReleased", "self")]),
        button("Right", rect([0, 1], [210, -40], [150, 150], [0, 1]), ICON["right"], size=64,
               press=[call("RightButtonPressed", "self")], release=[call("RightButtonReleased", "self")]),
        # Shown instead of the two buttons in the wheel mode; the rim turns with the thumb.
        {"name": "SteeringWheel", "active": False,
         "components": [rect([0, 1], [50, -10], [190, 190], [0, 1]), {"type": "Image", "color": [0, 0, 0, 0]},
                        {"type": "SteeringWheel", "rim": "/Canvas/VehicleUiControls/SteeringWheel/Rim",
                         "on_value_changed": [call("SteeringWheelTurned", 0.0)]}],
         "children": [text("Rim", ICON["wheel"], 170, stretch(), (0.92, 0.94, 1, 0.9))]},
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
             button("gearDrive", rect([0.5, 0], [0, 0], [100, 96], [0.5, 0]), "D", BLUE, 48,
                    click=[call("DriveGearPress", "self")]),
             button("gearReverse", rect([0.5, 1], [0, 0], [100, 96], [0.5, 1]), "R", RED, 48, active=False,
                    click=[call("ReverseGearPress", "self")]),
             button("gearDriveActive", rect([0.5, 0], [0, 0], [100, 96], [0.5, 0]), "D", GREY, 48, active=False,
                    click=[call("DriveGearActivePress", "self")]),
             button("gearReverseActive", rect([0.5, 1], [0, 0], [100, 96], [0.5, 1]), "R", GREY, 48,
                    click=[call("ReverseActivePress", "self")]),
         ]},
    ]

    def signal(name, x, icon, op, highlight):
        hl = {"name": highlight, "active": False,
              "components": [stretch(), {"type": "Image", "color": [1, 0.65, 0.1, 0.9]}]}
        return button(name, rect([0.5, 0], [x, 70], [100, 96], [0.5, 0]), icon, size=36,
                      click=[call(op, "self")], release=feedback_release, children=[hl])

    top = [
        signal("LeftSignal", -116, ICON["left"], "leftSignal", "LeftActive"),
        signal("Hazard", 0, ICON["hazard"], "ParkingSignal", "HazardActive"),
        signal("RightSignal", 116, ICON["right"], "rightSignal", "RightActive"),
        button("Pause", rect([1, 0], [-20, 20], [96, 96], [1, 0]), ICON["pause"], size=36,
               click=[call("PauseButtonClicked", "self")]),
        button("Camera", rect([1, 0], [-126, 20], [96, 96], [1, 0]), ICON["camera"], size=34,
               click=[call("CamBtnClick", target="/Cameras#CameraController")],
               press=[call("CameraSwitchPressed", "self")], release=[call("CameraSwitchReleased", "self")]),
        button("Radio", rect([1, 0], [-232, 20], [96, 96], [1, 0]), ICON["music"], size=34,
               click=[call("radiobtn")]),
        button("Horn", rect([1, 0.5], [-20, 0], [110, 110], [1, 0.5]), ICON["bullhorn"], size=46,
               press=[call("HornBtnClick", "self")], release=[call("HornBtnOff", "self")]),
        button("Door", rect([1, 0.5], [-140, 0], [110, 110], [1, 0.5]), ICON["door"], (0.2, 0.45, 0.5, 0.9), 46,
               click=[call("BusDoor")], active=False),
        button("Info", rect([0, 0], [20, 20], [96, 96], [0, 0]), ICON["info"], size=34,
               click=[call("onInfoObjectiveButtonClick")]),
        {"name": "CashBox", "components": [rect([0, 0], [126, 20], [220, 70], [0, 0]),
                                           {"type": "Image", "color": [0.12, 0.16, 0.22, 0.85]}],
         "children": [text("Icon", ICON["dollar"], 36, rect([0, 0.5], [10, 0], [40, 60], [0, 0.5]),
                           (0.45, 0.9, 0.35, 1)),
                      text("Cash", "0", 34, rect([0, 0.5], [55, 0], [160, 60], [0, 0.5]), align="middle_left")]},
        {"name": "Minimap", "components": [rect([0, 0], [20, 126], [200, 200], [0, 0]),
                                           {"type": "Image", "texture": "minimap", "color": [1, 1, 1, 1],
                                            "flip_vertical": True}]},
        button("MapButton", rect([0, 0], [20, 332], [200, 96], [0, 0]), ICON["map"] + " Map", size=30,
               click=[call("zoom", target=COMFORT + "#MapManager")]),
        # Bottom centre, under the bus and between the steering buttons and the pedals:
        # the one strip of the panel nothing else uses, in every camera.
        {"name": "FrameRate", "active": False,
         "components": [rect([0.5, 1], [0, -10], [300, 34], [0.5, 1]), {"type": "Image", "color": [0, 0, 0, 0.45]},
                        {"type": "FPSDisplay", "fpsText": "/Canvas/FrameRate/Reading#Text", "text": ""}],
         "children": [text("Reading", "", 24, stretch(), (0.85, 1, 0.6, 1))]},
    ]
    controls = {"name": "VehicleUiControls", "components": [stretch()], "children": steer + pedals}
    return [controls] + top


def comfort():
    """Root nodes: the helpers that put stored settings into effect and answer the help,
    frame-rate and map controls, and the map's top-down camera (drawn over the whole screen
    while the map is open)."""
    helpers = {"name": "PlayerComfort", "components": [
        {"type": "StoredShadows"},
        {"type": "FrameRateSwitch", "display": "/Canvas/FrameRate"},
        {"type": "ControlsHelp", "overlay": "/Canvas/ControlsHelp", "keys": "/PanelKeys#PanelKeys",
         "keyboard": "/Canvas/ControlsHelp/Keyboard/Lines#Text",
         "controller": "/Canvas/ControlsHelp/Controller/Lines#Text",
         "touch": "/Canvas/ControlsHelp/Touch/Lines#Text"},
        {"type": "MapManager", "mapCamera": MAP_CAMERA, "MainCamera": "/Cameras/ChaseCamera",
         "MiniMapCanvas": "/Canvas/Minimap", "mainCanvas": "/Canvas",
         "CancelBtn": "/MapCanvas/MapCancel", "mapHint": "/MapCanvas/MapHint"}]}
    camera = {"name": "MapCamera", "active": False, "components": [
        {"type": "Camera", "orthographic": True, "ortho_size": 80, "depth": 5, "near": 1, "far": 200,
         "clear": "color", "clear_color": [0.22, 0.3, 0.22]}]}
    # While the map is open the whole panel is put away; the map has its own small canvas.
    bar = {"name": "Bar",
           "components": [rect([0.5, 1], [0, -24], [760, 56], [0.5, 1]), {"type": "Image", "color": [0, 0, 0, 0.55]}],
           "children": [text("Text", ICON["bus"] + "  Your bus is under the marker. Time stands still.", 26,
                             stretch())]}
    marker = text("BusMarker", ICON["marker"], 56, rect([0.5, 0.5], [0, -34], [80, 80], [0.5, 0.5]),
                  (0.95, 0.2, 0.15, 1))
    hint = {"name": "MapHint", "active": False, "components": [stretch()], "children": [bar, marker]}
    cancel = button("MapCancel", rect([1, 0], [-24, 24], [90, 90], [1, 0]), ICON["times"], RED, 48,
                    click=[call("Cancle", target=COMFORT + "#MapManager")], active=False)
    canvas = {"name": "MapCanvas", "components": [{"type": "Canvas", "sort_order": 1}], "children": [hint, cancel]}
    return [helpers, camera, canvas]
