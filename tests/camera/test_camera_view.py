import gc
import weakref

import pytest
from kivy.graphics.transformation import Matrix

from plovix_core.entity import NoComponentActiveError
from plovix_core.systems.camerarig import CameraRig
from plovix_core.systems.fieldplan import FieldPlan
from plovix_core.systems.placement_units import PositionSystem2D
from support.world import make_world

pytestmark = pytest.mark.usefixtures("window")


def shows(camera, left, right, bottom, top):
    expected = Matrix().view_clip(left, right, bottom, top, 0.0, 100.0, 0)
    return camera.canvas["projection_mat"].get() == expected.get()


def plan(size, margins=(0, 0)):
    field = FieldPlan(map_size=size)
    field.margins = margins
    return field


def test_the_projection_and_the_conversions_agree():
    camera = CameraRig(pos=(30, 40), camera_pos=(-50, 20), camera_scale=2.0, size=(800, 600))
    camera.update(0)
    assert shows(camera, 50, 1650, -20, 1180)
    assert camera.convert_from_screen_to_world(camera.pos) == (50, -20)
    assert camera.convert_from_screen_to_world((430, 340)) == camera.get_camera_center() == (850, 580)
    assert camera.get_camera_centered((500, 2000), (800, 600), 1.5) == (350, 0)
    with pytest.raises(ValueError):
        camera.convert_from_screen_to_world((1, 2, 3))

    changes = []
    camera.bind(camera_pos=lambda _, value: changes.append(list(value)))
    camera.look_at((1000, 1000))
    assert changes == [[-200, 20], [-200, -400]] and shows(camera, 50, 1650, -20, 1180)


def test_keywords_and_class_rules_meet_the_cameras_own_canvas(layout):
    class Framed(CameraRig):
        pass

    layout("<Framed>:\n    height: 50\n    canvas:\n        Rectangle:\n            group: 'frame'")
    camera = Framed(size=(300, 200))
    assert shows(camera, 0, 300, 0, 50) and camera.canvas.get_group("frame")


@pytest.mark.parametrize("name", ["width", "height", "camera_scale"])
def test_an_empty_view_keeps_the_last_projection(name):
    camera = CameraRig(size=(300, 200))
    setattr(camera, name, 0)
    camera.update(0)
    assert shows(camera, 0, 300, 0, 200)


def test_only_a_changed_view_asks_for_a_redraw(show, window):
    camera = show(CameraRig())
    camera.update(0)
    for offset, redraws in [((0, 0), False), ((0, 5), True), ((0, 5), False)]:
        window.dispatch("on_draw")
        camera.camera_pos = offset
        camera.update(0)
        assert window.canvas.needs_redraw == redraws


def test_resizing_keeps_the_map_in_view():
    camera = CameraRig(size=(800, 600), camera_pos=(-1200, -1400))
    with pytest.raises(AttributeError):
        camera.lock_scroll(0, 0)
    camera.currentmap = plan((2000, 2000), (0, 10))
    assert camera.lock_scroll(distance_x=-10, distance_y=-100) == (0, -10)

    camera.size = (900, 700)
    assert camera.camera_pos == [-1100, -1310] and shows(camera, 1100, 2000, 1310, 2010)
    for width in (2400, 2401, 2402):
        camera.width = width
        assert camera.get_camera_center() == (1000, 1660)
    camera.do_scroll_lock = False
    camera.size = (5000, 5000)
    assert camera.camera_pos == [201, -1310]


def following(position, camera):
    world = make_world(PositionSystem2D(), camera)
    camera.entity_to_focus = world.init_entity({"position": position}, ["position"])
    return world


@pytest.mark.parametrize(
    "settings, path",
    [
        ({}, [(-100 / 60.0, 1), (-100 / 60.0 * (2 - 1 / 60.0), 2 - 1 / 60.0)]),
        ({"camera_speed_multiplier": 60}, [(-100, 60), (-100, 60)]),
        ({"camera_speed_multiplier": 120}, [(-200, 120), (0, 0)]),
        ({"camera_speed_multiplier": 60, "camera_scale": 0.5}, [(-300, -90), (-300, -90)]),
    ],
)
def test_following_closes_a_share_of_the_distance_at_each_step(settings, path):
    camera = CameraRig(size=(800, 600), **settings)
    world = following((500, 240), camera)
    assert camera.entity_to_focus == 0 and camera.focus_entity
    for offset in path:
        world.update(0.017)
        assert list(camera.camera_pos) == pytest.approx(list(offset), abs=1e-3)


def test_following_obeys_a_subclasss_limits_and_stops_on_request():
    class Rail(CameraRig):
        def lock_scroll(self, distance_x, distance_y):
            return super(Rail, self).lock_scroll(distance_x, 0)

    camera = Rail(size=(800, 600), camera_speed_multiplier=1, currentmap=plan((2000, 2000)))
    world = following((1900, 1000), camera)
    camera.update(1)
    assert camera.camera_pos == [-1200, 0] and shows(camera, 1200, 2000, 0, 600)

    world.remove_entity(0)
    with pytest.raises(NoComponentActiveError):
        camera.update(1)
    camera.entity_to_focus = None
    camera.update(1)
    camera.focus_entity = True
    with pytest.raises(TypeError):
        camera.update(1)
    assert camera.camera_pos == [-1200, 0]


def test_a_camera_is_collected_with_its_children():
    camera = CameraRig()
    camera.add_widget(FieldPlan())
    reference = weakref.ref(camera)
    del camera
    gc.collect()
    assert reference() is None
