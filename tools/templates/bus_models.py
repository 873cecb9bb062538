"""The bus models, in the order of the vehicle manager's children (bus 0 first), with what
other generators need to know of each: the door a passenger walks to and the seats they
walk on to, both in the frame of a bus standing at the centre of a bay facing -Z
(x to the right, z towards the rear), in metres. The bay templates build one group of
waiting passengers per model from this table.

"model" names the model file (assets/models/<model>.glb, made by tools/art/buses.py from
the same entry) whose Body, Wheel and Door parts the templates draw.

The rest of each entry is what tools/templates/bus_templates.py builds the model from:
its body ("body"), its drive ("tuning", the VehicleController's numbers, the rigid body's
mass) and its price in the bus selection. The selection's four property bars are worked
out from the tuning (bus_templates.bars), so they always say what the bus does."""

MODELS = [
    # The city bus: the all-rounder everyone starts with.
    {"template": "Bus", "model": "CityBus", "label": "City bus", "length": 9.6, "price": 0,
     "door": (1.9, -4.2), "seats": [(0.5, -2.6), (-0.5, -2.6), (0.5, -1.4), (-0.5, -1.4)],
     "body": {"width": 2.5, "floor": 0.55, "height": 2.4, "nose": 0.0, "axles": [-2.5, 3.0],
              "wheel": 0.55, "paint": (0.96, 0.74, 0.12, 1), "roof": (0.92, 0.92, 0.9, 1),
              "stripe": (0.75, 0.12, 0.1, 1), "decks": 1},
     "tuning": {"mass": 12000, "top_speed": 85, "max_engine_force": 24000, "max_steer_degrees": 38,
                "brake_force": 60000, "service_brake_force": 45000}},
    # The coach: long and fast on open roads, wide in the turns.
    {"template": "Coach", "model": "Coach", "label": "Coach", "length": 11.0, "price": 10000,
     "door": (1.9, -4.8), "seats": [(0.5, -3.2), (-0.5, -3.2), (0.5, -2.0), (-0.5, -2.0)],
     "body": {"width": 2.55, "floor": 0.6, "height": 2.7, "nose": 0.0, "axles": [-3.4, 2.6, 3.9],
              "wheel": 0.55, "paint": (0.94, 0.95, 0.97, 1), "roof": (0.85, 0.87, 0.9, 1),
              "stripe": (0.12, 0.3, 0.7, 1), "decks": 1, "luggage": True, "rake": 14},
     "tuning": {"mass": 13500, "top_speed": 110, "max_engine_force": 34000, "max_steer_degrees": 30,
                "brake_force": 62000, "service_brake_force": 48000}},
    # The school bus: short and nimble behind its bonnet, and it stops on the spot.
    {"template": "SchoolBus", "model": "SchoolBus", "label": "School bus", "length": 9.0, "price": 20000,
     "door": (1.9, -2.7), "seats": [(0.5, -1.2), (-0.5, -1.2), (0.5, 0.0), (-0.5, 0.0)],
     "body": {"width": 2.4, "floor": 0.55, "height": 2.3, "nose": 1.3, "axles": [-2.9, 2.6],
              "wheel": 0.5, "paint": (0.98, 0.68, 0.05, 1), "roof": (0.98, 0.7, 0.08, 1),
              "stripe": (0.08, 0.08, 0.09, 1), "decks": 1, "stop_arm": True},
     "tuning": {"mass": 10000, "top_speed": 75, "max_engine_force": 23000, "max_steer_degrees": 42,
                "brake_force": 60000, "service_brake_force": 48000}},
    # The double-decker: tall, heavy and slow to get going; the top deck sees over traffic.
    {"template": "DoubleDecker", "model": "DoubleDecker", "label": "Double-decker", "length": 10.4, "price": 32000,
     "door": (1.9, -4.5), "seats": [(0.5, -3.0), (-0.5, -3.0), (0.5, -1.8), (-0.5, -1.8)],
     "body": {"width": 2.5, "floor": 0.5, "height": 3.9, "nose": 0.0, "axles": [-2.9, 3.1],
              "wheel": 0.55, "paint": (0.78, 0.1, 0.1, 1), "roof": (0.78, 0.1, 0.1, 1),
              "stripe": (0.95, 0.85, 0.6, 1), "decks": 2},
     "tuning": {"mass": 15000, "top_speed": 68, "max_engine_force": 26000, "max_steer_degrees": 34,
                "brake_force": 62000, "service_brake_force": 46000}},
]
