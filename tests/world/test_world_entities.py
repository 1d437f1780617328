import pytest

from plovix_core import arenacore
from plovix_core.arenacore import ArenaCore
from plovix_core.rendering.batching import MaxBatchException
from plovix_core.systems.comphost import CompHost
from plovix_core.systems.placement_units import PositionSystem2D
from plovix_core.systems.turn_units import RotateSystem2D
from support import NO_INDEX, PY2, native_entries, raises
from support.stage import small_renderer
from support.world import LogLines, fill, in_use, live, make_world


class Scripted(CompHost):
    """Runs the functions that a component is created with, when it is filled and when it is removed."""

    def init_component(self, index, entity_id, zone, args):
        super(Scripted, self).init_component(index, entity_id, zone, args)
        args.get("made", lambda _: None)(entity_id)

    def remove_component(self, index):
        component = self.components[index]
        getattr(component, "removed", lambda _: None)(component.entity_id)
        super(Scripted, self).remove_component(index)


def fail(entity_id):
    raise ZeroDivisionError


@pytest.fixture
def world():
    map_system = CompHost(system_id="map", do_components=False)
    return make_world(PositionSystem2D(), Scripted(system_id="a"), Scripted(system_id="b"), map_system)


def create(world, **hooks):
    return world.init_entity({"position": (1, 2), "a": hooks, "b": {}}, ["position", "a", "b"])


def is_empty(world):
    stores = [world.entities, world.host_registry["position"].components]
    return not any(map(live, stores)) and not any(world.host_registry["a"].components)


def test_components_go_in_reverse_and_the_order_list_is_left_alone(world, monkeypatch):
    log = LogLines()
    monkeypatch.setattr(arenacore, "debug", True)
    monkeypatch.setattr(arenacore, "Logger", log)
    order = ["position", "a"]
    entity = world.entities[world.init_entity({"position": (1, 2), "a": {}, "unused": 0}, order)]
    assert entity.load_order is order
    world.timed_remove_entity(entity.entity_id, None)
    world.update(0)
    assert (order, entity.load_order) == (["position", "a"], []) and is_empty(world)
    assert [line for _, line in log] == [
        "Plovix: Entity 0 created with components: position: 0, a: 0, ",
        "Plovix: Frame Update done, removing entities",
        "Remove component a from entity 0",
        "Remove component position from entity 0",
        "Plovix: Frame Update Finished",
    ]


@pytest.mark.parametrize(
    "order, zone, kind",
    [
        (["position", "typo"], "general", KeyError),
        (["position", "position"], "general", ValueError),
        (["position", "map"], "general", ValueError),
        (["position", 1], "general", TypeError),
        (("position",), "general", TypeError),
        (["position"], "nowhere", ValueError),
        (["position", "b"], "general", KeyError),
        (["position", "a"], "general", ZeroDivisionError),
    ],
)
def test_a_failed_creation_leaves_nothing(world, order, zone, kind):
    def queue_and_fail(entity_id):
        world.timed_remove_entity(entity_id, 0)
        fail(entity_id)

    with pytest.raises(kind):
        world.init_entity({"position": (1, 2), "map": {}, "a": {"made": queue_and_fail}}, order, zone)
    assert is_empty(world) and world.entities_to_remove == []


@pytest.mark.parametrize(
    "meddle, kind",
    [
        (lambda order: order.append("position"), ValueError),
        (lambda order: order.append("typo"), KeyError),
        (lambda order: order.__setitem__(slice(None), ["b", "a", "a"]), ValueError),
    ],
    ids=["repeated", "unknown", "rewritten"],
)
def test_an_order_that_a_hook_changes_is_checked_as_it_is_walked(world, meddle, kind):
    order = ["position", "a"]
    with pytest.raises(kind):
        world.init_entity({"position": (1, 2), "a": {"made": lambda _: meddle(order)}, "b": {}}, order)
    assert is_empty(world)


@pytest.mark.parametrize("order", [["position", "a", "b"], ["position", "b", "a"]], ids=["named after", "named before"])
def test_a_hook_cannot_give_its_entity_a_second_component_of_a_system(world, order):
    b = world.host_registry["b"]
    give = lambda entity_id: b.create_component(entity_id, "general", {})  # noqa: E731
    with raises(ValueError, "Entity 0 has a component of 'b' already"):
        world.init_entity({"position": (1, 2), "a": {"made": give}, "b": {}}, order)
    assert is_empty(world) and not any(b.components)


def test_what_a_hook_gives_as_the_slot_is_taken_is_undone():
    class Giving(PositionSystem2D):
        """Its clear_component gives `entity_id` a component of "a", and fails."""

        entity_id = None

        def clear_component(self, index):
            if self.entity_id is not None:
                entity_id, self.entity_id = self.entity_id, None
                self.arenacore.host_registry["a"].create_component(entity_id, "general", {})
                raise LookupError("clear_component broke")

    giving = Giving(system_id="giving")
    world = make_world(giving, Scripted(system_id="a"))
    lone = world.init_entity({}, [])
    giving.entity_id = lone
    with pytest.raises(LookupError):
        giving.create_component(lone, "general", (1, 2))
    assert not any(world.host_registry["a"].components) and live(giving.components) == []
    assert world.id_ledger.get_entity_entry(lone) == [lone] + [NO_INDEX] * 8
    assert giving.create_component(lone, "general", (1, 2)) == 0


def breaking(base):
    class Breaking(base):
        """Its clear_component raises once after `broken` is set."""

        broken = False

        def clear_component(self, index):
            if self.broken:
                self.broken = False
                raise LookupError("clear_component broke")
            super(Breaking, self).clear_component(index)

    return Breaking


@pytest.mark.parametrize(
    "base, args, properties",
    [(CompHost, {}, {}), (PositionSystem2D, (1, 2), {"size_of_component_block": 1})],
    ids=["list", "pooled"],
)
def test_an_undone_creation_frees_slots_whose_hooks_raise(base, args, properties, ignored):
    system = breaking(base)(system_id="broken", **properties)
    world = make_world(system, Scripted(system_id="a"), zones={"general": 4}, size_of_entity_block=1)

    def break_and_fail(entity_id):
        system.broken = True
        fail(entity_id)

    # Alive throughout, so that the pool never starts afresh and a record left behind would show.
    kept = world.init_entity({"broken": args, "a": {}}, ["broken", "a"])
    # More than a block of 1 KiB holds, which is all that the pooled system has for the zone.
    for attempt in range(100):
        with pytest.raises(ZeroDivisionError):
            world.init_entity({"broken": args, "a": {"made": break_and_fail}}, ["broken", "a"])
        if attempt == 0:
            printed = ignored()
            assert "plovix_core.arenacore.ArenaCore.init_entity" in printed and "clear_component broke" in printed
    assert live(world.entities) == in_use(system) == [kept]
    entity_id = world.init_entity({"broken": args, "a": {}}, ["broken", "a"])
    assert world.id_ledger.get_entity_entry(entity_id)[1 + system.system_index] == 1


def test_an_undone_creation_takes_a_processors_row_past_its_raising_hook(ignored):
    from native_tests import Drifter

    class Raising(Drifter):
        def remove_component(self, index):
            raise LookupError("remove_component broke")

    drifter = Raising()
    world = make_world(PositionSystem2D(), drifter, Scripted(system_id="a"))
    with pytest.raises(ZeroDivisionError):
        world.init_entity({"position": (0, 0), "drift": 1, "a": {"made": fail}}, ["position", "drift", "a"])
    assert "remove_component broke" in ignored()
    # It has the position slot that the failed entity had, and must not move with the speed that it left.
    still = world.init_entity({"position": (100, 0)}, ["position"])
    drifter.update(1)
    assert world.entities[still].position.x == 100
    world.remove_entity(still)
    # The dead entity's id again.
    moving = world.init_entity({"position": (0, 0), "drift": 3}, ["position", "drift"])
    drifter.update(1)
    assert (moving, world.entities[moving].position.x) == (still, 3)


def test_a_slot_whose_hook_raises_as_it_is_taken_is_left_free():
    system = breaking(PositionSystem2D)(system_id="broken", size_of_component_block=1)
    world = make_world(system, zones={"general": 4})
    kept = world.init_entity({"broken": (1, 2)}, ["broken"])
    for _ in range(3):
        system.broken = True
        with pytest.raises(LookupError):
            world.init_entity({"broken": (1, 2)}, ["broken"])
    assert live(world.entities) == live(system.components) == [kept]


def test_a_full_zone_and_a_world_without_memory():
    world = make_world(zones={"general": 1}, size_of_entity_block=1, system_count=127)
    assert [world.get_entity("general") for _ in range(2)] == [0, 1]
    with pytest.raises(MemoryError) as caught:
        world.init_entity({}, [])
    assert native_entries(caught)[-3:] == [
        "plovix_core.managers.id_ledger.IdLedger.generate_entity",
        "plovix_core.memory_handlers.zone.MemoryZone.get_free_slot",
        "plovix_core.memory_handlers.pool.MemoryPool.get_free_slot",
    ]
    with pytest.raises(TypeError):
        ArenaCore().init_entity({}, [])


def test_a_removal_that_failed_half_way_can_be_finished(world):
    entity_id = create(world, removed=fail)
    with pytest.raises(ZeroDivisionError):
        world.remove_entity(entity_id)
    other = create(world)
    del world.entities[entity_id].a.removed
    world.remove_entity(entity_id)
    assert world.entities[other].b.entity_id == other

    for inactive, kind in [(entity_id, ValueError), (10**6, IndexError)]:
        with pytest.raises(kind):
            world.remove_entity(inactive)
    assert live(world.entities) == [other]


def test_hooks_that_remove_their_own_entity(world):
    world.remove_entity(create(world, removed=world.remove_entity))
    with pytest.raises(RuntimeError):
        create(world, made=world.remove_entity)
    assert is_empty(world)
    create(world, made=lambda entity_id: world.timed_remove_entity(entity_id, 0))
    world.update(0)
    assert is_empty(world)

    # A component given on its own holds its entity, and its row, as long.
    lone = world.init_entity({"position": (1, 2)}, ["position"])
    with pytest.raises(RuntimeError):
        world.host_registry["a"].create_component(lone, "general", {"made": world.remove_entity})
    assert live(world.entities) == [lone] and not any(world.host_registry["a"].components)
    assert world.id_ledger.get_entity_entry(lone)[1 + world.host_registry["a"].system_index] == NO_INDEX
    world.remove_entity(lone)
    assert is_empty(world)


GIVEN = {
    "plain": lambda: (Scripted(system_id="tag"), {}),
    "pooled": lambda: (RotateSystem2D(size_of_component_block=1), 0),
    "renderer": lambda: (small_renderer(max_batches=1), {"texture": "red"}),
}
REMOVALS = {
    "remove_entity": lambda world, ids: [world.remove_entity(entity_id) for entity_id in ids],
    "clear_entities": lambda world, ids: world.clear_entities(),
    "timed": lambda world, ids: [world.timed_remove_entity(entity_id, 0) for entity_id in ids] + [world.update(0)],
}


@pytest.mark.parametrize("removal", sorted(REMOVALS))
@pytest.mark.parametrize("way", ["by a hook", "by the game", "during the removal"])
@pytest.mark.parametrize("kind", sorted(GIVEN))
def test_an_entity_takes_with_it_what_it_was_given_outside_its_order(request, kind, way, removal):
    if kind == "renderer":
        request.getfixturevalue("textures")
    given, args = GIVEN[kind]()
    # The given system has the least room: 128 rotations, or 16 sprites, against 227 entities.
    world = make_world(PositionSystem2D(), Scripted(system_id="giver"), given, size_of_entity_block=8)
    refusals = []

    def give(entity_id):
        given.create_component(entity_id, "general", args)

    def give_while_removed(entity_id):
        with pytest.raises(RuntimeError) as caught:
            give(entity_id)
        refusals.append(str(caught.value))

    hooks = {"by a hook": {"made": give}, "during the removal": {"removed": give_while_removed}}.get(way, {})

    def make():
        entity_id = world.init_entity({"position": (1, 2), "giver": dict(hooks)}, ["position", "giver"])
        if way == "by the game":
            try:
                give(entity_id)
            except (MemoryError, MaxBatchException):
                world.remove_entity(entity_id)
                raise
        return entity_id

    rooms = []
    for _ in range(2):
        ids = fill(make, (MemoryError, MaxBatchException))
        rooms.append(len(ids))
        REMOVALS[removal](world, ids)
        assert in_use(given) == live(world.entities) == []
        assert [world.id_ledger.get_entity_entry(entity_id) for entity_id in ids] == [[NO_INDEX] * 9] * len(ids)
    room = 227 if way == "during the removal" else {"plain": 227, "pooled": 128, "renderer": 16}[kind]
    assert rooms == [room, room]
    if way == "during the removal":
        expected = ["Entity %d is being removed; it cannot be given a component" % n for n in range(rooms[0])]
        assert refusals == expected * 2


def test_an_id_leaves_the_queue_with_its_entity(world):
    twice, direct = create(world), create(world)
    for entity_id in (twice, direct, twice, direct):
        world.timed_remove_entity(entity_id, 0)
    world.remove_entity(direct)
    world.timed_remove_entity(direct, 0)
    assert world.entities_to_remove == [twice, twice]
    assert create(world) == direct
    world.update(0)
    assert (live(world.entities), world.entities_to_remove) == ([direct], [])

    world.timed_remove_entity(direct, 0)
    world.clear_entities()
    assert is_empty(world) and world.entities_to_remove == []


def test_what_is_no_id_stops_the_queue_but_keeps_no_removed_id_in_it(world):
    gone, waiting = create(world), create(world)
    world.entities_to_remove += [gone, None, waiting]
    pytest.raises(TypeError, world.remove_entities)
    assert (world.entities_to_remove, live(world.entities)) == ([None, waiting], [waiting])


def test_hooks_that_change_the_queue_while_it_is_emptied(world):
    replaced, requeued, later = create(world), create(world), create(world)

    def meddle(_):
        for entity_id in (replaced, requeued):
            world.remove_entity(entity_id)
        assert [create(world), create(world)] == [replaced, requeued]
        world.timed_remove_entity(requeued, 0)
        world.timed_remove_entity(later, 0)

    failing = create(world, removed=fail)
    world.entities_to_remove += [create(world, removed=meddle), replaced, requeued, failing]
    with pytest.raises(ZeroDivisionError):
        world.remove_entities()
    assert world.entities_to_remove == [failing, requeued, later]
    del world.entities[failing].a.removed
    world.remove_entities()
    assert (live(world.entities), world.entities_to_remove) == ([replaced], [])


def test_entities_outlive_a_deleted_system(world):
    old = create(world)
    world.delete_system("a")
    assert world.id_ledger.get_entity_entry(old)[:4] == [old, 0, NO_INDEX, 0]

    world.add_system(CompHost(system_id="a", arenacore=world))
    new = world.init_entity({"a": {}}, ["a"])
    world.remove_entity(old)
    assert world.entities[new].a.entity_id == new


def test_the_self_test_routine(capsys):
    arenacore.test_arenacore()
    lines = capsys.readouterr().out.splitlines()
    first = int(lines[1])
    assert len(lines) == 450 and lines[298:300] == ["('making entity', 149)", str(first + 149)]
    assert lines[300] == "(%d%s, 10.0, 10.0)" % (first, "L" if PY2 else "")
