"""A renderer's properties, canvas, trigger and memory."""

import os

import pytest
from kivy.factory import Factory
from kivy.graphics import Callback

from plovix_core.systems.placement_units import PositionSystem2D
from plovix_core.systems.pooledcomphost import NotAllocatedError
from plovix_core.systems.renderers import ColorRenderer, PhysicsRenderer, RenderComponent, Renderer, RotateRenderer
from support import NO_INDEX, master_buffer, native_entries
from support.pixels import RED, shader
from support.stage import small_renderer, square
from support.world import frames, make_world

pytestmark = pytest.mark.usefixtures("window")


@pytest.mark.parametrize(
    "kind, system_names, vertex_size, estimate, size",
    [
        (Renderer, ["renderer", "position"], 16, 21761, 22302720),
        (PhysicsRenderer, ["renderer", "position"], 16, 21761, 22302720),
        (RotateRenderer, ["rotate_renderer", "position", "rotate"], 28, 21577, 22097920),
        (ColorRenderer, ["color_renderer", "position", "color"], 20, 22016, 22548480),
    ],
)
def test_defaults_and_the_memory_that_they_take(kind, system_names, vertex_size, estimate, size):
    renderer = kind()
    assert (renderer.system_id, renderer.system_names) == (system_names[0], system_names)
    assert (renderer.attrib_layout_size, renderer.type_size) == (vertex_size, 48)
    assert renderer.component_type is RenderComponent
    assert (kind.__name__ in Factory.classes) == (kind is not PhysicsRenderer)

    assert renderer.get_size_estimate({"general": 10}) == 4 + estimate
    # Not a byte for the batches' rows: measuring must not need any.
    renderer.allocate(master_buffer(4 + 20480), {"general": 10})
    assert renderer.get_system_size() == 4096 + size


def test_the_trigger_is_made_by_init_and_cannot_be_replaced():
    class Uninitialised(Renderer):
        def __init__(self, **kwargs):
            pass

    assert Uninitialised().update_trigger is None
    renderer = Renderer()
    assert callable(renderer.update_trigger)
    for attempt in (lambda: setattr(renderer, "update_trigger", None), lambda: delattr(renderer, "update_trigger")):
        with pytest.raises(AttributeError):
            attempt()
    with pytest.raises(TypeError, match="positional"):
        Renderer(1)


def test_before_allocation_an_update_does_nothing_and_the_rest_raises():
    renderer = Renderer()
    renderer._update(0)
    with pytest.raises(NotAllocatedError):
        renderer.get_system_size()
    with pytest.raises(NotAllocatedError):
        renderer.clear_component(0)
    with pytest.raises(MemoryError):
        renderer.allocate(master_buffer(8), {"general": 10})
    renderer.update(True, 0)


@pytest.mark.parametrize(
    "kind, name",
    [
        (Renderer, "Renderer"),
        (RotateRenderer, "RotateRenderer"),
        (ColorRenderer, "ColorRenderer"),
        (PhysicsRenderer, "Renderer"),
    ],
)
def test_batches_without_room_name_the_kind_that_sets_them_up(kind, name):
    with pytest.raises(MemoryError) as caught:
        kind().allocate(master_buffer(64), {"general": 10})
    assert native_entries(caught)[:2] == [
        "plovix_core.systems.renderers.Renderer.allocate",
        "plovix_core.systems.renderers.%s.setup_batch_manager" % name,
    ]


def test_a_shader_is_loaded_by_any_assignment_and_by_nothing_else(layout, monkeypatch):
    monkeypatch.chdir(os.path.dirname(shader("positionshader")))
    assert Renderer().canvas.shader.source is None
    assert Renderer(shader_source="positionshader.glsl").canvas.shader.source == "positionshader.glsl"
    ruled = layout("Renderer:\n    shader_source: 'positionshader.glsl'")
    assert ruled.canvas.shader.source == "positionshader.glsl"
    assert [type(each) for each in ruled.canvas.before.children + ruled.canvas.after.children] == [Callback] * 2


def test_a_shader_source_that_is_no_string_touches_no_file(tmpdir):
    renderer, descriptor = Renderer(), os.open(str(tmpdir.ensure("shader.glsl")), os.O_RDONLY)
    try:
        with pytest.raises(TypeError, match="shader_source must be a string, not int"):
            renderer.on_shader_source(renderer, descriptor)
        os.fstat(descriptor)
    finally:
        os.close(descriptor)
    assert renderer.canvas.shader.source is None


def test_ticks_and_the_trigger_reach_a_subclass_once_each(stage):
    calls = []

    class Watched(Renderer):
        def update(self, force_update, dt):
            calls.append(force_update)

    stage = stage(Watched, force_update=True)
    stage.world.update(10)
    sprites = [stage.add("red") for _ in range(3)]
    frames(2)
    assert calls == [False, True]

    stage.remove(*sprites)
    frames(2)
    stage.renderer.force_update = False
    stage.add("red")
    frames(2)
    assert calls == [False, True, True]


def test_too_few_system_names_are_refused_at_allocation():
    with pytest.raises(ValueError, match="RotateStruct2D"):
        make_world(small_renderer(RotateRenderer, system_names=["rotate_renderer", "position"]))


@pytest.mark.parametrize("names", [["renderer", "rotate"], ["position", "renderer"]])
def test_systems_of_the_wrong_kind_are_refused(stage, names):
    stage = stage(system_names=names)
    with pytest.raises(TypeError, match="system_names"):
        stage.add("red")
    assert stage.boxes() == {}


def test_further_system_names_are_gathered_but_not_read(stage):
    stage = stage(system_names=["renderer", "position", "color"])
    stage.renderer.system_names.append("too late")
    stage.add("red", -20)
    stage.add("red")
    assert stage.boxes() == {RED: square(20, 20)}


def test_another_renderers_records_are_refused(textures):
    world = make_world(PositionSystem2D(), small_renderer(), small_renderer(system_id="second"))
    components = {"position": (0, 0), "renderer": {"texture": "red"}, "second": {"texture": "red"}}
    with pytest.raises(ValueError, match="own system_id"):
        world.init_entity(components, ["position", "renderer", "second"])


def test_a_second_allocation_lets_go_of_the_first(stage):
    stage = stage()
    old = stage.add("red")
    stage.picture()
    stage.renderer.allocate(master_buffer(64), {"general": 10})
    assert (old.entity_id, stage.boxes()) == (NO_INDEX, {})
    stage.add("red", 60, 60)
    assert stage.boxes() == {RED: square(60, 60)}


def test_properties_are_read_in_their_order():
    """A game's subclass may compute them, and see the order."""
    callbacks = ["canvas", "_set_blend_func", "_reset_blend_func"]
    batches = ["size_of_batches", "max_batches", "frame_count", "system_names", "smallest_vertex_count", "arenacore"]
    blending = ["blend_factor_source", "blend_factor_dest", "reset_blend_factor_source", "reset_blend_factor_dest"]
    reads = []

    class Watched(Renderer):
        def __getattribute__(self, name):
            if name in callbacks + batches + blending:
                reads.append(name)
            return Renderer.__getattribute__(self, name)

    def taken():
        read = [name for name in reads if name not in callbacks]
        del reads[:]
        return read

    renderer = Watched()
    # Each blend callback goes on a part of the canvas, which is read first.
    assert reads[-4:] == ["canvas", "_set_blend_func", "canvas", "_reset_blend_func"]
    del reads[:]
    renderer.allocate(master_buffer(4 + 20480), {"general": 10})
    assert taken() == batches
    renderer._set_blend_func(None)
    renderer._reset_blend_func(None)
    assert taken() == blending
