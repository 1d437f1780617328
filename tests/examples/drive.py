"""Runs a game's script as its player would, while a scenario of this file plays it: drive.py SCENARIO SCRIPT."""

import logging
import os
import runpy
import sys
import time

scenario_name, script = sys.argv[1:]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))

from kivy.app import App  # noqa: E402
from kivy.clock import Clock  # noqa: E402
from kivy.core.window import Window  # noqa: E402
from kivy.logger import Logger  # noqa: E402

from plovix_core.memory_handlers.utils import memrange  # noqa: E402
from plovix_core.rendering import errprobe  # noqa: E402
from support.pixels import BLACK, Picture  # noqa: E402
from support.touches import Finger  # noqa: E402
from support.world import LogLines, live  # noqa: E402

sys.stderr = sys.__stderr__
errprobe.Logger = LogLines()


class Errors(logging.Handler):
    """Keeps what is logged at error level, which the console log, if it is off, would not show."""

    def __init__(self):
        logging.Handler.__init__(self, logging.ERROR)
        self.lines = []

    def emit(self, record):
        self.lines.append(record.getMessage())


errors = Errors()
Logger.addHandler(errors)


def colour_at(x, y):
    Window.dispatch("on_draw")
    return Picture(Window.size).at(int(x), int(y))


def press(app, text):
    screen = app.world.gamescreenmanager.current_screen
    (button,) = [child for child in screen.children if child.text == text]
    Finger(*button.center).lift()


# Each scenario yields the conditions that it waits for, frame by frame.


def rocks(app):
    yield lambda: app.root.entities is not None
    # The rocks are drawn where they are, whatever the frame time, only if they fall before they are drawn.
    registry = app.root.host_registry
    order = [registry[name].system_index for name in ("falling", "rotate_renderer")]
    assert sorted(order, key=registry.update_order.index) == order
    rock = app.root.entities[0]
    start = rock.rotate.r
    yield lambda: rock.rotate.r > start + 5
    assert colour_at(*rock.position.pos) != BLACK
    Finger(*rock.position.pos).lift()
    assert app.score >= 1 and len(live(app.root.entities)) == 30 - app.score


def drift(app):
    def settled_on(name):
        screens = app.root.world.gamescreenmanager
        return lambda: app.root.world.state == screens.current == name and not screens.transition.is_active

    yield settled_on("menu")
    ship, camera = app.world.entities[app.ship].position, app.camera
    parked, view = ship.pos, tuple(camera.camera_pos)
    yield lambda: len(list(memrange(app.world.entities, zone="particles"))) > 100
    assert ship.pos == parked
    # Both effects were loaded from their files, one of each mode.
    emitters = [spark.particles.emitter for spark in memrange(app.world.entities, zone="particles")]
    assert {(emitter.effect_name, emitter.emitter_type) for emitter in emitters} == {("exhaust", 0), ("vortex", 1)}

    press(app, "Play")
    yield settled_on("play")
    yield lambda: ship.pos != parked and tuple(camera.camera_pos) != view
    assert min(colour_at(ship.x + camera.camera_pos[0], ship.y + camera.camera_pos[1])) > 50

    press(app, "Look around")
    yield lambda: not camera.focus_entity
    x = camera.camera_pos[0]
    Finger(400, 300).drag_to(430, 300).lift()
    assert abs(camera.camera_pos[0] - (x + 30)) < 0.01
    fingers = [Finger(300, 300), Finger(400, 300).drag_to(500, 300)]
    assert camera.camera_scale == 0.5
    for finger in fingers:
        finger.lift()

    press(app, "Menu")
    yield settled_on("menu")


def play(scenario, deadline):
    for condition in scenario(App.get_running_app()):
        while not condition():
            assert time.time() < deadline
            yield True
    assert errprobe.Logger == []
    for line in errors.lines:
        print("logged an error: " + line)
    print("played to the end")
    App.get_running_app().stop()


frames = play(globals()[scenario_name], time.time() + 120)
Clock.schedule_interval(lambda dt: next(frames, False), 0)
runpy.run_path(script, run_name="__main__")
