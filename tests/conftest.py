import atexit
import os
import shutil
import sys
import tempfile
import textwrap

import pytest

# Kivy reads these when it is first imported. Without the first, Kivy 1.9 takes pytest's options for its own.
os.environ["KIVY_NO_ARGS"] = "1"
os.environ["KIVY_NO_FILELOG"] = "1"
os.environ["KIVY_NO_CONSOLELOG"] = "1"
os.environ["KIVY_HOME"] = tempfile.mkdtemp(prefix="plovix-tests-")
atexit.register(shutil.rmtree, os.environ["KIVY_HOME"], True)

# Kivy puts its logger in the place of stderr, where tracebacks would vanish.
stderr = sys.stderr
import kivy.logger  # noqa: E402, F401

sys.stderr = stderr


@pytest.fixture(scope="session")
def window():
    """The real window, with its GL context."""
    from kivy.base import EventLoop

    EventLoop.ensure_window()
    return EventLoop.window


@pytest.fixture
def ignored(capsys):
    """A function that gives what was printed as ignored exceptions since it was last called."""
    return lambda: capsys.readouterr().err


@pytest.fixture
def layout(window):
    """A function that loads the text of a layout file and gives its root. Its rules are gone after the test."""
    from kivy.lang import Builder

    yield lambda text: Builder.load_string(textwrap.dedent(text), filename="test layout")
    Builder.unload_file("test layout")


@pytest.fixture
def start(layout):
    """A function that gives a layout's root world, started with these systems. It ticks with the real clock."""
    from kivy.clock import Clock

    from support.world import frames

    worlds = []

    def start_world(text, *system_ids):
        world = layout(text)
        worlds.append(world)
        frames()
        world.init_arenacore(list(system_ids))
        assert world.entities is not None
        frames()
        return world

    yield start_world
    for world in worlds:
        Clock.unschedule(world.update)


@pytest.fixture
def show(window):
    """A function that puts a widget under the window for the length of the test, and gives it back."""
    shown = []

    def add(widget):
        window.add_widget(widget)
        shown.append(widget)
        return widget

    yield add
    for widget in shown:
        window.remove_widget(widget)


@pytest.fixture
def textures(window):
    """The shared texture manager with 8 by 8 "red", "green", "blue" and "white", and "flag": red left, blue right."""
    from plovix_core.managers.asset_depots import texture_manager
    from support.pixels import BLUE, GREEN, RED, WHITE, striped_texture

    stripes = {"red": [RED], "green": [GREEN], "blue": [BLUE], "white": [WHITE], "flag": [RED, BLUE]}
    for name, colors in stripes.items():
        texture_manager.load_texture(name, striped_texture(colors))
    yield texture_manager
    for name in set(stripes).intersection(texture_manager.loaded_textures):
        texture_manager.unload_texture(name)


@pytest.fixture
def gl_errors(window, monkeypatch):
    """The (level, line) of each GL error that the engine logs. Those that the test leaves in it fail the test."""
    from kivy.graphics.opengl import glGetError

    from plovix_core.rendering import errprobe
    from support.world import LogLines

    while glGetError():
        pass
    lines = LogLines()
    monkeypatch.setattr(errprobe, "Logger", lines)
    yield lines
    assert lines == []


@pytest.fixture
def draw(window, gl_errors):
    """A function that draws the window, with no clock tick, and gives a `Picture` of its lower left corner."""
    from support.pixels import Picture

    def draw_window(size=(128, 128)):
        window.dispatch("on_draw")
        return Picture(size)

    return draw_window


@pytest.fixture
def stage(show, draw, textures):
    """A function that makes a `Stage` for a kind of renderer, with these properties, and shows its world."""
    from support.stage import Stage

    def make(*kind, **properties):
        made = Stage(draw, *kind, **properties)
        show(made.world)
        return made

    return make


@pytest.fixture
def fireworks(textures):
    """A world with the particle systems and no effects yet: see `Fireworks`."""
    from support.particles import Fireworks

    return Fireworks()


@pytest.fixture
def own_clock():
    """A clock of the test's own, so that what a game schedules does not haunt later tests. `frames` ticks it."""
    from kivy.context import Context, get_current_context

    context = Context()
    context["Clock"] = type(get_current_context()["Clock"])()
    context.push()
    yield
    context.pop()
