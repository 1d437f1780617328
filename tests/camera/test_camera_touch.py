import pytest
from kivy.uix.widget import Widget

from plovix_core.systems.camerarig import CameraRig
from plovix_core.systems.fieldplan import FieldPlan
from support.touches import Finger


@pytest.fixture
def camera(show):
    return show(CameraRig(size_hint=(None, None), size=(400, 300), camera_pos=(-100, -100), camera_scale=2))


@pytest.mark.parametrize(
    "settings, start, offset",
    [
        ({}, 50, [-80, -108]),
        ({"move_speed_multiplier": 3}, 50, [-40, -124]),
        ({"move_speed_multiplier": 30, "map_size": (2000, 800)}, 50, [0, -200]),
        ({"move_speed_multiplier": 30, "map_size": (2000, 800), "do_scroll_lock": False}, 50, [500, -340]),
        ({}, 401, [-100, -100]),
        ({"do_scroll": False}, 50, [-100, -100]),
        ({"focus_entity": True}, 50, [-100, -100]),
        ({"disabled": True}, 50, [-100, -100]),
    ],
)
def test_one_finger_pans(camera, settings, start, offset):
    for name, value in settings.items():
        if name == "map_size":
            name, value = "currentmap", FieldPlan(map_size=value)
        setattr(camera, name, value)
    Finger(start, 50).drag_to(start + 4, 49).drag_to(start + 10, 46).lift()
    assert camera.camera_pos == offset


@pytest.mark.parametrize(
    "start, disabled, taken, seen_at", [(401, False, False, (401, 50)), (50, True, True, (200, 200))]
)
def test_a_touch_that_is_not_grabbed_leaves_no_notes(camera, start, disabled, taken, seen_at):
    camera.disabled = disabled
    finger = Finger(start, 50)
    assert camera.on_touch_down(finger) is taken
    assert ((finger.x, finger.y), finger.ud, finger.grab_list) == (seen_at, {}, [])
    finger.lift()


def test_the_later_of_two_fingers_zooms_about_the_centre(camera):
    camera.scale_max = 5
    first, second = Finger(100, 100), Finger(160, 180)
    centre = camera.get_camera_center()
    assert second.ud == {"world_pos": centre, "start_pos": (160, 180), "start_scale": 2}
    second.drag_to(300, 100)
    assert (camera.camera_scale, camera.camera_pos) == (2, [-100, -100])

    camera.do_touch_zoom = True
    for point, scale in [((100, 300), 1), ((150, 100), 4), ((100, 100), 4), ((110, 100), 5), ((700, 100), 0.5)]:
        second.drag_to(*point)
        assert (camera.camera_scale, camera.get_camera_center()) == (scale, centre)
    first.drag_to(300, 200)
    assert (camera.camera_scale, camera.get_camera_center()) == (0.5, centre)

    second.lift()
    first.drag_to(310, 200).lift()
    assert camera.get_camera_center() == (centre[0] - 5, centre[1])


@pytest.mark.parametrize("child_takes_it", [False, True])
def test_children_see_a_touch_first_and_in_the_world(camera, child_takes_it):
    seen, child = [], Widget()

    def note(_, touch):
        if touch.grab_current is None:
            seen.append((touch.x, touch.y, touch.pos))
        return child_takes_it

    child.bind(on_touch_down=note, on_touch_move=note, on_touch_up=note)
    camera.add_widget(child)

    finger = Finger(10, 20)
    assert (finger.x, finger.y) == ((120, 140) if child_takes_it else (10, 20))
    finger.drag_to(15, 20)
    assert (finger.x, finger.y) == (15, 20)
    assert camera.camera_pos == ([-100, -100] if child_takes_it else [-90, -100])
    assert camera.on_touch_move(finger) is None and camera.on_touch_up(finger) is None
    finger.lift()
    assert seen[:2] == [(120, 140, (10, 20)), (130, 140, (15, 20))]
    assert seen[-1] == (130 if child_takes_it else 120, 140, (15, 20))
