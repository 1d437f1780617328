import gc

import pytest
from kivy.graphics import RenderContext, VertexInstruction
from kivy.graphics import opengl as gl
from kivy.graphics.vertex import VertexFormat, VertexFormatException
from kivy.uix.widget import Widget

from plovix_core.memory_handlers.block import MemoryBlock
from plovix_core.rendering import attrib_layout, batching, errprobe
from plovix_core.rendering.attrib_layout import PXAttribLayout
from plovix_core.rendering.batching import BatchManager, IndexedBatch
from plovix_core.rendering.cycle_records import FixedFrameData
from plovix_core.rendering.facetset import FacetSet
from plovix_core.rendering.gpubank import GpuBank, VBOTargetException, VBOUsageException
from plovix_core.systems.renderers import ColorRenderer, RotateRenderer
from support import PY2, master_buffer, other_string, raises, reachable
from support.pixels import BLUE, GREEN, RED, shader
from support.stage import small_renderer, square
from support.world import LogLines

if PY2:
    import __builtin__ as builtins
else:
    import builtins

POS = ("pos", 2, "float", 0, False)


def test_a_layout_is_a_kivy_vertex_format_with_any_string_for_a_name():
    names = "pos", other_string("pos"), bytearray(b"pos")
    assert isinstance(PXAttribLayout(16, *[[name, 4, "ubyte", 4, 1] for name in names]), VertexFormat)
    assert attrib_layout.AttribLayoutException is VertexFormatException


def test_a_unicode_name_is_read_as_the_interpreter_converts_text():
    layout = (b"p\xc3\xb6s".decode("utf-8"), 2, "float", 0, False)
    if PY2:
        pytest.raises(UnicodeEncodeError, PXAttribLayout, 16, layout)
    else:
        PXAttribLayout(16, layout)


@pytest.mark.parametrize(
    "arguments, error, message",
    [
        ((16,), VertexFormatException, "No format specified"),
        ((-1, ("pos", 2, "double", 0, False)), VertexFormatException, "Unknow format type 'double'"),
        ((-1, POS), OverflowError, "can't convert negative value to unsigned int"),
        ((16, POS[:4]), ValueError, "need more than 4 values to unpack"),
        ((16, POS + (0,)), ValueError, r"too many values to unpack \(expected 5\)"),
        ((16, (7,) + POS[1:]), TypeError, "must be a string"),
        ((), TypeError, "argument"),
    ],
)
def test_a_bad_layout_is_refused(arguments, error, message):
    with pytest.raises(error, match=message):
        PXAttribLayout(*arguments)


def test_a_bank_checks_its_target_and_then_its_usage():
    layout, block = PXAttribLayout(8, POS), MemoryBlock(64, 8, 1)
    bank = GpuBank(layout, block, "stream", "array")
    assert repr(bank) == "<GpuBank at %x id=None>" % id(bank)

    with pytest.raises(VBOTargetException) as caught:
        GpuBank(layout, block, "static", "Array")
    assert caught.value.args == ("Unknown type for VBO target:", "Array", "Only accepts: 'array', 'elements'")
    with pytest.raises(VBOUsageException) as caught:
        GpuBank(layout, block, None, "elements")
    assert caught.value.args == ("Unknown type for VBO usage:", None, "Only accepts: 'stream',")
    with pytest.raises(TypeError):
        FixedFrameData(block, None, layout)


def manager(master, size=256, batches=20, vertex_size=28, smallest=4):
    layout = PXAttribLayout(vertex_size, POS)
    return BatchManager(size, batches, 2, layout, master, "triangles", "C", ["a", "b"], smallest, None)


def test_a_manager_logs_its_sizes_before_it_takes_memory(monkeypatch):
    monkeypatch.setattr(batching, "Logger", LogLines())
    with pytest.raises(MemoryError):
        manager(master_buffer(20479))
    line = (
        "Plovix: Batches for canvas: C will have 9362 verts and 131072 indices.VBO will be 256 in KiB per frame "
        "with 40 total vbos, an estimated 2340 enities fit in each batch with 4 verts per entity"
    )
    assert batching.Logger == [("info", line)]
    manager(master_buffer(20480))


@pytest.mark.parametrize(
    "sizes, error",
    [
        ({"vertex_size": 0}, ZeroDivisionError),
        ({"smallest": 0}, ZeroDivisionError),
        ({"size": 2**22}, OverflowError),
        ({"batches": 2**13}, OverflowError),
    ],
)
def test_a_manager_refuses_sizes_that_make_no_sense(sizes, error):
    with pytest.raises(error):
        manager(master_buffer(1), **sizes)


def test_instructions_built_by_hand_draw_nothing_and_say_why(show, draw, ignored):
    unallocated = MemoryBlock(64, 2, 1)
    frame = FixedFrameData(unallocated, unallocated, PXAttribLayout(8, POS))
    context = RenderContext()
    show(Widget()).canvas.add(context)
    with context:
        assert isinstance(FacetSet(), VertexInstruction)
        FacetSet(batch=IndexedBatch(0, 0, 0, 1, [frame], 4, None))
    assert draw().boxes() == {}
    assert ignored() == ""

    context.add(FacetSet(batch=IndexedBatch(0, 0, 0, 0, None, 4, None)))
    draw()
    assert "IndexedBatch.draw_frame" in ignored()

    with raises(TypeError, "Cannot convert int to plovix_core.rendering.batching.IndexedBatch"):
        FacetSet(batch=1)


def test_a_batch_built_by_hand_takes_no_frame_or_block_that_the_engine_uses(stage):
    """Clearing such a batch would empty the room of a renderer's batch, or a store's bookkeeping."""
    stage = stage()
    stage.add("red", 20, 20)
    stage.add("red", 60, 20)
    stage.picture()
    found = reachable(stage.world)
    frames = [thing for thing in found if isinstance(thing, FixedFrameData)]
    blocks = [thing for thing in found if isinstance(thing, MemoryBlock)]
    unallocated, layout = MemoryBlock(64, 2, 1), PXAttribLayout(8, POS)
    assert frames and blocks

    def by_hand(frame):
        return FacetSet(batch=IndexedBatch(0, 0, 0, 1, [frame], 4, None))

    for frame in frames:
        with raises(ValueError, "a frame of vbos is another batch's"):
            by_hand(frame)
    for block in blocks:
        for pair in [(block, unallocated), (unallocated, block)]:
            with raises(ValueError, "the block is not the data of a GL buffer, or is another buffer's"):
                by_hand(FixedFrameData(pair[0], pair[1], layout))
    gc.collect()
    stage.add("blue", 40, 20)
    assert stage.boxes() == {RED: (16, 16, 64, 24), BLUE: square(40, 20)}


def test_the_probe_reads_its_logger_as_the_module_would(gl_errors, monkeypatch, ignored):
    renderer = small_renderer(reset_blend_factor_source=12345)
    line = ("error", "OpenGL Error (Renderer._reset_blend_func-glBlendFunc) 1280 / 500")
    monkeypatch.delattr(errprobe, "Logger")
    monkeypatch.setattr(builtins, "Logger", LogLines(), raising=False)
    renderer._reset_blend_func(None)
    assert builtins.Logger == [line]

    monkeypatch.delattr(builtins, "Logger")
    renderer._reset_blend_func(None)
    printed = ignored()
    assert "plovix_core.rendering.errprobe.gl_log_debug_message" in printed
    assert "NameError" in printed and "name 'Logger' is not defined" in printed
    assert gl.glGetError() == 0


def test_layouts_of_several_renderers_share_the_window_also_after_a_relink(stage, draw, tmpdir):
    plain, turned, tinted = stage(), stage(RotateRenderer), stage(ColorRenderer)
    plain.add("green")
    turned.add("flag", 60, 40, rotate=90, size=(40, 10))
    tinted.add("white", 100, 20, color=(255, 128, 0, 255))
    expected = {GREEN: square(20, 20), RED: (55, 20, 65, 40), BLUE: (55, 40, 65, 60), (255, 128, 0): square(100, 20)}

    def boxes():
        for each in (plain, turned, tinted):
            each.world.update(0)
        return draw().boxes()

    assert [boxes() for _ in range(3)] == [expected] * 3
    with open(shader("positionshader")) as original:
        swapped = original.read().replace("vec2 pos;\nattribute vec2 uvs;", "vec2 uvs;\nattribute vec2 pos;")
    tmpdir.join("swapped.glsl").write(swapped)
    plain.renderer.shader_source = str(tmpdir / "swapped.glsl")
    assert [boxes() for _ in range(3)] == [expected] * 3
