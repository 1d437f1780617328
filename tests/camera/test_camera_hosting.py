import pytest
from kivy.uix.widget import Widget

from plovix_core.systems.camerarig import CameraRig
from plovix_core.systems.comphost import CompHost
from plovix_core.uix.stagepanes import GameScreenManager
from support import other_string
from support.world import frames, make_world

pytestmark = pytest.mark.usefixtures("window")


class Layer(CompHost):
    def __init__(self, system_id, **kwargs):
        super(Layer, self).__init__(system_id=system_id, do_components=False, **kwargs)
        self.hooks = []

    def on_add_system(self):
        self.hooks.append("add")

    def on_remove_system(self):
        self.hooks.append("remove")


def drawn(camera):
    """The ids of the children from the bottom up, with "-" for a plain widget."""
    assert [child.canvas for child in reversed(camera.children)] == camera.canvas.children
    return "".join(getattr(child, "system_id", "-") for child in reversed(camera.children))


@pytest.mark.parametrize("added, order", [("abc", "cba"), ("bca", "cba"), ("cba", "bca"), ("ab-x", "ba-x")])
def test_a_system_goes_to_its_place_among_the_children_present(added, order):
    camera = CameraRig(render_system_order=["a", "b", "c", "a"])
    make_world(camera)
    for name in added:
        camera.add_widget(Widget() if name == "-" else Layer(name))
    assert drawn(camera) == order
    frames()


def test_a_new_system_is_registered_a_frame_later_and_stays_so():
    camera, known, new = CameraRig(), Layer("known"), Layer("new")
    world = make_world(camera, known)
    known.camerarig = "default_camerarig"
    camera.add_widget(new.proxy_ref)
    assert camera.children == [new, known] and new.hooks == []
    frames(2)
    assert (new.hooks, known.hooks) == (["add"], ["add", "remove"])

    camera.clear_widgets()
    camera.remove_widget(new)
    assert new.hooks == ["add", "remove", "remove"] and camera.children == []
    assert world.host_registry["new"] is new


def test_a_system_that_is_deleted_before_its_turn_is_not_registered_again():
    camera, first, early, late = CameraRig(), Layer("first"), Layer("early"), Layer("late")
    camera.add_widget(first)
    camera.add_widget(early)
    world = make_world(camera)
    world.add_system(early)
    first.on_add_system = lambda: world.delete_system("early")
    frames()

    camera.add_widget(late)
    world.add_system(late)
    world.delete_system("late")
    frames()
    assert early.hooks == late.hooks == ["add", "remove"] and camera.children == [first]


def test_a_bad_id_or_world_is_refused_before_anything_is_added():
    camera = CameraRig()
    world = make_world(camera)
    with pytest.raises(TypeError, match="Expected str, got"):
        camera.add_widget(type("Odd", (CompHost,), {"system_id": other_string("odd")})())
    world.host_registry = None
    with pytest.raises(TypeError, match="Cannot convert NoneType to .*HostRegistry"):
        camera.add_widget(Widget())
    assert camera.children == []
    world.host_registry = make_world().host_registry
    frames()


def test_children_can_be_declared_under_the_camera(start):
    text = """
        <Sheet@CompHost>:
            do_components: False
        ArenaCore:
            CameraRig:
                id: camera
                arenacore: root
                render_system_order: ['a', 'b', 'c']
                Sheet:
                    system_id: 'a'
                Sheet:
                    system_id: 'b'
                Widget:
                    size: self.parent.size
                Sheet:
                    system_id: 'x'
        """
    world = start(text, "default_camerarig", "a", "b", "x")
    assert drawn(world.ids.camera) == "ba-x"

    world.gamescreenmanager = GameScreenManager()
    world.add_state("on", systems_added=["a", "b"])
    world.add_state("off", systems_removed=["b"])
    for state, order in [("on", "ba-x"), ("off", "a-x"), ("on", "a-bx")]:
        world.state = state
        assert drawn(world.ids.camera) == order


def test_children_wait_for_the_world_unless_they_leave_first():
    camera, stays, leaves = CameraRig(), Layer("stays"), Layer("leaves")
    camera.add_widget(stays)
    camera.add_widget(leaves)
    frames(2)
    make_world(camera)
    camera.remove_widget(leaves)
    assert stays.hooks == []
    frames(2)
    assert (stays.hooks, leaves.hooks, camera.children) == (["add"], ["remove"], [stays])
