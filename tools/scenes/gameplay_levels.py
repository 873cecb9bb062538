"""The levels of both modes: ground, road, bays and the bus's start markers."""

LEVELS = 10


def bays():
    """The level's bays in order: the station, then the final stop (shown once the station is served)."""
    return {"name": "Bays", "children": [
        {"template": "StationBay", "name": "Station", "position": [2.2, 0, -70]},
        {"template": "FinalBay", "name": "FinalStop", "position": [2.2, 0, -170], "active": False}]}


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
