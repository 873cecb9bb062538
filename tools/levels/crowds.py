"""Who waits at a level's station: every level dresses the station's groups (one per bus)
in its own run of the waiting people's looks, so a player who plays on meets new faces at
each stop instead of the same figures the template stands there."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "templates"))
from bay_templates import FIGURES, looks  # noqa: E402
from bus_models import MODELS  # noqa: E402


def ordinal(d):
    """The level's place among all twenty: easy 1 is 0, challenge 10 is 19."""
    return (d["seed"] // 1000 - 1) * 10 + d["seed"] % 1000 - 1


def station_looks(d):
    """Overrides of the StationBay template that dress this level's waiting people. Figures
    of one group take consecutive looks, which never share a hair style, a top's colour or a
    build; each level starts its run where the level before it ended."""
    base = ordinal(d) * len(MODELS) * FIGURES
    over = {}
    for g in range(len(MODELS)):
        for i in range(FIGURES):
            figure = "passengers/Group%d/Passenger%d/" % (g, i)
            for key, value in looks(base + g * FIGURES + i).items():
                over[figure + key] = value
    return over
