import itertools
import sys

import pytest
from kivy.graphics import Color
from kivy.uix.widget import Widget, WidgetException

from plovix_core.arenacore import ArenaCore
from plovix_core.uix.panelnode import PanelNode
from support import raises

pytestmark = pytest.mark.usefixtures("window")


def named(cls, name, *children):
    """A widget with these children, the first at index 0."""
    widget = cls(cls=[name])
    for child in reversed(children):
        widget.add_widget(child)
    return widget


def names(widgets):
    return " ".join(widget.cls[0] for widget in widgets)


def drawn(root):
    """The children in the order in which they are drawn; "|" stands for an instruction of the root's own."""
    owners = {child.canvas: child.cls[0] for child in root.children}
    groups = [root.canvas.before, root.canvas.after]
    flat = [item for top in root.canvas.children for item in (top.children if top in groups else [top])]
    return " ".join(owners.get(item, "|") for item in flat)


@pytest.mark.parametrize(
    "index, canvas, children, order",
    [
        (0, None, "new c b a", "| | a b c new |"),
        (1, None, "c new b a", "| | a b new c |"),
        (-1, None, "c b new a", "| | a new b c |"),
        (3, None, "c b a new", "| new | a b c |"),
        (99, None, "c b a new", "| new | a b c |"),
        (0, "before", "new c b a", "| new | a b c |"),
        (0, "after", "new c b a", "| | a b c | new"),
        (2, "after", "c b new a", "| | a new b c |"),
    ],
)
def test_a_child_is_drawn_at_its_index_and_leaves_no_trace(index, canvas, children, order):
    root, new = PanelNode(), named(PanelNode, "new")
    for group in (root.canvas.before, root.canvas, root.canvas.after):
        group.add(Color())
    for cls, name in [(PanelNode, "a"), (Widget, "b"), (PanelNode, "c")]:
        root.add_widget(named(cls, name))

    root.add_widget(new.proxy_ref, index, canvas)
    assert (names(root.children), drawn(root)) == (children, order)
    assert new.parent is root and any(child is new for child in root.children)

    root.remove_widget(new.proxy_ref)
    assert (names(root.children), drawn(root), new.parent) == ("c b a", "| | a b c |", None)


def test_a_refused_child_changes_nothing():
    child, free, blank = PanelNode(), PanelNode(), PanelNode()
    root = named(PanelNode, "root", child)
    blank.canvas = None
    root.disabled = True
    for parent, widget, message in [
        (root, "text", "add_widget() can be used only with instances of the Widget class."),
        (root, root.proxy_ref, "Widget instances cannot be added to themselves."),
        (free, child, "Cannot add %r, it already has a parent %r" % (child, root)),
        (child, root, "Cannot add %r to its own descendant %r" % (root, child)),
        (root, blank, "Cannot add %r to %r: both need a canvas" % (blank, root)),
    ]:
        with raises(WidgetException, message):
            parent.add_widget(widget)
    with pytest.raises(IndexError):
        root.add_widget(free, -2)
    free.remove_widget(child)

    assert root.children == [child] and root.canvas.children == [child.canvas] and child.parent is root
    assert all(node.parent is None for node in (root, free, blank)) and not free.disabled and not blank.disabled


def test_a_widget_cannot_go_under_a_widget_that_its_canvas_draws():
    top, middle, leaf = PanelNode(), PanelNode(), PanelNode()
    top.add_widget(middle)
    middle.add_widget(leaf)
    middle.parent = None  # a plain property: the canvases still hold each other
    with raises(WidgetException, "Cannot add %r to its own descendant %r" % (top, leaf)):
        leaf.add_widget(top)
    assert (leaf.children, leaf.canvas.children, top.parent) == ([], [], None)


def test_clearing_goes_through_the_subclasss_removal():
    class Counting(PanelNode):
        def remove_widget(self, widget):
            removed.append(widget)
            super(Counting, self).remove_widget(widget)

    removed = []
    root = named(Counting, "root", *[named(PanelNode, name) for name in "abc"])
    root.clear_widgets(root.children[1:2])
    assert names(root.children) == "a c"
    root.clear_widgets([])
    assert names(removed) == "b a c" and root.children == [] and root.canvas.children == []
    with raises(TypeError, "'int' object is unsliceable"):
        root.clear_widgets(5)


@pytest.mark.skipif(not hasattr(Widget, "motion_filter"), reason="Kivy 1.9 has no motion filters")
@pytest.mark.parametrize("top", [PanelNode, ArenaCore])
def test_motion_events_reach_the_widgets_that_ask_for_them(top):
    from kivy.eventmanager import MODE_FILTERED_DISPATCH

    early, late, seen = named(Widget, "early"), named(PanelNode, "late"), []
    early.register_for_motion_event("hover")
    middle = named(PanelNode, "middle", late, early)
    root = named(top, "root", middle)
    late.register_for_motion_event("hover")
    for widget in (early, late):
        widget.bind(on_motion=lambda widget, *args: seen.append(widget))

    root.dispatch(
        "on_motion", "update", type("Hover", (), {"type_id": "hover", "dispatch_mode": MODE_FILTERED_DISPATCH})
    )
    assert names(seen) == "late early"
    middle.remove_widget(late)
    late.register_for_motion_event("pen")
    assert (root.motion_filter, middle.motion_filter) == ({"hover": [middle]}, {"hover": [early]})
    root.remove_widget(middle)
    middle.register_for_motion_event("pen")
    assert root.motion_filter == {}


@pytest.mark.parametrize("own_value", [False, True])
def test_under_the_world_a_panel_node_is_disabled_as_a_widget_is(own_value):
    def history(cls):
        node, world = named(cls, "node", Widget()), ArenaCore(disabled=True)
        top = named(Widget, "top", world)
        node.disabled = own_value
        steps = [(world.add_widget, node)]
        steps += [(setattr, widget, "disabled", value) for widget, value in [(top, True), (world, False), (top, False)]]
        steps += [(setattr, top, "disabled", True), (world.remove_widget, node), (setattr, node, "disabled", False)]
        seen = []
        for step in steps:
            step[0](*step[1:])
            seen.append((node.disabled, node.children[0].disabled))
        return seen

    assert history(PanelNode) == history(Widget)


def family(cls):
    """R holds A and B; A holds A1 and A2; B holds B1."""
    a = named(cls, "A", named(cls, "A1"), named(cls, "A2"))
    return named(cls, "R", a, named(cls, "B", named(Widget, "B1"))), a


def test_walks_stop_at_a_panel_node_parent():
    root, a = family(PanelNode)
    assert names(root.walk()) == names(root.walk(loopback=True)) == "R B B1 A A2 A1"
    assert names(a.walk()) == names(a.walk(restrict=True)) == names(a.walk(loopback=True)) == "A A2 A1"
    assert names(root.walk_reverse()) == names(a.walk_reverse()) == ""
    assert names(root.walk_reverse(loopback=True)) == "A1 A2 A B1 B R"
    assert names(a._walk(index=1)) == "A1"


@pytest.mark.parametrize("listed", [True, False])
def test_walks_climb_into_a_widget_as_a_widgets_do(listed):
    def walks(cls):
        root, _ = family(cls)
        root.parent = named(Widget, "W", named(Widget, "first"), named(Widget, "last"))
        if listed:
            root.parent.children.insert(1, root)
        flags = list(itertools.product([False, True], repeat=2))
        return [(names(root.walk(restrict, loop)), names(root.walk_reverse(loop))) for restrict, loop in flags]

    assert walks(PanelNode) == walks(Widget)


def test_a_walk_is_lazy():
    root, a = family(PanelNode)
    walk = root.walk()
    assert next(walk) is root
    root.remove_widget(a)
    assert names(walk) == "B B1"


def test_a_circle_of_parents_or_children_is_an_error_and_no_crash():
    node = PanelNode()
    node.parent = node
    node.add_widget(PanelNode())
    node.children[:] = [node]
    for endless in (node.get_root_window, lambda: node.to_window(0, 0), lambda: next(node._walk_reverse(True))):
        with pytest.raises(RuntimeError):
            endless()


@pytest.fixture
def deep_recursion():
    """A recursion limit that a `Widget` meets before the stack runs out, and a recursion in C++ would not."""
    limit = sys.getrecursionlimit()
    sys.setrecursionlimit(10000)
    yield
    sys.setrecursionlimit(limit)


@pytest.mark.parametrize("other, proxied", [(PanelNode, False), (Widget, False), (PanelNode, True)])
def test_parents_in_a_circle_raise_as_widgets_do(other, proxied, deep_recursion):
    def failures(first, second, proxied=False):
        first.parent, second.parent = (second.proxy_ref, first.proxy_ref) if proxied else (second, first)
        calls = [first.get_root_window, first.get_parent_window, lambda: first.to_window(0, 0, False)]
        calls.append(lambda: first.to_widget(0, 0))
        caught = []
        for call in calls:
            # Where the interpreter meets its limit decides the end of the message.
            with pytest.raises(RuntimeError, match="^maximum recursion depth exceeded") as error:
                call()
            caught.append(type(error.value))
        return caught

    assert failures(PanelNode(), other(), proxied) == failures(Widget(), Widget())
