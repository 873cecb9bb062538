"""Who waits at a level's station and who walks over its crossings: every level dresses the
station's groups (one per bus) and its walkers in its own runs of the people's looks, so a
player who plays on meets new faces at each stop instead of the same figures every time."""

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


# The walkers' looks follow on after every station's, three to a crossing.
WALKERS_FROM = 20 * len(MODELS) * FIGURES
WALKERS_PER_LEVEL = 12


def walker_looks(d, crossing, k):
    """Overrides that dress the k-th walker of the level's crossing."""
    return looks(WALKERS_FROM + ordinal(d) * WALKERS_PER_LEVEL + crossing * 3 + k)
