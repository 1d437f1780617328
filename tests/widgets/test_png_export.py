import pytest
from kivy.graphics import Callback, Color, Rectangle
from PIL import Image

from plovix_core.uix.panelnode import PanelNode
from support.pixels import GREEN

pytestmark = pytest.mark.usefixtures("window")


def family(group):
    """A parent, and between two siblings in that group of its canvas a node with a red top left corner."""
    parent, node = PanelNode(), PanelNode(pos=(100, 50), size=(200, 80))
    with node.canvas:
        Color(1, 0, 0)
        Rectangle(pos=(90, 120), size=(20, 20))
    for child in (PanelNode(), node, PanelNode()):
        parent.add_widget(child, canvas=group)
    return node, getattr(parent.canvas, group) if group else parent.canvas


@pytest.mark.parametrize("group", [None, "before", "after", "no parent"])
def test_the_picture_is_the_widgets_rectangle_on_black(tmpdir, group):
    node, holder = family(None if group == "no parent" else group)
    if group == "no parent":
        node.parent.remove_widget(node)
    before = holder.children[:]

    assert node.export_to_png(str(tmpdir / "out.png"), "ignored") is True
    picture = Image.open(str(tmpdir / "out.png")).convert("RGBA")
    assert picture.size == (200, 80)
    red, black = (255, 0, 0, 255), (0, 0, 0, 255)
    assert [picture.getpixel(at) for at in [(0, 0), (9, 9), (10, 9), (9, 10), (0, 79)]] == [red] * 2 + [black] * 3
    assert holder.children == before


def test_a_failed_export_raises_and_puts_the_canvas_back(tmpdir):
    node, holder = family("after")
    before = holder.children[:]
    with pytest.raises(IOError):
        node.export_to_png(str(tmpdir / "missing" / "out.png"))
    node.height = 0
    with pytest.raises(ValueError):
        node.export_to_png(str(tmpdir / "out.png"))
    assert holder.children == before


def test_an_error_while_drawing_puts_the_canvas_back_and_the_window_draws_on(tmpdir, show, draw):
    node, holder = family("before")
    before = holder.children[:]
    node.canvas.add(Callback(lambda *args: 1 / 0))
    try:
        node.export_to_png(str(tmpdir / "out.png"))
    except ZeroDivisionError:  # only Kivy 2 passes on what a callback raises
        pass
    assert holder.children == before

    shown = show(PanelNode())
    with shown.canvas:
        Color(0, 1, 0)
        Rectangle(size=(8, 8))
    assert draw().at(4, 4) == GREEN
