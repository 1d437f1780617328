"""Every system is a light widget: what a game does with a widget, it can do with a system."""

import gc
import weakref

import pytest
from kivy.factory import Factory
from kivy.lang import Builder
from kivy.properties import NumericProperty
from kivy.uix.widget import Widget
from PIL import Image

from plovix_core.systems.camerarig import CameraRig
from plovix_core.systems.comphost import CompHost
from plovix_core.systems.fieldplan import FieldPlan
from plovix_core.systems.placement_units import PositionSystem2D
from plovix_core.systems.pooledcomphost import PooledCompHost
from plovix_core.systems.renderers import ColorRenderer, PhysicsRenderer, Renderer, RotateRenderer
from plovix_core.systems.size_units import ScaleSystem2D
from plovix_core.systems.tint_units import ColorSystem
from plovix_core.systems.turn_units import RotateSystem2D
from plovix_core.uix.panelnode import PanelNode
from plovix_particles.emitter import EmitterSystem
from plovix_particles.particle import ParticleSystem
from plovix_particles.spark_painters import ParticleRenderer
from support.touches import Finger
from support.world import frames

pytestmark = pytest.mark.usefixtures("window")

# Kivy's own widget shows what each of the others must do.
KINDS = [
    Widget,
    PanelNode,
    CompHost,
    PooledCompHost,
    PositionSystem2D,
    RotateSystem2D,
    ScaleSystem2D,
    ColorSystem,
    FieldPlan,
    Renderer,
    RotateRenderer,
    ColorRenderer,
    PhysicsRenderer,
    CameraRig,
    ParticleSystem,
    EmitterSystem,
    ParticleRenderer,
]


def hooked(base):
    """A game's subclass of `base`, known to layout files, that overrides the hooks that a widget offers."""

    def on_touch_down(self, touch):
        self.seen.append("down")
        return super(cls, self).on_touch_down(touch)

    def on_touch_up(self, touch):
        self.seen.append("up %s" % (touch.grab_current is self))
        return super(cls, self).on_touch_up(touch)

    def on_disabled(self, instance, value):
        self.seen.append("disabled %s" % value)
        getattr(super(cls, self), "on_disabled", lambda *args: None)(instance, value)

    body = {
        "level": NumericProperty(0),
        "on_touch_down": on_touch_down,
        "on_touch_up": on_touch_up,
        "on_disabled": on_disabled,
        "seen": None,
    }
    cls = type("Hooked" + base.__name__, (base,), body)
    Factory.register(cls.__name__, cls=cls)
    return cls


def parts(root):
    """The world, the system and the widget inside it, as objects rather than proxies."""
    return [root.ids[name].__self__ for name in ("world", "node", "inner")]


@pytest.fixture(params=KINDS, ids=lambda kind: kind.__name__)
def build(request, layout):
    """A function that loads a layout file in which a game's subclass of the kind sits between widgets."""
    cls = hooked(request.param)
    yield lambda: layout(
        """
        <%(name)s>:
            seen: []
            level: 3
            width: self.level * 10
            canvas:
                Color:
                    rgb: 1, 0, 0
                Rectangle:
                    pos: self.x, self.top - 10
                    size: 10, 10
        Widget:
            ArenaCore:
                id: world
                %(name)s:
                    id: node
                    arenacore: world
                    pos: 20, 30
                    height: 40
                    Widget:
                        id: inner
                        pos: node.pos
                        size: node.size
        """
        % {"name": cls.__name__}
    )
    Factory.unregister(cls.__name__)


@pytest.fixture
def game(build, show):
    """The root of that layout, in the window."""
    root = show(build())
    frames()
    Builder.sync()
    return root


def test_a_layout_file_builds_it_among_widgets(game):
    world, node, inner = parts(game)
    assert node.parent is world and inner.parent is node and node.children == [inner]
    assert (node.size, inner.pos, inner.size) == ([30, 40], [20, 30], [30, 40])
    node.level = 5
    node.pos = (1, 2)
    assert (inner.pos, inner.size) == ([1, 2], [50, 40])


def test_touches_and_grabs_reach_it(game):
    world, node, inner = parts(game)
    grabbed = []

    def grab(widget, touch):
        touch.grab(widget)
        return True

    inner.bind(on_touch_down=grab, on_touch_up=lambda widget, touch: grabbed.append(touch.grab_current is widget))
    Finger(25, 35).drag_to(26, 36).lift()
    assert node.seen == ["down", "up False"] and grabbed == [False, True]


def test_disabling_reaches_it_and_its_children(game):
    world, node, inner = parts(game)
    game.disabled = True
    assert node.disabled and inner.disabled
    game.disabled = False
    assert not node.disabled and not inner.disabled
    assert node.seen == ["disabled True", "disabled False"]


def test_walks_pass_through_it(game):
    world, node, inner = parts(game)
    assert list(game.walk()) == [game, world, node, inner]
    assert list(node.walk_reverse()) == [world, game] and list(inner.walk()) == [inner]


def test_it_is_exported(game, tmpdir):
    world, node, inner = parts(game)
    # A renderer draws in the frame of its parent, whatever its own position.
    node.pos = (0, 0)
    Builder.sync()
    answer = node.export_to_png(str(tmpdir / "node.png"))
    assert answer is True or not isinstance(node, PanelNode)
    picture = Image.open(str(tmpdir / "node.png")).convert("RGB")
    assert picture.size == (30, 40) and picture.getpixel((0, 0)) == (255, 0, 0)
    assert picture.getpixel((29, 39)) == (0, 0, 0)


def test_it_is_collected(build):
    root = build()
    frames()
    references = list(map(weakref.ref, [root] + parts(root)))
    del root
    frames()
    gc.collect()
    assert [reference() for reference in references] == [None] * 4
