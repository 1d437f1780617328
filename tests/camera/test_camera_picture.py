"""What the window shows of renderers under a camera that a layout file declares."""

import pytest
from PIL import Image

from plovix_core.systems import camerarig, fieldplan, placement_units, renderers  # noqa: F401 (for the layout)
from support.pixels import BLUE, RED, shader
from support.stage import square
from support.touches import Finger
from support.world import frames

# One renderer is declared under the camera, and one moves there by its `camerarig`.
LAYOUT = """
    <SmallRenderer@Renderer>:
        zones: ['general']
        size_of_batches: 1
        max_batches: 2
        shader_source: %r
    ArenaCore:
        zones: {'general': 10}
        PositionSystem2D:
            arenacore: root
            zones: ['general']
        FieldPlan:
            id: map
            arenacore: root
            map_size: (2000, 2000)
        CameraRig:
            id: camera
            arenacore: root
            size: root.size
            currentmap: map
            do_touch_zoom: True
            render_system_order: ['ships', 'ground']
            SmallRenderer:
                system_id: 'ships'
                system_names: ['ships', 'position']
                arenacore: root
        SmallRenderer:
            system_id: 'ground'
            system_names: ['ground', 'position']
            arenacore: root
            camerarig: 'default_camerarig'
    """ % shader("positionshader")


class Game(object):
    def __init__(self, world, draw):
        self.world, self.camera, self.draw = world, world.ids.camera, draw

    def add(self, renderer, texture, position):
        components = {"position": position, renderer: {"texture": texture}}
        return self.world.init_entity(components, ["position", renderer])

    def boxes(self):
        """The whole window, after one tick that holds one step of the camera."""
        self.camera.frame_time = 0
        self.world.update(0.017)
        return self.draw((800, 600)).boxes()


@pytest.fixture
def game(start, show, draw, textures, window):
    assert tuple(window.size) == (800, 600)
    world = start(LAYOUT, "position", "default_camerarig", "ships", "ground")
    frames(2)
    return Game(show(world), draw)


def test_renderers_scroll_and_zoom_together_in_their_order(game):
    game.add("ships", "red", (400, 300))
    game.add("ground", "blue", (404, 300))
    assert game.boxes() == {RED: square(400, 300), BLUE: (404, 296, 408, 304)}

    game.camera.camera_pos = (-300, -100)
    assert game.boxes() == {RED: square(100, 200), BLUE: (104, 196, 108, 204)}
    game.camera.camera_scale = 0.5
    assert game.boxes() == {RED: square(200, 400, 16), BLUE: (208, 392, 216, 408)}


def test_the_export_of_a_camera_is_upright(game, tmpdir):
    game.add("ships", "red", (100, 500))
    assert game.boxes() == {RED: square(100, 500)}
    game.camera.export_to_png(str(tmpdir / "view.png"))
    assert Image.open(str(tmpdir / "view.png")).convert("RGB").getbbox() == square(100, 600 - 500)
    assert game.boxes() == {RED: square(100, 500)}


def test_fingers_drag_the_picture_up_to_the_maps_edge_and_pinch_it(game):
    game.add("ships", "red", (420, 340))
    finger = Finger(300, 300).drag_to(200, 250)
    assert game.boxes() == {RED: square(320, 290)}
    finger.drag_to(700, 260)
    assert game.boxes() == {RED: square(420, 300)}
    finger.lift()

    first, second = Finger(100, 100), Finger(200, 100).drag_to(300, 100)
    first.lift()
    second.lift()
    assert game.boxes() == {RED: square(440, 300, 16)}


def test_a_followed_entity_is_centred_until_the_map_ends(game):
    camera = game.camera
    camera.camera_speed_multiplier = 60
    camera.entity_to_focus = ship = game.add("ships", "red", (1000, 1000))
    assert game.boxes() == {RED: square(400, 300)}
    game.world.entities[ship].position.pos = (1900, 50)
    assert game.boxes() == {RED: square(700, 50)}

    # The view is now 3200 by 2400: the map lies in its middle, and stays there.
    camera.camera_scale = 4
    game.world.entities[ship].position.pos = (200, 600)
    for _ in range(3):
        assert game.boxes() == {RED: square(200, 200, 2)}
