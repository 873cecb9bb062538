"""The scene's cameras (chase, smooth door view, minimap) and the buses under the
vehicle manager."""
from gameplay_mission import BUS_MISSION, BUS_PARTS, DOLLAR_ICONS


def cameras():
    return {"name": "Cameras", "components": [
            {"type": "CameraController", "smooth": "/Cameras/SmoothCamera#SmoothFollow1",
             "chaseCam": "/Cameras/ChaseCamera#ChaseCamera"}],
         "children": [
             DOLLAR_ICONS,
             {"name": "ChaseCamera", "position": [0, 5, 14], "components": [
                 {"type": "Camera", "fov": 60}, {"type": "ChaseCamera", "camera_node": "/Cameras/ChaseCamera"}]},
             {"name": "SmoothCamera", "active": False, "components": [
                 {"type": "Camera", "fov": 60, "depth": 1}, {"type": "SmoothFollow1"}]},
             {"name": "MinimapCamera", "components": [{"type": "Minimap"}]}]}


def vehicles():
    return {"name": "Vehicles", "components": [
            {"type": "VehicleManager", "campos": "/Cameras#CameraController", "controls": "/GameControl#GameControl",
             "miniMap": "/Cameras/MinimapCamera#Minimap", "levels": "/EasyMarkers",
             "challengeModelevels": "/ChallengeMarkers"}],
         "children": [{"name": "Bus", "template": "Bus", "active": False,
                       "overrides": {"#BusWorking": BUS_MISSION},
                       "children": list(BUS_PARTS)}]}
