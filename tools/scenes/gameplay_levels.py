"""The levels of both modes: ground, road, bays and the bus's start markers."""

LEVELS = 10


def bays():
    """The level's bays in order: the station, then the final stop (shown once the station is served)."""
    return {"name": "Bays", "children": [
        {"template": "StationBay", "name": "Station", "position": [2.2, 0, -70]},
        {"template": "FinalBay", "name": "FinalStop", "position": [2.2, 0, -170], "active": False}]}


def first_level_blocks(easy):
    """The road blocks of a mode's first level, in the bus's lane (x = 2.2). Ahead of the
    start: a checkpoint, the station, a junction, rain and road works, the final stop, then
    water past it. Behind it (the bus
    backs into them): the fuel pump and a respawn zone; the challenge level has a waiting
    passenger between them instead of the respawn zone."""
    blocks = [
        {"template": "CheckPoint", "name": "CheckPoint", "position": [0, 0, -25]},
        {"template": "Water", "name": "Water", "position": [2.2, 0, -215], "scale": [9, 1, 10]},
        {"template": "Pump", "name": "Pump", "position": [2.8, 0, 18], "rotation": [0, 180, 0]},
        {"template": "Rain", "name": "Rain", "position": [0, 0, -120], "scale": [1, 1, 40]},
        {"template": "Hurdle", "name": "Hurdle", "position": [2.2, 0, -135]},
        {"template": "JunctionFourWay", "name": "Junction", "position": [0, 0, -100]},
    ]
    if easy:
        blocks.append({"template": "BusRespawn", "name": "RespawnZone", "position": [0, 0, 48]})
    else:
        blocks.append({"template": "PathPassenger", "name": "Pedestrian", "position": [2.2, 0, 40],
                       "rotation": [0, 90, 0]})
    return blocks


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
