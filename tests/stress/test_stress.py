"""Drives the public interface at random. Its worth is greatest under the sanitizers: scripts/test asan.

PLOVIX_STRESS_SEEDS=500 runs more seeds than the usual few.
"""

import gc
import os
import random
from collections import Counter

import pytest
from scene import RENDERERS, TEXTURES, TICK, ZONES, Scene, load_texture, unload_textures

from plovix_core.managers.asset_depots import texture_manager
from plovix_core.memory_handlers.utils import memrange
from plovix_core.systems.comphost import CompHost
from plovix_core.systems.placement_units import PositionSystem2D
from plovix_core.systems.pooledcomphost import PooledCompHost
from support import other_string, reachable, run_python
from support.world import live

NAN, INF = float("nan"), float("inf")
JUNK = [None, True, -1, 0, 1, 3, 9, 300, 70000, 2**31 - 1, 2**32 - 1, 2**70, 0.5, -1e30, NAN, INF, "", "typo"]
JUNK += [other_string("general"), (), (1, 2), (NAN, INF), (1, 2, 3, 4), [0, 1, 2], [None], {}, {0: {}}, object()]
# Calls whose arguments count steps or name files, and what is Kivy's to keep sound: a canvas can hold itself.
LEFT_ALONE = {"_update", "export_to_png", "pickle_model", "pickle_effect", "canvas", "init_arenacore"}


class HookFailed(Exception):
    pass


class Hooks(CompHost):
    """Each component carries what its removal does: nothing, fail once, or remove another entity first."""

    def init_component(self, index, entity_id, zone, args):
        super(Hooks, self).init_component(index, entity_id, zone, args)
        if args["refuse"]:
            raise HookFailed

    def remove_component(self, index):
        hook = self.components[index]
        if hook.fails:
            hook.fails = False
            raise HookFailed
        if hook.victim in live(self.arenacore.entities):
            self.arenacore.remove_entity(hook.victim)
        super(Hooks, self).remove_component(index)


class Expected(object):
    """What should be alive, kept without asking the engine."""

    def __init__(self):
        self.entities, self.queue, self.leaving = {}, [], set()

    def remove(self, entity_id):
        hook = self.entities[entity_id]["hooks"]
        if hook["fails"]:
            hook["fails"] = False
            raise HookFailed
        self.leaving.add(entity_id)
        try:
            if hook["victim"] in self.entities and hook["victim"] not in self.leaving:
                self.remove(hook["victim"])
        finally:
            self.leaving.remove(entity_id)
        del self.entities[entity_id]
        self.queue = [queued for queued in self.queue if queued != entity_id]

    def empty_queue(self):
        while self.queue:
            self.remove(self.queue[0])


class Meddler(object):
    """A number, a truth value and a sequence that runs a step of its own while the engine converts it."""

    def __init__(self, step):
        self.step = step

    def __int__(self, *index):
        step, self.step = self.step, lambda: None
        step()
        return 1

    __getitem__ = __int__
    __iter__ = None

    def __float__(self):
        return float(int(self))

    def __bool__(self):
        return bool(int(self))

    __nonzero__ = __bool__


def attempt(action, *arguments):
    """Whether it worked. Any ordinary error is a fair answer."""
    try:
        action(*arguments)
    except (AssertionError, SystemError):
        raise
    except Exception:
        return False
    return True


def members(thing):
    """The names of the methods and properties that the engine gives an object."""
    own = [cls for cls in type(thing).__mro__ if cls.__module__.startswith("plovix")]
    names = {name for cls in own for name in vars(cls)} - LEFT_ALONE
    return sorted(name for name in names if name[:2] != "__" or name in ("__init__", "__getitem__", "__getattr__"))


class Player(object):
    """Each method whose name begins with `step_` is one random move of a game that `expected` can follow."""

    def __init__(self, seed):
        self.random = random.Random(seed)
        self.pick = self.random.choice
        self.scene = Scene(Hooks(system_id="hooks"), PositionSystem2D(system_id="spare"))
        self.world, self.emitters = self.scene.world, self.scene.emitters
        self.models = self.world.model_manager
        self.expected = Expected()
        self.kept = [self.world, self.world.host_registry, self.models, self.world.entities] + self.scene.systems
        self.steps = [getattr(self, name) for name in sorted(dir(self)) if name.startswith("step_")]
        self.steps += [self.step_create] * 4 + [self.step_tick] * 2
        self.outcomes = Counter()
        self.hidden, self.classes = [], []

    def chance(self, probability):
        return self.random.random() < probability

    def mostly(self, value):
        return self.pick(JUNK) if self.chance(0.04) else value

    def some_id(self):
        return self.pick(sorted(self.expected.entities))

    def some_view(self, system_ids):
        view = getattr(self.world.entities[self.some_id()], self.pick(system_ids))
        self.kept.append(view)
        return view

    def some_model_name(self):
        return self.mostly(self.pick(sorted(self.models.models, key=str) + ["own"]))

    def sprite(self):
        options = {"size": (3, 5), "copy": True, "render": False, "model_key": self.some_model_name()}
        chosen = {key: self.mostly(options[key]) for key in sorted(options) if self.chance(0.15)}
        return dict(chosen, texture=self.mostly(self.pick(TEXTURES)))

    def agree(self, on_model, on_engine, *arguments):
        assert attempt(on_model, *arguments) == attempt(on_engine, *arguments)

    def step_create(self):
        optional = [("rotate", 30), ("color", (1, 2, 3, 4)), ("spare", (0, 0)), ("emitters", [self.pick(TEXTURES)])]
        optional += [(name, self.sprite()) for name in RENDERERS]
        chosen = [
            (name, self.mostly(args))
            for name, args in optional
            if self.chance(0.7 if name in ("rotate", "color") else 0.3)
        ]
        victim = self.some_id() if self.expected.entities and self.chance(0.3) else None
        hooks = {"refuse": self.chance(0.05), "fails": self.chance(0.1), "victim": victim}
        components = [("position", (self.random.randrange(32), 1))] + chosen + [("hooks", hooks)]
        zone = self.mostly(self.pick(["general", "general", "few"]))
        entity_id = self.world.init_entity(dict(components), [name for name, _ in components], zone)
        assert entity_id not in self.expected.entities
        self.expected.entities[entity_id] = dict(components)

    def step_give_twice(self):
        # Refused before anything is taken, or the slot would be one that nothing frees. A replaced "spare" system
        # holds no component of the entity.
        entity_id = self.some_id()
        name = self.pick(sorted(set(self.expected.entities[entity_id]) - {"spare"}))
        arguments = self.expected.entities[entity_id][name]
        assert not attempt(self.world.host_registry[name].create_component, entity_id, "general", arguments)

    def step_remove(self):
        self.agree(self.expected.remove, self.world.remove_entity, self.some_id() if self.chance(0.9) else 10**6)

    def step_queue(self):
        entity_id = self.some_id()
        self.world.timed_remove_entity(entity_id, None)
        self.expected.queue.append(entity_id)

    def step_empty_queue(self):
        self.agree(self.expected.empty_queue, self.world.remove_entities)

    def step_move(self):
        entity_id, place = self.some_id(), (self.random.randrange(32), 2)
        self.world.entities[entity_id].position.pos = self.expected.entities[entity_id]["position"] = place

    def step_tick(self):
        for system in self.scene.systems:
            attempt(system._update, 2 * TICK)
        self.scene.draw()

    def step_change_sprite(self):
        values = {"width": 4, "height": 2, "render": self.chance(0.5), "model": self.some_model_name()}
        values.update(
            texture_key=self.pick(TEXTURES), vertex_count=self.pick([0, 3, 4, 9, 500]), index_count=self.pick([0, 6, 9])
        )
        name = self.pick(sorted(values))
        setattr(self.some_view(RENDERERS), name, self.mostly(values[name]))

    def step_hide_or_show(self):
        renderer = self.world.host_registry[self.pick(RENDERERS)]
        self.pick([renderer.batch_entity, renderer.unbatch_entity])(self.some_id())

    def step_change_model(self):
        model = self.models.models[self.some_model_name()]
        self.kept += [model] + model.vertices[:1]
        self.pick(
            [
                lambda: setattr(model, "vertex_count", self.mostly(self.random.randrange(12))),
                lambda: setattr(model, "indices", [self.random.randrange(6) for _ in model.indices]),
                lambda: model.copy_vertex_model(self.models.models[self.some_model_name()]),
                lambda: self.models.copy_model(model.name),
                lambda: self.models.unload_model(model.name),
                lambda: self.models.unload_model(model.name),
                lambda: self.models.load_model("attrib_layout_7f", 5, 3, "own", do_copy=True),
            ]
        )()

    def step_change_texture(self):
        (texture_manager.unload_texture if self.chance(0.15) else load_texture)(self.pick(TEXTURES))

    def step_change_effect(self):
        attached = [emitter for emitter in self.some_view(["emitters"]).emitters if emitter]
        self.kept += attached
        self.pick(
            [
                lambda: self.emitters.add_effect(self.some_id(), self.mostly(self.pick(TEXTURES))),
                lambda: self.emitters.remove_effect(self.some_id(), self.mostly(0)),
                lambda: setattr(attached[0], self.pick(members(attached[0])), self.pick(JUNK)),
                lambda: self.some_view(["emitters"]).emitters.reverse(),
            ]
        )()

    def step_remove_particle(self):
        particle = self.pick(list(memrange(self.world.entities, zone="particles")))
        self.kept += [particle, particle.particles, particle.particle_renderer]
        self.world.remove_entity(particle.entity_id)

    def step_replace_system(self):
        if self.chance(0.1):
            self.world.delete_system("spare")
            self.world.add_system(CompHost(system_id="spare", arenacore=self.world))

    def step_load_damaged_file(self):
        if self.chance(0.5):
            self.models.pickle_model(self.models.load_model("attrib_layout_4f", 2, 3, "saved"), ".")
            load = lambda path: self.models.load_model_from_pickle(path, "loaded")  # noqa: E731
        else:
            self.emitters.pickle_effect(self.emitters.create_effect(TEXTURES[0]), "saved.pxm")
            load = self.emitters.load_effect
        with open("saved.pxm", "rb") as file:
            data = file.read()
        at = self.random.randrange(len(data))
        damage = self.pick([b"", b"\xff", b"(" * 5000, b"I4294967295\n", b"cos\nmkdir\n(S'hacked'\ntR"])
        with open("saved.pxm", "wb") as file:
            file.write(data[:at] + damage + self.pick([b"", data[at:], data[at + 1 :]]))
        attempt(self.models.unload_model, "loaded")
        attempt(load, "saved.pxm")
        assert not os.path.exists("hacked")

    def play(self, count):
        for _ in range(count):
            step = self.pick(self.steps)
            self.outcomes[step.__name__] += attempt(step)
            self.check()

    def check(self):
        alive = [e for zone in ("general", "few") for e in memrange(self.world.entities, zone=zone)]
        expected = self.expected.entities
        assert {e.entity_id: e.position.pos for e in alive} == {n: parts["position"] for n, parts in expected.items()}
        assert self.world.entities_to_remove == self.expected.queue
        for name in RENDERERS + ["emitters"]:
            owners = live(self.world.host_registry[name].components)
            assert sorted(owners) == sorted(n for n, parts in expected.items() if name in parts)

    def check_that_all_can_be_freed(self):
        assert any(attempt(self.world.clear_entities) for _ in range(len(self.expected.entities) + 1))
        assert not live(self.world.entities) and not any(self.models.model_register.values())
        assert not any(self.world.host_registry["hooks"].components)
        for system in self.scene.systems:
            if isinstance(system, PooledCompHost) and system.parent:
                # Only a pool with every slot back starts afresh, and hands out its slots in order.
                for zone, count in ZONES.items():
                    taken = [system.get_component(zone) for _ in range(count)]
                    assert taken == list(range(taken[0], taken[0] + count))
                    for index in taken:
                        PooledCompHost.remove_component(system, index)

    def find_hidden(self):
        """Some of what a game can reach through the collector alone: blocks, frames, rows, pools, indices."""
        found = reachable(self.world)
        self.hidden = self.random.sample(found, min(len(found), 400))
        self.classes = sorted({type(thing) for thing in found}, key=lambda cls: cls.__name__)

    def anything(self):
        meddler = Meddler(lambda: attempt(self.pick([self.abuse, self.world.clear_entities])))
        plausible = [self.random.randrange(4), "general", "position", "renderer", TEXTURES[0], dict(ZONES), meddler]
        seen = self.kept + self.hidden + [self.world.master_buffer]
        return self.pick(self.pick([JUNK, seen, plausible, plausible]))

    def abuse(self):
        """Any method or property of anything that the game has seen or found, with any arguments."""
        thing = self.pick(self.pick([self.kept, self.hidden]))
        name = self.pick(members(thing) or ["__init__"])
        if not callable(getattr(type(thing), name)):
            attempt(getattr, thing, name)
            attempt(setattr, thing, name, self.anything())
        else:
            any(attempt(getattr(thing, name), *[self.anything() for _ in range(count)]) for count in range(5))

    def build(self):
        """Any of the engine's classes over what was found: a view over a batch's frames, a pool in a model."""
        cls = self.pick(self.classes)
        made = [self.anything() for _ in range(self.pick([2, 3, 4, 5]))]
        if self.chance(0.5):
            blocks = [thing for thing in self.hidden if type(thing).__name__ == "MemoryBlock"]
            made[:3] = [self.pick(blocks or [0]), self.random.randrange(4), 0]
        try:
            built = cls(*made)
        except (AssertionError, SystemError):
            raise
        except Exception:
            return
        for name in members(built):
            if not callable(getattr(cls, name)):
                attempt(getattr, built, name)
        if self.chance(0.1):
            self.hidden.append(built)


def open_descriptors():
    """Of the numbers in the junk: Python opens a number that is given as a file name as a descriptor, and closes it."""

    def is_open(descriptor):
        try:
            os.fstat(descriptor)
        except OSError:
            return False
        return True

    return [descriptor for descriptor in range(10) if is_open(descriptor)]


@pytest.mark.parametrize("seed", range(int(os.environ.get("PLOVIX_STRESS_SEEDS", 4))))
def test_a_random_game(seed, window, tmpdir, ignored, own_clock):
    descriptors = open_descriptors()
    with tmpdir.as_cwd():
        player = Player(seed)
        player.play(2500)
        assert all(player.outcomes.values()), "a step never worked, so it tests nothing"
        player.check_that_all_can_be_freed()
        assert ignored() == ""

        # From here on nothing is promised but that the process survives.
        player.find_hidden()
        for _ in range(1500):
            steps = [player.abuse, player.abuse, player.build, player.step_tick, player.step_change_sprite]
            attempt(player.pick(steps))
            if player.chance(0.2):
                player.expected.entities.clear()
                attempt(player.step_create)

    survivors = [thing for thing in player.kept if not hasattr(type(thing), "canvas") and player.chance(0.05)]
    pick = player.pick
    unload_textures()
    del player
    gc.collect()
    for thing in survivors:
        for name in members(thing):
            attempt(getattr, thing, name)
            attempt(setattr, thing, name, pick([1, "stress_a"]))
    assert open_descriptors() == descriptors


def test_a_long_run_stays_flat_and_exits_cleanly(window):
    output = run_python(os.path.join(os.path.dirname(__file__), "long_run.py"))
    assert output.splitlines()[-1] == "flat"
