"""What reaches the screen."""

import gc

import pytest
from kivy.graphics import Color, Mesh, Rectangle, RenderContext
from kivy.graphics import opengl as gl
from kivy.uix.widget import Widget

from plovix_core.rendering import errprobe
from plovix_core.systems import renderers
from plovix_core.systems.placement_units import PositionSystem2D
from plovix_core.systems.renderers import ColorRenderer, PhysicsRenderer, Renderer, RotateRenderer
from support.pixels import BLUE, GREEN, RED, WHITE, shader, striped_texture
from support.stage import Stage, small_renderer, square
from support.world import frames, make_world


@pytest.mark.parametrize("kind", [Renderer, PhysicsRenderer, RotateRenderer, ColorRenderer])
@pytest.mark.parametrize("frame_count", [1, 2, 3])
def test_sprites_are_where_their_positions_say(stage, kind, frame_count):
    stage = stage(kind, frame_count=frame_count)
    stage.add("flag", 100, 30, size=(20, 10))
    mover = stage.add("green")
    assert stage.draw().boxes() == {}

    for x in (10, 30, 50, 70):
        stage.position(mover).pos = (x, 90)
        expected = {RED: (90, 25, 100, 35), BLUE: (100, 25, 110, 35), GREEN: square(x, 90)}
        assert stage.boxes() == expected
    assert stage.draw().boxes() == expected


def test_a_sprite_is_turned_anticlockwise_in_degrees(stage):
    stage = stage(RotateRenderer)
    stage.add("flag", 50, 60, rotate=90, size=(40, 10))
    assert stage.boxes() == {RED: (45, 40, 55, 60), BLUE: (45, 60, 55, 80)}


def test_each_sprite_has_its_own_tint(stage):
    stage = stage(ColorRenderer)
    stage.add("white", 20, 20, color=(255, 128, 0, 255))
    stage.add("white", 40, 20, color=(0, 0, 255, 51))
    assert stage.boxes() == {(255, 128, 0): square(20, 20), (0, 0, 51): square(40, 20)}


def test_sprites_are_hidden_and_shown(stage):
    stage = stage()
    first, second, third = [stage.add("red", x, 20) for x in (20, 40, 60)]
    late = stage.add("green", render=False)
    first.render = None
    stage.renderer.unbatch_entity(third.entity_id)
    assert stage.boxes() == {RED: square(40, 20)}

    late.render = True
    stage.renderer.batch_entity(third.entity_id)
    stage.remove(second)
    assert stage.boxes() == {RED: square(60, 20), GREEN: square(20, 20)}


def test_batches_draw_in_the_order_in_which_they_were_put_to_use(stage):
    stage = stage()
    red = stage.add("red")
    stage.add("green")
    second_red = stage.add("red")
    assert stage.boxes() == {GREEN: square(20, 20)}

    stage.remove(red, second_red)
    stage.add("blue")
    assert stage.draw().boxes() == {GREEN: square(20, 20)}, "a reused batch must not show its old frames"
    assert stage.boxes() == {BLUE: square(20, 20)}


def test_a_texture_that_comes_and_goes_draws_above_the_others_each_time(stage, textures):
    stage = stage()
    stage.add("red", 20, 20, size=(16, 16))
    for _ in range(10):
        textures.load_texture("streamed", striped_texture([BLUE]))
        streamed = stage.add("streamed", 28, 20, size=(8, 16))
        assert stage.boxes() == {RED: (12, 12, 24, 28), BLUE: (24, 12, 32, 28)}
        stage.remove(streamed)
        textures.unload_texture("streamed")
        assert stage.boxes() == {RED: square(20, 20, 16)}


def test_sprites_draw_between_ordinary_widgets(stage, show):
    def rectangle(color, pos, texture=None):
        with show(Widget()).canvas:
            Color(*color)
            Rectangle(pos=pos, size=(20, 20), texture=texture)

    rectangle((0, 1, 0), (0, 0))
    stage = stage(RotateRenderer)
    stage.add("white", 25, 10, size=(20, 20))
    rectangle((1, 1, 1), (30, 0), striped_texture([RED, BLUE]))
    expected = {GREEN: (0, 0, 15, 20), WHITE: (15, 0, 30, 20), RED: (30, 0, 40, 20), BLUE: (40, 0, 50, 20)}
    assert [stage.boxes() for _ in range(3)] == [expected] * 3


def test_an_entity_created_inside_a_canvas_block_stays_out_of_that_canvas(stage):
    stage, bystander = stage(), Widget()
    with bystander.canvas:
        stage.add("red")
    assert bystander.canvas.children == []
    assert stage.boxes() == {RED: square(20, 20)}


def test_blend_factors_hold_for_the_renderer_alone(stage, show):
    stage = stage()
    stage.add("red")
    stage.add("green")
    with show(Widget()).canvas:
        Color(0, 0, 1)
        Rectangle(pos=(20, 16), size=(4, 8))
    stage.renderer.blend_factor_dest = renderers.GL_ONE
    assert stage.boxes() == {(255, 255, 0): (16, 16, 20, 24), BLUE: (20, 16, 24, 24)}


def test_a_static_renderer_keeps_showing_its_last_forced_frame(stage):
    stage = stage(static_rendering=True, force_update=True, frame_count=3)
    sprite = stage.add("red")
    assert stage.boxes() == {}

    frames()
    stage.position(sprite).x = 60
    assert [stage.boxes() for _ in range(4)] == [{RED: square(20, 20)}] * 4
    stage.renderer.update(dt=0, force_update=True)
    assert [stage.boxes() for _ in range(4)] == [{RED: square(60, 20)}] * 4


def test_an_update_asks_the_window_to_redraw(stage, window):
    stage = stage()
    stage.add("red")
    stage.picture()
    stage.draw()
    assert not stage.renderer.canvas.children[2].needs_redraw
    stage.renderer._update(0)
    assert stage.renderer.canvas.children[2].needs_redraw and window.canvas.needs_redraw


def test_sprites_beyond_65536_vertices_go_to_the_next_batch(stage):
    stage = stage(entities=16400, size_of_batches=1100, max_batches=2, frame_count=1)
    sprites = [stage.add("red", -50, -50) for _ in range(16384)] + [stage.add("red")]
    assert [sprite.batch_id for sprite in sprites[-2:]] == [0, 1]
    assert stage.boxes() == {RED: square(20, 20)}


def test_a_model_is_stepped_by_its_own_vertex_size(stage):
    stage = stage(model_format="attrib_layout_7f")
    stage.add("red")
    assert stage.boxes() == {RED: square(20, 20)}


def test_a_model_with_an_index_beyond_its_vertices_is_not_drawn(stage):
    stage = stage()
    broken = stage.add("red", 20, 20, copy=True)
    stage.add("red", 60, 60)
    broken.model.indices = [0, 1, 2, 2, 3, 4]
    assert stage.boxes() == {RED: square(60, 60)}


def test_a_shared_model_may_be_resized_while_it_is_batched(stage):
    stage = stage()
    sprites = [stage.add("red", 20, 20) for _ in range(15)]
    stage.add("red", 100, 100, copy=True, size=(2, 2))
    model = sprites[0].model
    model.vertex_count, model.index_count = 7, 9
    for index, pos in zip((4, 5, 6), ([-14, -14], [-14, 0], [0, -14])):
        model[index].pos = pos
    model.indices = [0, 1, 2, 2, 3, 0, 4, 5, 6]
    assert stage.boxes() == {RED: (6, 6, 101, 101)}
    assert len({sprite.batch_id for sprite in sprites}) > 1

    model.vertex_count = 5
    stage.remove(*sprites)
    assert stage.boxes() == {RED: square(100, 100, 2)}


def test_an_entity_for_whose_resized_model_there_is_no_room_is_left_unbatched(stage):
    stage = stage()
    grown = stage.add("red", 60, 60)
    stage.add("green")
    grown.model.vertex_count = 65
    with pytest.raises(MemoryError):
        stage.renderer.update(False, 0)
    assert stage.draw().boxes() == stage.boxes() == {GREEN: square(20, 20)}
    assert grown.batch_id == 0xFFFFFFFF


def test_a_shader_may_be_replaced_after_it_has_drawn(stage, tmpdir):
    with open(shader("positionshader")) as original:
        swapped = original.read().replace("vec2 pos;\nattribute vec2 uvs;", "vec2 uvs;\nattribute vec2 pos;")
    tmpdir.join("swapped.glsl").write(swapped.replace("texture2D(texture0, texel)", "texture2D(texture0, texel).grba"))
    stage = stage()
    stage.add("red")
    assert stage.boxes() == {RED: square(20, 20)}
    stage.renderer.shader_source = str(tmpdir / "swapped.glsl")
    assert stage.boxes() == {GREEN: square(20, 20)}


def test_a_shader_that_reads_what_the_layout_lacks_is_harmless(stage, window, gl_errors):
    gone = Stage(lambda: window.dispatch("on_draw"), RotateRenderer)
    window.add_widget(gone.world)
    gone.add("red")
    gone.picture()
    window.remove_widget(gone.world)
    del gone
    gc.collect()
    frames(2)

    stage = stage(shader_source=shader("rotateshader"))
    stage.add("red")
    stage.picture()


def test_a_shader_need_not_read_all_of_the_layout(stage):
    stage = stage(ColorRenderer, shader_source=shader("positionshader"))
    stage.add("white", color=(255, 0, 0, 255))
    assert stage.boxes() == {WHITE: square(20, 20)}
    stage.renderer.shader_source = shader("colorshader")
    assert stage.boxes() == {RED: square(20, 20)}


def test_a_widget_that_changes_its_vertex_format_takes_no_attribute_away(stage, show):
    stage = stage(RotateRenderer)
    stage.add("red")
    other = RenderContext()
    other.shader.source = shader("rotateshader")
    show(Widget()).canvas.add(other)
    with other:
        Mesh(fmt=[(b"center", 2, "float")], vertices=[0, 0], indices=[0])
        Mesh(fmt=[(b"pos", 2, "float")], vertices=[0, 0], indices=[0])
    assert [stage.boxes().get(RED) for _ in range(2)] == [square(20, 20)] * 2


def test_without_a_shader_nothing_is_drawn(show, draw, textures):
    world = show(make_world(PositionSystem2D(), Renderer(size_of_batches=1)))
    world.init_entity({"position": (20, 20), "renderer": {"texture": "red"}}, ["position", "renderer"])
    for _ in range(3):
        world.update(0)
        assert draw().boxes() == {}


def test_a_gl_error_is_logged_and_never_raised(window, gl_errors, monkeypatch, ignored):
    renderer = small_renderer(reset_blend_factor_source=12345)
    renderer._set_blend_func(None)
    renderer._reset_blend_func(None)
    assert gl_errors.pop() == ("error", "OpenGL Error (Renderer._reset_blend_func-glBlendFunc) 1280 / 500")

    monkeypatch.setattr(errprobe, "Logger", None)
    renderer._reset_blend_func(None)
    assert "plovix_core.rendering.errprobe.gl_log_debug_message" in ignored()
    assert gl.glGetError() == 0
