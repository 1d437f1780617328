from collections import namedtuple

import pytest

from plovix_core.systems.fieldplan import FieldPlan
from plovix_core.systems.placement_units import PositionSystem2D
from plovix_core.systems.size_units import ScaleSystem2D
from plovix_core.systems.tint_units import ColorSystem
from plovix_core.systems.turn_units import RotateSystem2D
from support import NO_INDEX
from support.world import make_world

FIELDS = {"position": "x y", "rotate": "r", "scale": "sx sy", "color": "r g b a"}
CLEARED = {"position": (0, 0), "rotate": (0,), "scale": (1, 1), "color": (255,) * 4}


@pytest.fixture
def world():
    return make_world(PositionSystem2D(), RotateSystem2D(), ScaleSystem2D(), ColorSystem())


def create(world, system_id, args):
    return getattr(world.entities[world.init_entity({system_id: args}, [system_id])], system_id)


def read(view, system_id):
    return tuple(getattr(view, field) for field in FIELDS[system_id].split())


@pytest.mark.parametrize(
    "system_id, args, stored",
    [
        ("position", [1.5, 2, "ignored"], (1.5, 2)),
        ("position", {0: 0.1, 1: 1e39}, (0.10000000149011612, float("inf"))),
        ("rotate", 90, (90,)),
        ("scale", 2, (2, 2)),
        ("scale", namedtuple("Pair", "x y")(2, 3), (2, 3)),
        ("color", [255, 0.5, 127.9, 1.0], (255, 0, 127, 1)),
    ],
)
def test_a_view_follows_its_slot(world, system_id, args, stored):
    view = create(world, system_id, args)
    assert (view.entity_id, read(view, system_id)) == (0, stored)
    world.remove_entity(0)
    assert (view.entity_id, read(view, system_id)) == (NO_INDEX, CLEARED[system_id])
    assert create(world, system_id, args) is view


@pytest.mark.parametrize(
    "system_id, args, kind",
    [
        ("position", (1,), IndexError),
        ("rotate", (90,), TypeError),
        ("scale", [2, 3], TypeError),
        ("color", (10, 20, -1, 0), OverflowError),
        ("color", (10, 20, "30", 0), TypeError),
    ],
)
def test_refused_arguments_leave_the_slot_cleared(world, system_id, args, kind):
    with pytest.raises(kind):
        create(world, system_id, args)
    view = world.host_registry[system_id].components[0]
    assert (view.entity_id, read(view, system_id)) == (NO_INDEX, CLEARED[system_id])


def test_composite_properties(world):
    position, scale, color = (
        create(world, "position", (0, 0)),
        create(world, "scale", (1, 2)),
        create(world, "color", [0] * 4),
    )
    position.pos = (5, 6)
    for value, kind in [([1, 2], TypeError), (None, TypeError), ((7,), IndexError)]:
        with pytest.raises(kind):
            position.pos = value
    assert position.pos == (7, 6)

    assert scale.s == 1.5
    scale.s = 3
    assert read(scale, "scale") == (3, 3)

    color.r, color.g, color.b, color.a = 1, 2, 3, 4
    assert read(color, "color") == (1, 2, 3, 4)


def test_map_margins(window):
    width, height = window.size
    plan = FieldPlan(default_margins=(5, 6))
    for map_size, margins in [
        ((width - 400, height), [200, 0]),
        ((width - 400, height - 1), [200, 0.5]),
        ((width + 100, height - 600), [200, 300]),
        ((width, height), [5, 6]),
    ]:
        plan.map_size = map_size
        assert plan.margins == margins

    plan.default_margins = (7, 8)
    assert plan.margins == [5, 6]
    plan.size = (1, 1)
    assert plan.margins == [7, 8]
