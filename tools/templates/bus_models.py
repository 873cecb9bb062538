"""The bus models, in the order of the vehicle manager's children (bus 0 first), with what
other generators need to know of each: the door a passenger walks to and the seats they
walk on to, both in the frame of a bus standing at the centre of a bay facing -Z
(x to the right, z towards the rear), in metres. The bay templates build one group of
waiting passengers per model from this table."""

MODELS = [
    {"template": "Bus", "label": "City bus", "length": 9.6,
     "door": (1.9, -4.3), "seats": [(0.5, -2.6), (-0.5, -2.6), (0.5, -1.4), (-0.5, -1.4)]},
    {"template": "Coach", "label": "Coach", "length": 11.0,
     "door": (1.9, -5.0), "seats": [(0.5, -3.2), (-0.5, -3.2), (0.5, -2.0), (-0.5, -2.0)]},
    {"template": "SchoolBus", "label": "School bus", "length": 9.0,
     "door": (1.9, -4.0), "seats": [(0.5, -2.4), (-0.5, -2.4), (0.5, -1.2), (-0.5, -1.2)]},
    {"template": "DoubleDecker", "label": "Double-decker", "length": 10.4,
     "door": (1.9, -4.7), "seats": [(0.5, -3.0), (-0.5, -3.0), (0.5, -1.8), (-0.5, -1.8)]},
]
