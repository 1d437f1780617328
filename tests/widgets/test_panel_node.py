import gc
import weakref

import pytest
from kivy.graphics import Canvas
from kivy.lang import Builder
from kivy.properties import NumericProperty
from kivy.uix import widget as kivy_widget
from kivy.uix.relativelayout import RelativeLayout
from kivy.uix.widget import Widget

from plovix_core.uix.panelnode import PanelNode
from support import raises
from support.touches import Finger

KIVY2 = hasattr(Widget, "motion_filter")
pytestmark = pytest.mark.usefixtures("window")


def test_geometry_is_a_widgets():
    def history(widget):
        names = "pos size right top center size_hint pos_hint opacity disabled children parent cls ids".split()
        seen = []
        for name in ("right", "top", "center_x", "center_y"):
            widget.bind(**{name: lambda _, value, name=name: seen.append(repr((name, value)))})
        for name, value in [("x", 5), ("right", 300), ("height", 31), ("top", 7), ("center", (75, 2)), ("width", 9)]:
            seen.append(repr([getattr(widget, shown) for shown in names]))
            setattr(widget, name, value)
        return sorted(seen)

    assert history(PanelNode()) == history(Widget())
    assert PanelNode(width=10, x=5).right == 15


def test_the_canvas_follows_opacity_unless_a_subclass_brought_its_own():
    class OwnCanvas(PanelNode):
        def __init__(self, canvas, **kwargs):
            self.canvas = canvas
            super(OwnCanvas, self).__init__(**kwargs)

    canvas = Canvas(opacity=0.25)
    assert OwnCanvas(canvas).canvas is canvas and canvas.opacity == 0.25

    node = PanelNode(opacity=0.5)
    assert node.canvas.opacity == 0.5
    node.opacity = 0.75
    assert node.canvas.opacity == 0.75
    with raises(NotImplementedError, "__del__"):
        del node.canvas
    node.canvas = None
    node.opacity = 1


def test_identity():
    node, other = PanelNode(), PanelNode()
    assert node == node and node != other and not node != node and node != Widget()
    assert hash(node) == id(node) and not isinstance(node, Widget)
    assert node._proxy_ref is None and node.proxy_ref is node.proxy_ref
    assert node.proxy_ref.__self__ is node and node.proxy_ref == node


def test_a_layout_file_builds_a_mixed_tree_with_ids_rules_and_bindings(layout, show, window):
    root = layout(
        """
        <Badge@PanelNode>:
            level: 3
            width: self.level * 10
            canvas:
                Rectangle:
                    size: self.size
        <.tall>:
            height: 400
        PanelNode:
            badge: badge
            Badge:
                id: badge
                right: root.right
                on_parent: self.y = 12
                on_level: root.opacity = 0.5
            BoxLayout:
                id: box
                size: root.size
                Widget:
                    id: left
                Widget:
        """
    )
    show(root)
    badge = root.badge
    assert root.size == list(window.size) and badge.parent is root and badge.y == 12
    assert root.children == [root.ids.box, badge]

    badge.level = 5
    root.size_hint = (0.5, 1)
    root.ids.box.do_layout()
    Builder.sync()
    assert (badge.width, badge.right, root.opacity) == (50, window.width / 2, 0.5)
    assert badge.canvas.children[-1].size == (50, 100)
    assert root.ids.left.width == window.width / 4
    assert root.ids.left.get_root_window() is root.ids.left.get_parent_window() is window
    assert PanelNode(cls=["tall"]).height == 400


def test_a_subclass_gets_its_rules_and_its_callback_keywords(layout):
    class Ship(PanelNode):
        speed = NumericProperty(0)

    layout("<Ship>:\n    speed: 4\n    PanelNode:\n        id: hull")
    seen = []
    ship = Ship(on_touch_up=lambda *args: seen.append(args))
    assert ship.speed == 4 and ship.children == [ship.ids.hull]
    ship.dispatch("on_touch_up", "touch")
    assert seen == [(ship, "touch")]
    assert Ship(**{"__no_builder": True}).speed == 0
    with pytest.raises(TypeError):
        Ship(1)


@pytest.mark.skipif(not KIVY2, reason="Kivy 1.9 has no such event")
def test_kv_post_comes_as_to_a_widget(layout):
    def events(base):
        seen = []
        cls = type("Posted" + base.__name__, (base,), {"on_kv_post": lambda self, top: seen.append((self, top))})
        layout("<%s>:\n    %s:\n        on_kv_post: root.x += 1" % (cls.__name__, base.__name__))
        made = cls()
        return made.x, seen == [(made, made)]

    assert events(PanelNode) == events(Widget) == (1, True)


def test_a_tree_is_collected_with_its_layout_bindings(layout):
    class Doomed(PanelNode):
        pass

    layout("<Doomed>:\n    PanelNode:\n        size: root.size\n        Widget:\n            pos: root.pos")
    root = Doomed()
    root.children[0]._context = root.children[0].walk()
    uids = [node.uid for node in root.walk()]
    references = [weakref.ref(node) for node in root.walk()]
    assert all(uid in kivy_widget._widget_destructors for uid in uids)
    del root
    node = None  # noqa: F841 (Python 2 leaks it from the comprehensions)
    gc.collect()
    assert [reference() for reference in references] == [None] * 3
    assert not any(uid in kivy_widget._widget_destructors for uid in uids)


def test_disabling_spreads_down_a_mixed_tree():
    root, middle, leaf = PanelNode(), PanelNode(disabled=True), Widget()
    root.add_widget(middle)
    middle.add_widget(leaf)
    assert leaf.disabled
    root.disabled = True
    root.disabled = False
    assert not middle.disabled and not leaf.disabled

    root.disabled = True
    assert leaf.disabled
    root.remove_widget(middle)
    assert middle.disabled


@pytest.mark.parametrize("disabled", [False, True])
@pytest.mark.parametrize("point", [(50, 50), (150, 50)])
@pytest.mark.parametrize("claimant", [None, 0, 1])
def test_touches_go_where_a_widget_sends_them(disabled, point, claimant):
    def deliveries(cls):
        seen = []

        def note(child, event):
            seen.append((child.x, event))
            if event == "on_touch_move" and len(root.children) == 3:
                root.remove_widget(root.children[1])
            return child.x == claimant

        root = cls(size_hint=(None, None), disabled=disabled)
        for number in (2, 1, 0):
            child = cls(x=number)
            for event in ("on_touch_down", "on_touch_move", "on_touch_up"):
                child.bind(**{event: lambda child, touch, event=event: note(child, event)})
            root.add_widget(child)
        touch = type("Touch", (), {"pos": point})
        return [root.dispatch("on_touch_" + step, touch) for step in ("down", "move", "up")], seen

    assert deliveries(PanelNode) == deliveries(Widget)


def test_a_grabbed_touch_comes_back(show):
    class Handle(PanelNode):
        def on_touch_down(self, touch):
            touch.grab(self.proxy_ref)
            self.seen = []

        def on_touch_move(self, touch):
            self.seen.append((touch.grab_current is self, touch.pos))

        on_touch_up = on_touch_move

    root, handle = show(PanelNode()), Handle()
    root.add_widget(handle)
    finger = Finger(5, 5).drag_to(6, 7)
    root.disabled = True
    finger.lift()
    assert handle.seen == [(False, (6, 7)), (True, (6, 7)), (True, (6, 7))]


def test_edges_belong_to_the_box():
    node = PanelNode(pos=(20, 30), size=(100, 40))
    assert all(node.collide_point(*point) for point in [(20, 30), (120, 70), (70, 50)])
    assert not any(node.collide_point(*point) for point in [(120.5, 50), (19.99, 50), (70, 29), (70, 71)])
    assert all(node.collide_widget(Widget(pos=corner)) for corner in [(120, 70), (-80, -70)])
    assert not any(node.collide_widget(Widget(pos=corner)) for corner in [(121, 70), (120, 71), (-81, 0), (0, -71)])


def test_coordinates_convert_as_a_widgets_do(show):
    def conversions(cls):
        top, middle = cls(pos=(10, 20), size_hint=(None, None)), cls(pos=(3, 4))
        frame, leaf = RelativeLayout(pos=(100, 200)), Widget(pos=(7, 8))
        top.add_widget(middle)
        middle.add_widget(frame)
        frame.add_widget(leaf)
        results = [middle.get_root_window(), middle.to_window(5, 7, relative=True)]
        show(top)
        for node in (top, middle, leaf):
            for relative in (False, True):
                results += [method(5, 7, relative=relative) for method in (node.to_parent, node.to_local)]
                results += [node.to_widget(5, 7, relative), node.to_window(5, 7, relative=relative)]
                results += [node.to_window(5, 7, False, relative)]
        return results, leaf.get_window_matrix().get()

    assert conversions(PanelNode) == conversions(Widget)


def test_each_ancestor_that_has_a_conversion_of_its_own_answers_with_it():
    class Own(PanelNode):
        def to_window(self, x, y, initial=True, relative=False):
            return "own", x, y

        def to_widget(self, x, y, relative=False):
            return 100, 200

        def get_root_window(self):
            return "own"

    top, middle, leaf = Own(), type("Plain", (PanelNode,), {})(pos=(10, 20)), PanelNode(pos=(1, 2))
    top.add_widget(middle)
    middle.add_widget(leaf)
    assert (leaf.to_window(0, 0, relative=True), leaf.to_widget(0, 0, True)) == (("own", 10, 20), (99, 198))
    assert (leaf.get_root_window(), leaf.get_parent_window()) == ("own", None)
    middle.get_parent_window = lambda: "instance"
    assert leaf.get_parent_window() == "instance"


@pytest.mark.parametrize("point", [(1, 2, 3), (1,), ()])
def test_a_point_of_the_wrong_length_fails_as_python_unpacking_does(point):
    class Odd(PanelNode):
        def to_parent(self, x, y, relative=False):
            return point

        to_widget = to_parent

    try:
        x, y = point
    except ValueError as error:
        message = str(error)
    odd = Odd()
    odd.add_widget(PanelNode())
    for convert in (lambda: odd.children[0].to_widget(0, 0), lambda: odd.to_window(0, 0, initial=False)):
        with raises(ValueError, message):
            convert()
