"""Emitters on entities, when they emit, and what becomes of their particles."""

import gc
import weakref

import pytest

from plovix_core.arenacore import ArenaCore
from plovix_core.entity import NoComponentActiveError
from plovix_core.systems.placement_units import PositionSystem2D
from plovix_core.systems.pooledcomphost import NotAllocatedError, PooledCompHost
from plovix_core.systems.turn_units import RotateSystem2D
from plovix_particles.emitter import EmitterComponent, EmitterSystem, ParticleEmitter, TooManyEmitters
from plovix_particles.particle import ParticleComponent, ParticleSystem
from support import NO_INDEX, master_buffer, native_entries, raises
from support.particles import Fireworks
from support.world import make_world

pytestmark = pytest.mark.usefixtures("textures")


class Traceable(ParticleEmitter):
    """One that weak references can follow, and that takes attributes."""


class TraceableEffects(EmitterSystem):
    def create_effect(self, effect_name):
        emitter = Traceable(effect_name)
        self.copy_data_into_emitter(emitter, effect_name)
        return emitter


def names(entity):
    return [emitter and emitter.effect_name for emitter in entity.emitters.emitters]


def counts(fireworks, *steps):
    return [len(fireworks.emit(dt)) for dt in steps]


def test_effects_take_the_lowest_free_slot(fireworks):
    system = fireworks.emitters
    a, b = fireworks.load("a"), fireworks.load("b")
    ship = fireworks.carrier([a, b])
    shown = ship.emitters.emitters
    assert (ship.emitters.entity_id, names(ship)) == (ship.entity_id, [a, b] + [None] * 6)
    assert [system.add_effect(ship.entity_id, a) for _ in range(6)] == [2, 3, 4, 5, 6, 7]
    message = "Change MAX_EMITTERS inparticles_config to have more emitters per entity oruse less emitters"
    with pytest.raises(TooManyEmitters) as caught:
        system.add_effect(ship.entity_id, b)
    assert str(caught.value) == message
    assert native_entries(caught) == [
        "plovix_particles.emitter.EmitterSystem.add_effect",
        "plovix_particles.emitter.EmitterSystem.insert_effect_into_component",
    ]
    for index in (-1, 8):
        with pytest.raises(IndexError):
            system.remove_effect(ship.entity_id, index)
    system.remove_effect(ship.entity_id, 3)
    system.remove_effect(ship.entity_id, 3)
    assert len(fireworks.emit(0.25)) == 7
    assert system.add_effect(ship.entity_id, b) == 3
    assert names(ship) == [a, b, a, b, a, a, a, a] and ship.emitters.emitters is shown

    view = ship.emitters
    fireworks.world.remove_entity(ship.entity_id)
    assert (view.entity_id, view.emitters, all(shown)) == (NO_INDEX, [None] * 8, True)
    with pytest.raises(IndexError):
        system.add_effect(fireworks.world.init_entity({"position": (0, 0)}, ["position"]), a)


def test_time_is_carried_over_but_refused_emissions_are_lost(fireworks):
    emitter = fireworks.emitter()
    assert counts(fireworks, 0.625, 0.0625, 0.0625) == [2, 0, 1]
    assert counts(fireworks, 1e9, 1e30, 0.125) == [1, 0, 0]
    fireworks.particles.update(1)
    assert counts(fireworks, 0, 0.125, 0.125) == [0, 1, 0]

    # Another effect's parameters start the time anew, and leave the live particle counted.
    fireworks.emitters.copy_data_into_emitter(emitter, fireworks.load("slower", life_span=2))
    assert counts(fireworks, 0.375, 0.125, 9) == [0, 1, 2]


@pytest.mark.parametrize("name, stop, go", [("paused", True, False), ("life_span", 0.0009, 1)])
def test_time_stands_still_for_a_stopped_emitter(fireworks, name, stop, go):
    ship = fireworks.carrier([fireworks.load(emitter_type=1, max_radius=0)])
    (spark,) = fireworks.emit(0.375)
    setattr(spark.particles.emitter, name, stop)
    ship.position.x = 7
    assert counts(fireworks, 10) == [0]
    fireworks.particles.update(0)
    assert spark.position.x == (0 if name == "paused" else 7)
    setattr(spark.particles.emitter, name, go)
    assert counts(fireworks, 0.0625, 0.0625) == [0, 1]


@pytest.mark.parametrize("detach", ["remove_entity", "remove_effect"])
def test_particles_outlive_their_ship_and_keep_their_emitter(detach):
    fireworks = Fireworks(TraceableEffects())
    ship = fireworks.carrier([fireworks.load()])
    (spark,) = fireworks.emit(0.25)
    emitter = weakref.ref(spark.particles.emitter)
    if detach == "remove_entity":
        fireworks.world.remove_entity(ship.entity_id)
    else:
        fireworks.emitters.remove_effect(ship.entity_id, 0)
    gc.collect()
    fireworks.particles.update(0.5)
    assert (spark.position.x, spark.particles.emitter.speed, fireworks.emit(1)) == (5, 10, [])
    fireworks.particles.update(0.5)
    assert (fireworks.alive(), emitter()) == ([], None)


def test_the_public_list_is_only_a_picture(fireworks):
    ship = fireworks.carrier([fireworks.load()])
    del ship.emitters.emitters[:]
    assert len(fireworks.emit(0.25)) == 1
    assert fireworks.emitters.add_effect(ship.entity_id, "sparks") == 1
    assert names(ship) == ["sparks"] * 2 + [None] * 6


def test_each_particle_is_counted_down_once_however_it_ends():
    class Reluctant(ArenaCore):
        refuses = False

        def remove_entity(self, entity_id):
            if self.refuses:
                raise LookupError
            ArenaCore.remove_entity(self, entity_id)

    fireworks = Fireworks(cls=Reluctant)
    world, emitter = fireworks.world, fireworks.emitter()
    sparks = fireworks.emit(9)
    world.remove_entity(sparks[3].entity_id)
    assert counts(fireworks, 9) == [1]

    sparks[0].particles.total_time, world.refuses = 0, True
    for _ in range(2):
        with pytest.raises(LookupError):
            fireworks.particles.update(0.1)
    world.refuses = False
    fireworks.particles.update(0.1)
    assert counts(fireworks, 9) == [1]

    # One that the game makes itself takes nothing from the emitter's limit, and adds nothing to it.
    make_by_hand(fireworks, emitter)
    fireworks.particles.update(1)
    make_by_hand(fireworks, emitter)
    assert counts(fireworks, 9) == [4]


def make_by_hand(fireworks, emitter):
    components = {"position": (0, 0), "rotate": 0, "scale": 1, "color": (0, 0, 0, 0), "particles": emitter}
    return fireworks.world.init_entity(components, ["position", "rotate", "scale", "color", "particles"], "particles")


@pytest.mark.parametrize(
    "owner, name, value, error",
    [
        ("emitter", "texture", "missing", KeyError),
        ("emitter", "life_span_variance", float("nan"), ValueError),
        ("particles", "particle_zone", "missing", ValueError),
        ("particles", "renderer_name", "missing", KeyError),
        ("particles", "system_names", ["particles", "position"], IndexError),
        ("emitters", "particle_system", "not a system", TypeError),
    ],
)
def test_a_failed_spawn_leaves_nothing(fireworks, ignored, owner, name, value, error):
    emitter = fireworks.emitter()
    owner = emitter if owner == "emitter" else getattr(fireworks, owner)
    before, usual = fireworks.census(), getattr(owner, name)
    setattr(owner, name, value)
    with pytest.raises(error) as caught:
        fireworks.emitters.update(1)
    assert (fireworks.census(), ignored()) == (before, "")
    spawning = "plovix_particles.particle.ParticleSystem.create_particle" in native_entries(caught)
    assert spawning == (name != "particle_system")
    setattr(owner, name, usual)
    assert counts(fireworks, 9) == [4]


def test_a_full_zone_is_a_memory_error_that_costs_the_emitter_nothing(fireworks):
    emitter = fireworks.emitter(number_of_particles=2**31 - 1)
    with pytest.raises(MemoryError) as caught:
        fireworks.emitters.update(1)
    assert native_entries(caught)[:3] == [
        "plovix_particles.emitter.EmitterSystem.update",
        "plovix_particles.particle.ParticleSystem.create_particle",
        "plovix_core.arenacore.ArenaCore.init_entity",
    ]
    fireworks.particles.update(1)
    emitter.number_of_particles = 3
    assert (len(fireworks.census()[0]), counts(fireworks, 9)) == (1, [3])


def test_a_failed_component_leaves_nothing(fireworks, ignored):
    sparks, before = fireworks.load(), fireworks.census()
    for _ in range(25):  # more often than the zone has rows
        for effects, error in [([sparks, "unknown"], KeyError), ([sparks] * 9, TooManyEmitters), (None, TypeError)]:
            with pytest.raises(error):
                fireworks.carrier(effects)
        with pytest.raises(NoComponentActiveError):
            fireworks.world.init_entity({"position": (0, 0), "emitters": []}, ["position", "emitters"])
    with pytest.raises(ValueError, match="no lifetime"):
        make_by_hand(fireworks, fireworks.emitters.create_effect(fireworks.load(life_span=-1, life_span_variance=-1)))
    assert (fireworks.census(), fireworks.emit(1), ignored()) == (before, [], "")


def test_wrong_wiring_is_a_clear_error():
    with pytest.raises(ValueError, match="system_names"):
        Fireworks(particles=ParticleSystem(system_names=["particles", "position"]))
    with pytest.raises(TypeError, match="must be a system of PositionStruct2D"):
        Fireworks(EmitterSystem(system_names=["emitters", "rotate", "position"])).carrier([])
    with pytest.raises(NotAllocatedError, match="processor"):
        Fireworks(EmitterSystem(processor=False)).carrier([])
    with pytest.raises(NotAllocatedError, match="processor"):
        Fireworks(particles=ParticleSystem(processor=False)).particles.update(1)
    with pytest.raises(NotAllocatedError):
        EmitterSystem().update(1)

    unwired = EmitterSystem()
    world = make_world(PositionSystem2D(), RotateSystem2D(), unwired)
    unwired.load_effect_from_data({"number_of_particles": 1}, "e")
    components = {"position": (0, 0), "rotate": 0, "emitters": ["e"]}
    world.init_entity(components, ["position", "rotate", "emitters"])
    unwired.update(0.5)
    with pytest.raises(TypeError, match="particle_system is not set"):
        unwired.update(0.5)


def test_hooks_called_by_hand_touch_no_other_record():
    class Astray(ParticleSystem):
        slots_off = 0

        def init_component(self, component_index, *others):
            indices.append(component_index)
            ParticleSystem.init_component(self, component_index - self.slots_off, *others)

    indices, fireworks = [], Fireworks(particles=Astray())
    particles, emitter = fireworks.particles, fireworks.emitter()
    cleared, spark = fireworks.emit(0.5)
    particles.slots_off = 1
    with pytest.raises(ValueError, match="is not Entity"):
        fireworks.emit(0.25)
    particles.slots_off = 0
    with pytest.raises(ValueError, match="already"):
        particles.init_component(indices[0], spark.entity_id, "particles", emitter)
    for system in (particles, fireworks.emitters):
        with pytest.raises(KeyError):
            system.remove_component(indices[0] + 9)

    particles.clear_component(indices[0])
    particles.update(0.5)
    assert (cleared.position.x, spark.position.x, spark.particles.entity_id) == (0, 5, spark.entity_id)
    fireworks.world.remove_entity(cleared.entity_id)
    assert counts(fireworks, 9) == [3]


def test_a_hook_that_skips_its_base_still_frees_the_emitters():
    class Untidy(TraceableEffects):
        def clear_component(self, component_index):
            pass

    fireworks = Fireworks(Untidy())
    emitter = weakref.ref(fireworks.emitter())
    fireworks.world.clear_entities()
    assert (emitter(), names(fireworks.carrier([]))) == (None, [None] * 8)


@pytest.mark.parametrize("upheaval", ["remove the ship", "allocate again", "delete the systems"])
def test_a_hook_may_pull_everything_away_during_a_burst(upheaval):
    class Meddling(ParticleSystem):
        def init_component(self, *arguments):
            ParticleSystem.init_component(self, *arguments)
            if upheaval == "remove the ship":
                self.arenacore.remove_entity(ship.entity_id)
            for system in (self, fireworks.emitters):
                if upheaval == "allocate again":
                    system.allocate(master_buffer(64), {"general": 5, "particles": 5})
                elif upheaval == "delete the systems":
                    self.arenacore.delete_system(system.system_id)
            gc.collect()

    fireworks = Fireworks(particles=Meddling())
    ship = fireworks.carrier([fireworks.load()] * 2)
    try:
        fireworks.emitters.update(1)
    except KeyError:
        assert upheaval == "delete the systems"
    assert len(fireworks.census()[-1]) == 1
    fireworks.particles.update(0.5)


def test_views_outlive_their_systems_and_cycles_are_collected():
    fireworks = Fireworks(TraceableEffects())
    ship = fireworks.carrier([fireworks.load()])
    particle, component = fireworks.emit(0.25)[0].particles, ship.emitters
    particle.emitter.owner = fireworks
    emitter = weakref.ref(particle.emitter)
    del fireworks, ship
    gc.collect()
    assert (emitter(), particle.emitter, component.emitters) == (None, None, [None] * 8)


def test_the_views_find_no_emitter_in_a_plain_system():
    particles = PooledCompHost(system_id="a", type_size=104, component_type=ParticleComponent)
    emitters = PooledCompHost(system_id="b", type_size=72, component_type=EmitterComponent)
    world = make_world(particles, emitters)
    entity = world.entities[world.init_entity({"a": None, "b": None}, ["a", "b"])]
    assert (entity.a.emitter, entity.b.emitters) == (None, [None] * 8)


def test_no_property_of_a_particle_or_its_emitters_can_be_deleted(fireworks):
    ship = fireworks.carrier([fireworks.load()])
    particle, component = fireworks.emit(0.25)[0].particles, ship.emitters
    for view in particle, component:
        properties = [name for name, member in vars(type(view)).items() if hasattr(member, "__set__")]
        before = [getattr(view, name) for name in properties]
        for name in properties:
            with raises(NotImplementedError, "__del__"):
                delattr(view, name)
        assert [getattr(view, name) for name in properties] == before
    for view, name in (particle, "entity_id"), (particle, "emitter"), (component, "entity_id"), (component, "emitters"):
        with pytest.raises(AttributeError, match="not writable"):
            setattr(view, name, None)
