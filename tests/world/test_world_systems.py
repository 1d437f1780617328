import gc
import time
import weakref

import pytest
from kivy.clock import Clock
from kivy.factory import Factory
from kivy.properties import BooleanProperty
from kivy.uix.widget import Widget, WidgetException

from plovix_core import arenacore
from plovix_core.arenacore import ArenaCore, ArenaCoreOutOfSpaceError
from plovix_core.managers.host_registry import ZoneAlreadyAddedError
from plovix_core.systems.comphost import CompHost
from plovix_core.systems.placement_units import PositionSystem2D
from plovix_core.uix.stagepanes import GameScreenManager
from support import raises
from support.world import LogLines, frames, live, make_world


class Diarist(CompHost):
    """Writes what happens to it into the diary that all share."""

    diary = []
    updateable = BooleanProperty(True)

    def _update(self, dt):
        self.diary.append(self.system_id)

    def on_add_system(self):
        self.diary.append("add " + self.system_id)

    def on_remove_system(self):
        self.diary.append("remove " + self.system_id)

    def on_delete_system(self):
        self.diary.append("delete " + self.system_id)


class Drift(CompHost):
    def update(self, dt):
        for component in filter(None, self.components):
            self.arenacore.entities[component.entity_id].position.x += component.speed * dt


class RuledWorld(ArenaCore):
    """Notes each of its own operations that the world reaches: it must reach them through the subclass."""

    reached = []


def noting(name):
    def operation(self, *args, **kwargs):
        self.reached.append(name)
        return getattr(ArenaCore, name)(self, *args, **kwargs)

    operation.__name__ = name
    return operation


OWN_OPERATIONS = ["ensure_startup", "allocate", "update", "remove_entities", "remove_entity", "get_entity"]
OWN_OPERATIONS += ["add_widget", "add_system", "remove_widget"]
for name in OWN_OPERATIONS:
    setattr(RuledWorld, name, noting(name))


Factory.register("Drift", cls=Drift)


@pytest.fixture
def diary():
    del Diarist.diary[:]
    return Diarist.diary


@pytest.fixture
def log(monkeypatch):
    lines = LogLines()
    monkeypatch.setattr(arenacore, "Logger", lines)
    return lines


def run_until(condition):
    deadline = time.time() + 30
    while not condition():
        assert time.time() < deadline
        frames()


def test_a_game_from_a_layout_file_on_the_real_clock(layout, log):
    game = """
        #:import NoTransition kivy.uix.screenmanager.NoTransition
        #:import stagepanes plovix_core.uix.stagepanes
        <RuledWorld>:
            zones: {"general": 10}
            PositionSystem2D:
                arenacore: root
                zones: ["general"]
        RuledWorld:
            gamescreenmanager: screens
            Drift:
                system_id: "drift"
                arenacore: root
                updateable: True
                update_time: 0.015625
            GameScreenManager:
                id: screens
                transition: NoTransition()
                GameScreen:
                    name: "play"
                GameScreen:
                    name: "pause"
    """
    del RuledWorld.reached[:]
    world = layout(game)
    ids = []

    def populate():
        world.add_state("play", "play", systems_added=["drift"], systems_unpaused=["drift"])
        world.add_state("pause", "pause", systems_removed=["drift"], systems_paused=["drift"])
        ids.append(world.init_entity({"position": (0, 0), "drift": {"speed": 64}}, ["position", "drift"]))
        world.state = "pause"

    world.init_arenacore(["drift", "position"], callback=populate)
    assert [level for level, _ in log] == ["error"] and "System_id: drift not attached" in log[0][1]
    run_until(lambda: ids)
    drift, position = world.host_registry["drift"], world.entities[ids[0]].position
    frames(3)
    assert (position.x, drift.parent, world.gamescreenmanager.current) == (0, None, "pause")

    world.state = "play"
    run_until(lambda: position.x >= 3)
    assert (position.x % 1, drift.parent, world.gamescreenmanager.current) == (0, world, "play")
    world.timed_remove_entity(ids[0], None)
    run_until(lambda: not live(world.entities))
    Clock.unschedule(world.update)
    assert sorted(set(RuledWorld.reached)) == sorted(OWN_OPERATIONS)


class Eager(ArenaCore):
    """Says that its systems are ready, and keeps what it was asked."""

    def ensure_startup(self, list_of_systems):
        self.asked = list_of_systems
        return True


class TimedLines(LogLines):
    """Keeps (level, line, time)."""

    def __getattr__(self, level):
        return lambda line: self.append((level, line, time.time()))


@pytest.mark.parametrize(
    "world_class, system_id, started_in_the_call, start_after",
    [(ArenaCore, "drift", False, 1.0), (Eager, "drift", True, 0.0), (ArenaCore, "nested", False, None)],
    ids=["before the join", "a subclass that is ready", "a join that never runs"],
)
def test_the_start_is_tried_at_once_and_then_each_second(
    layout, own_clock, monkeypatch, world_class, system_id, started_in_the_call, start_after
):
    log = TimedLines()
    monkeypatch.setattr(arenacore, "Logger", log)
    # A system under another system never joins the world.
    world = layout(
        """
        %s:
            Drift:
                system_id: "drift"
                arenacore: root
                Drift:
                    system_id: "nested"
        """
        % world_class.__name__
    )
    system_ids, started = [system_id], []
    begun = time.time()
    world.init_arenacore(system_ids, callback=lambda: started.append(time.time() - begun))
    assert bool(started) == started_in_the_call and getattr(world, "asked", system_ids) is system_ids

    def errors():
        return [(moment - begun, line) for level, line, moment in log if level == "error"]

    while not started and len(errors()) < 3:
        frames()
    named = "CompHost: System_id: %s not attached retrying in 1 sec." % system_id
    assert all(line.startswith(named) for _, line in errors())
    moments = [moment for moment, _ in errors()]
    if start_after is None:
        gaps = [later - earlier for earlier, later in zip(moments, moments[1:])]
        assert started == [] and moments[0] < 0.1 and all(0.9 < gap < 2 for gap in gaps)
    else:
        # One line for each attempt that came too early, the first within the call.
        assert len(moments) == int(start_after) and start_after - 0.1 < started[0] < start_after + 1


def test_the_tick_is_read_before_its_interval(window):
    """A game's subclass may compute either, and see the order."""
    reads = []

    class Watched(ArenaCore):
        def __getattribute__(self, name):
            if name in ("update", "update_time"):
                reads.append(name)
            return ArenaCore.__getattribute__(self, name)

    world = Watched(zones={"general": 10})
    world.init_arenacore([])
    order = reads[-2:]
    Clock.unschedule(world.update)
    assert order == ["update", "update_time"]


def test_allocation_reports_and_declares_the_general_zone(log):
    world = make_world(PositionSystem2D(zones=["general"]), CompHost(system_id="plain"), zones={})
    assert world.zones == {"general": 10000}
    lines = [line for _, line in log]
    assert any(
        line.startswith("Plovix: Attrib Layout: attrib_layout_7f registered. Size per vertex is: 28.") for line in lines
    )
    layouts = sum("Attrib Layout" in line for line in lines)
    assert [line for line in lines if " allocated " in line] == ["Plovix: position allocated 120 KiB"]
    assert lines[-1] == "Plovix: We will need %d KiB for game, we have 1024 KiB" % (352 + 120 + 100 * layouts)

    master_buffer = world.master_buffer
    with pytest.raises(ZoneAlreadyAddedError):
        world.allocate()
    assert world.master_buffer is master_buffer


def test_a_system_that_does_not_fit():
    sizes = {"zones": {"general": 10000}, "model_format_allocations": {"attrib_layout_4f": (0, 0)}}
    make_world(PositionSystem2D(), size_of_arenacore=352 + 120, **sizes)
    with raises(ArenaCoreOutOfSpaceError, "System Name: position will need 120 KiB, we have only: 119 KiB"):
        make_world(PositionSystem2D(), size_of_arenacore=352 + 119, **sizes)


def test_a_child_system_is_queued_once_and_a_frame_late(diary):
    world, system = ArenaCore(), Diarist(system_id="a")
    world.add_widget(system)
    with pytest.raises(WidgetException):
        world.add_widget(system)
    assert (world.children, world.systems_to_add) == ([system], [])
    frames()
    assert world.systems_to_add == [system]

    world.allocate()
    world.add_widget(Diarist(system_id="late"))
    frames()
    world.update(0)
    assert diary == ["add a", "add late", "a", "late"]


def test_systems_are_queued_and_reach_their_camera_in_the_order_of_their_adding():
    world, camera = ArenaCore(), CompHost(system_id="camera")
    systems = [CompHost(system_id=str(number), do_components=False, arenacore=world) for number in range(40)]
    for system in [camera] + systems:
        world.add_widget(system)
    for system in systems:
        system.camerarig = "camera"
    frames(2)
    assert world.systems_to_add == [camera] + systems
    world.allocate()
    frames()
    assert camera.children == systems[::-1]


def test_update_order_pausing_and_deletion(diary):
    world = make_world(*[Diarist(system_id=name) for name in "abcd"])
    a, b, c, d = [world.host_registry[name] for name in "abcd"]
    world.host_registry.update_order = list("dcba")
    b.paused, c.updateable = True, False
    del diary[:]
    world.update(0)
    world.delete_system("d")
    world.update(0)
    assert diary == ["d", "a", "delete d", "remove d", "a"] and d.parent is None

    a.camerarig = "b"
    world.delete_system("a")
    assert a.parent is None and b.children == []
    with pytest.raises(KeyError):
        world.delete_system("a")


def test_a_deleted_system_is_not_brought_back_by_what_was_pending(diary):
    world = make_world()
    child, waiting, readded = [Diarist(system_id=name, arenacore=world) for name in ("child", "waiting", "readded")]
    world.add_widget(child)
    waiting.camerarig = "camera"
    world.add_widget(readded)
    for system in (child, waiting, readded):
        world.add_system(system)
        world.delete_system(system.system_id)
    world.add_widget(readded)
    world.add_system(CompHost(system_id="camera"))
    del diary[:]
    frames(3)
    assert diary == ["add readded"] and (child.parent, waiting.parent) == (None, None)


def test_states_switch_screens_and_systems(start, capsys):
    game = """
        #:import NoTransition kivy.uix.screenmanager.NoTransition
        #:import stagepanes plovix_core.uix.stagepanes
        ArenaCore:
            gamescreenmanager: screens
            CompHost:
                system_id: "stage"
                arenacore: root
            CompHost:
                system_id: "actor"
                arenacore: root
                camerarig: "stage"
            CompHost:
                system_id: "hud"
                arenacore: root
            GameScreenManager:
                id: screens
                transition: NoTransition()
                GameScreen:
                    name: "blank"
                GameScreen:
                    name: "menu"
    """
    world = start(game, "stage", "actor", "hud")
    stage, actor, hud = [world.host_registry[name] for name in ("stage", "actor", "hud")]
    changes = []
    world.add_state("menu", "menu", systems_removed=["actor", "hud"], systems_paused=["actor"])
    world.add_state(
        "play",
        systems_added=["stage", "actor", "hud"],
        systems_unpaused=["actor"],
        on_change_callback=lambda *names: changes.append(names),
    )
    world.state = "menu"
    assert (actor.parent, hud.parent, actor.paused, world.gamescreenmanager.current) == (None, None, True, "menu")
    world.state = "play"
    assert (actor.parent, world.children[0], actor.paused, changes) == (stage, hud, False, [("play", "menu")])

    world.state = "typo"
    assert world.state == world._last_state == "initial"
    assert capsys.readouterr().out == "State does not exist, resetting to initial\n" * 2

    world.add_state("broken", "blank", systems_removed=["hud"], systems_paused=["stage", "nowhere"])
    with pytest.raises(KeyError):
        world.state = "broken"
    assert (hud.parent, stage.paused, world.gamescreenmanager.current, world._last_state) == (
        world,
        False,
        "menu",
        "initial",
    )


def test_a_state_finds_its_systems_where_the_screen_change_left_them():
    stage, hud, radar = [CompHost(system_id=name) for name in ("stage", "hud", "radar")]
    world = make_world(stage, hud, radar, gamescreenmanager=GameScreenManager())
    world.remove_widget(hud)
    radar.camerarig = "stage"
    changes = []
    world.add_state(
        "play",
        systems_added=["hud"],
        systems_removed=["radar"],
        on_change_callback=lambda *names: changes.append(names),
    )

    def rearrange(*_):
        hud.camerarig, radar.camerarig = "stage", None

    world.gamescreenmanager.bind(state=rearrange)
    world.state = "play"
    assert (hud.parent, radar.parent, changes) == (stage, None, [("play", "initial")])


def test_a_world_is_collected_and_its_views_stay_safe():
    world = make_world(PositionSystem2D())
    world.add_widget(Widget())
    position = world.entities[world.init_entity({"position": (1, 2)}, ["position"])].position
    watcher = weakref.ref(world)
    del world
    gc.collect()
    position.x += 1
    assert watcher() is None and position.pos == (2, 2)


def test_the_world_takes_the_widget_class_and_its_exception_from_its_module(monkeypatch):
    class Refusal(WidgetException):
        pass

    class Allowed(Widget):
        pass

    monkeypatch.setattr(arenacore, "Widget", Allowed)
    monkeypatch.setattr(arenacore, "WidgetException", Refusal)
    world, allowed = ArenaCore(), Allowed()
    with raises(Refusal, "add_widget() can be used only with instances of the Widget class."):
        world.add_widget(Widget())
    world.add_widget(allowed)
    with pytest.raises(Refusal):
        world.add_widget(allowed)
    assert world.children == [allowed]
