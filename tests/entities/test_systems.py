import gc
import weakref
from functools import partial

import pytest
from kivy.uix.widget import Widget

from plovix_core.entity import NoComponentActiveError
from plovix_core.memory_handlers.utils import memrange
from plovix_core.systems import comphost
from plovix_core.systems.comphost import CompHost
from plovix_core.systems.placement_units import PositionSystem2D
from plovix_core.systems.pooledcomphost import MemComponent, NotAllocatedError, PooledCompHost
from plovix_core.systems.turn_units import RotateComponent2D
from support import NO_INDEX, master_buffer, raises
from support.world import LogLines, fill, frames, in_use, live, make_world


class Stepper(CompHost):
    def __init__(self, **kwargs):
        super(Stepper, self).__init__(**kwargs)
        self.steps = []

    def update(self, dt):
        self.steps.append(dt)


def recording(base):
    """A system of this kind that lists the slots that it clears, and whose `init_component` fails when told to."""

    class Recording(base):
        def __init__(self):
            super(Recording, self).__init__(system_id="thing")
            self.cleared = []

        def init_component(self, index, entity_id, zone, args):
            if args == "fail":
                raise ZeroDivisionError
            super(Recording, self).init_component(index, entity_id, zone, args)

        def clear_component(self, index):
            self.cleared.append(index)
            super(Recording, self).clear_component(index)

    return Recording()


both_kinds = pytest.mark.parametrize("base, args", [(CompHost, {"x": 1}), (PositionSystem2D, (1, 2))])


def test_update_runs_whole_steps_and_keeps_the_rest(monkeypatch):
    log = LogLines()
    monkeypatch.setattr(comphost, "debug", True)
    monkeypatch.setattr(comphost, "Logger", log)
    system = Stepper(update_time=0.1, system_id="s")
    system._update(0.25)
    system._update(0.04)
    assert system.steps == [0.1, 0.1] and system.frame_time == pytest.approx(0.09, abs=1e-6)
    stages = ["started", "started", "finished", "finished"]
    assert log == [("debug", "Plovix: s update " + stage) for stage in stages]


@pytest.mark.parametrize("dt", [1e9, float("inf"), float("-inf"), float("nan")])
def test_no_tick_hangs_or_poisons_the_system(dt):
    system = Stepper(update_time=0.1)
    system._update(dt)
    assert len(system.steps) <= 1 and system.frame_time == 0


@pytest.mark.parametrize("update_time", [0, -1])
def test_a_step_must_take_time(update_time):
    with pytest.raises(ValueError):
        Stepper(update_time=update_time)._update(1)


class Junk(object):
    pass


def collect_during(action, shift, finalise):
    """Runs `action` with the collector set to run a few allocations into it, `shift` more or fewer, and to free
    garbage there whose weak reference calls `finalise`."""
    threshold, enabled = gc.get_threshold(), gc.isenabled()
    gc.collect()
    gc.disable()
    try:
        gc.set_threshold(100)
        junk = Junk()
        junk.cycle = junk
        reference = weakref.ref(junk, finalise)  # noqa: F841
        del junk
        padding = [[] for _ in range(98 - shift)]  # noqa: F841
        gc.enable()
        action()
    finally:
        gc.set_threshold(*threshold)
        (gc.enable if enabled else gc.disable)()
    gc.collect()


def pause(system, reference):
    system.paused = True


def test_the_collector_may_set_a_property_while_the_world_first_reads_it():
    # Kivy 2 sets a property up at its first use, and a write from the collector meanwhile crashed or was lost.
    for shift in range(16):
        system = CompHost(system_id="s", updateable=True)
        world = make_world(system)
        collect_during(partial(world.update, 0.02), shift, partial(pause, system))
        assert system.paused, shift


def test_plain_components_are_objects_in_reused_slots():
    system = CompHost(system_id="tag")
    world = make_world(system)
    ids = [world.init_entity({"tag": {"label": n}}, ["tag"]) for n in "abc"]
    assert [(c._id, c.entity_id, c.label) for c in system.components] == list(zip(range(3), ids, "abc"))
    assert world.entities[ids[1]].tag is system.components[1]

    world.remove_entity(ids[2])
    world.remove_entity(ids[0])
    assert system.components[0] is None
    assert [system.get_component("any") for _ in range(3)] == [2, 0, 3]
    assert system.components[2].entity_id == NO_INDEX


@both_kinds
def test_a_slot_that_is_not_in_use_is_refused_before_it_is_cleared(base, args):
    system = recording(base)
    world = make_world(system)
    first, second = [world.init_entity({"thing": args}, ["thing"]) for _ in range(2)]
    system.remove_component(0)
    del system.cleared[:]
    for index, kind in [(0, ValueError), (10**6, IndexError)]:
        with pytest.raises(kind):
            system.remove_component(index)
    assert system.cleared == []

    # The slot was removed by hand and is another entity's by now, so its first entity must not free it again.
    third = world.init_entity({"thing": args}, ["thing"])
    world.remove_entity(first)
    assert [world.entities[n].thing.entity_id for n in (second, third)] == [second, third]


@both_kinds
def test_a_failed_creation_gives_the_slot_back(base, args):
    system = recording(base)
    world = make_world(system)
    entity_id = world.init_entity({}, [])
    with pytest.raises(ZeroDivisionError):
        system.create_component(entity_id, "general", "fail")
    assert world.id_ledger.get_entity_entry(entity_id) == [entity_id] + [NO_INDEX] * 8

    system.system_index = 8
    with pytest.raises(IndexError):
        system.create_component(entity_id, "general", args)
    assert world.id_ledger.get_entity_entry(entity_id + 1) == [NO_INDEX] * 9

    system.system_index = 0
    assert system.create_component(entity_id, "general", args) == 0


@both_kinds
def test_only_a_live_entity_without_one_gets_a_component(base, args):
    # Either would hold a slot that nothing frees: a second component takes the first one's entry in the row, and a
    # component of a row without an entity is orphaned once another entity takes that row.
    system = recording(base)
    world = make_world(system)
    kept, removed = [world.init_entity({"thing": args}, ["thing"]) for _ in range(2)]
    world.remove_entity(removed)
    del system.cleared[:]
    for entity_id, kind, message in [
        (kept, ValueError, "Entity 0 has a component of 'thing' already"),
        (removed, ValueError, "Entity 1 is not active"),
        (7, ValueError, "Entity 7 is not active"),
    ]:
        with raises(kind, message):
            system.create_component(entity_id, "general", args)
    with pytest.raises(IndexError):
        system.create_component(10**6, "general", args)
    # Refused before a slot was taken, whose pooled kind clears it.
    assert system.cleared == []
    assert [world.id_ledger.get_entity_entry(n) for n in (removed, 7)] == [[NO_INDEX] * 9] * 2

    world.remove_entity(kept)
    assert in_use(system) == []


@pytest.mark.parametrize(
    "failure",
    [
        lambda system, index: system.fail(),
        lambda system, index: [system.remove_component(index), system.fail()],
        lambda system, index: None,
    ],
    ids=["raises", "frees its slot and raises", "gives no index"],
)
@pytest.mark.parametrize(
    "base, args, properties",
    [(CompHost, {}, {}), (PositionSystem2D, (1, 2), {"size_of_component_block": 1})],
    ids=["plain", "pooled"],
)
def test_a_slot_that_the_bases_get_component_took_for_a_failed_creation_is_freed_once(
    base, args, properties, failure, ignored
):
    class Failing(base):
        """Its get_component takes the base's slot, and then ends as `failure` does while `failing` is set."""

        failing = False

        def get_component(self, zone):
            index = super(Failing, self).get_component(zone)
            return failure(self, index) if self.failing else index

        def fail(self):
            raise LookupError("get_component broke")

    # 85 positions, in a block of 1 KiB, against 227 entities.
    system = Failing(system_id="failing", **properties)
    world = make_world(system, size_of_entity_block=8)
    make = partial(world.init_entity, {"failing": args}, ["failing"])
    room = len(fill(make))
    world.clear_entities()
    system.failing = True
    for _ in range(5):
        with pytest.raises((LookupError, TypeError)):
            make()
    system.failing = False
    assert in_use(system) == live(world.entities) == [] and ignored() == ""
    assert [world.id_ledger.get_entity_entry(n) for n in range(room)] == [[NO_INDEX] * 9] * room
    assert len(fill(make)) == room == (227 if base is CompHost else 85)


def test_an_entity_answers_only_for_its_own_components():
    world = make_world(PositionSystem2D(), CompHost(system_id="tag"), CompHost(system_id="map", do_components=False))
    entity, neighbour = [world.entities[world.init_entity({"position": (1, 2)}, ["position"])] for _ in range(2)]
    assert (neighbour.entity_id, neighbour.position.entity_id, neighbour.load_order) == (1, 1, ["position"])
    with raises(NoComponentActiveError, "Entity 0 have no componentactive for tag"):
        entity.__getattr__("tag")
    with pytest.raises(NoComponentActiveError):
        entity.map  # noqa: B018
    for attempt in [lambda: entity.postion, lambda: world.entities[2].position, lambda: setattr(entity, "x", 1)]:
        with pytest.raises(AttributeError):
            attempt()


def test_memrange_walks_the_records_in_use():
    world = make_world(zones={"general": 5, "ships": 31}, size_of_entity_block=1, system_count=7)
    general = [world.init_entity({}, []) for _ in range(3)]
    ships = [world.init_entity({}, [], "ships") for _ in range(32)]
    world.remove_entity(general.pop(1))

    def walk(**bounds):
        return [entity.entity_id for entity in memrange(world.entities, **bounds)]

    assert walk() == walk(end=2**40) == sorted(general + ships)
    assert walk(zone="ships", start=10**6) == ships
    assert walk(start=ships[3], end=ships[5]) == ships[3:5]
    with pytest.raises(ValueError):
        walk(zone="typo")

    class Ships(memrange):
        def __init__(self, world):
            super(Ships, self).__init__(world.entities, zone="ships")

    assert [entity.entity_id for entity in Ships(world)] == ships


def test_pooled_sizes():
    system = PooledCompHost(type_size=12, component_type=MemComponent, system_id="pool")
    with raises(NotAllocatedError, "pool has not been\n" + " " * 20 + "allocated yet"):
        system.components  # noqa: B018
    with pytest.raises(NotAllocatedError):
        system.get_component("general")
    assert [system.get_size_estimate({"general": count}) for count in (340, 341, 10000)] == [4, 8, 120]

    system.processor, system.system_names = True, list("abcde")
    assert (system.get_size_estimate({"general": 10000}), system.get_size_estimate({})) == (520, 1)
    system.allocate(master_buffer(520), {"general": 10000})
    assert system.get_system_size() == 120 * 1024 + 10000 * 5 * 8


@pytest.mark.parametrize(
    "properties, kind",
    [
        ({"type_size": 8}, ValueError),
        ({"type_size": 14}, ValueError),
        ({"component_type": RotateComponent2D}, TypeError),
    ],
)
def test_a_store_that_does_not_fit_the_native_record_is_refused(properties, kind):
    system = PositionSystem2D(**properties)
    with pytest.raises(kind):
        system.allocate(master_buffer(16), {"general": 10})
    with pytest.raises(NotAllocatedError):
        live(system.components)


def test_camerarig_moves_the_system_once_that_id_is_registered():
    stage = CompHost(system_id="stage")
    world = make_world(stage)
    system = CompHost(camerarig="stage", arenacore=world, system_id="actor")
    assert system.parent is stage and system.canvas in stage.canvas.children

    system.camerarig = "late"
    frames(2)
    assert system.parent is None
    world.add_system(CompHost(system_id="late"))
    frames()
    assert system.parent is world.host_registry["late"]

    system.camerarig = "never"
    system.camerarig = None
    frames(2)
    assert system.parent is world and world.host_registry["actor"] is system


def test_camerarig_without_a_world_leaves_the_system_where_it_is():
    parent, system = Widget(), CompHost()
    system.parent = parent
    with pytest.raises(AttributeError):
        system.camerarig = "camera"
    assert system.parent is parent


def test_an_unknown_zone_is_refused_as_the_list_of_zones_refuses_it():
    position = PositionSystem2D(system_id="position")
    world = make_world(position)
    with pytest.raises(ValueError) as expected:
        list(world.zones).index("nowhere")
    for take in (position.get_component, world.get_entity):
        with raises(ValueError, str(expected.value)):
            take("nowhere")
