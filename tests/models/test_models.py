import gc
import weakref

import pytest

from plovix_core.rendering.attrib_layouts import FormatConfig, attrib_layout_4f, attrib_layout_4f4ub, attrib_layout_7f
from plovix_core.rendering.model import AttributeCountError, Vertex, VertexModel, get_test_model
from support import master_buffer, other_string, raises

SPRITE = FormatConfig("sprite", attrib_layout_4f, 16)
TURNING = FormatConfig("turning", attrib_layout_7f, 28)
TINTED = FormatConfig("tinted", attrib_layout_4f4ub, 20)
WRONG_SIZE = "Provided data doesn't match internal size"


def make_model(config=SPRITE, vertices=4, indices=6):
    return VertexModel(vertices, indices, config, master_buffer(1), master_buffer(1), "model")


def rectangle(config=SPRITE):
    model = make_model(config, 1, 1)
    model.set_textured_rectangle(100, 50, [0.0, 0.25, 1.0, 0.75])
    return model


def column(model, name):
    return [getattr(vertex, name) for vertex in model]


@pytest.mark.parametrize(
    "kind, low, high",
    [
        ("byte", -128, 127),
        ("ubyte", 0, 255),
        ("short", -32768, 32767),
        ("ushort", 0, 65535),
        ("int", -(2**31), 2**31 - 1),
        ("uint", 0, 2**32 - 1),
    ],
)
def test_integer_components_hold_their_whole_range_at_any_offset(kind, low, high):
    vertex = make_model(FormatConfig(None, [("guard", 1, "ubyte", 0), ("value", 3, kind, 1)], 13))[1]
    vertex.value = (low, high, 1.9)
    assert (vertex.guard, vertex.value) == (0, [low, high, 1])
    with raises(OverflowError, "value too large to convert to GL" + kind):
        vertex.value = [7, high + 1, 7]
    with raises(
        OverflowError, ("value too large to convert" if low else "can't convert negative value") + " to GL" + kind
    ):
        vertex.value = [low - 1, 0, 0]
    assert vertex.value == [7, high, 1]


def test_a_vertex_reads_and_writes_by_the_names_of_its_layout():
    vertex = make_model(TURNING)[0]
    vertex.pos = (0.1, 1e300)
    vertex.pos.append("only a copy")
    assert vertex.pos == vertex.__getattr__(other_string("pos")) == [0.10000000149011612, float("inf")]
    for value, stored in (1, 1.0), ([2], 2.0), ((3,), 3.0):
        vertex.rot = value
        assert vertex.rot == stored

    with raises(AttributeCountError, "Expected list of length 2 gotlist of size 1"):
        vertex.pos = 5.0
    with raises(AttributeError, ""):
        vertex.colour = 1
    with pytest.raises(AttributeError):
        del vertex.pos
    assert not hasattr(vertex, "colour") and vertex.__class__ is Vertex


@pytest.mark.parametrize(
    "entry, error",
    [
        ((2, "float", 12), ValueError),
        ((2, "float", 2**32 - 4), ValueError),
        ((2, "float", -4), OverflowError),
        ((2, "double", 0), TypeError),
        ((2, 5, 0), TypeError),
    ],
)
def test_a_broken_attribute_is_refused_before_any_of_it_is_written(entry, error):
    model = make_model(FormatConfig(None, [("all", 4, "float", 0), ("bad",) + entry], 16))
    with pytest.raises(error):
        model[0].bad = [1, 1]
    pytest.raises(error, getattr, model[0], "bad")
    assert column(model, "all") == [[0, 0, 0, 0]] * 4


def test_a_vertex_follows_its_record_and_raises_without_one():
    model = rectangle()
    first, last = model[0], model[3]
    model.vertex_count = 2
    first.pos = [1, 2]
    assert model[0].pos == [1, 2]
    pytest.raises(IndexError, getattr, last, "pos")
    del model
    gc.collect()
    assert first.pos == [1, 2]

    pytest.raises(ValueError, setattr, Vertex(SPRITE.format_dict), "pos", [0, 0])
    with raises(TypeError, "'NoneType' object is not iterable"):
        Vertex(None).pos = [0, 0]


@pytest.mark.parametrize(
    "write",
    [
        lambda model, number: setattr(model[3], "pos", [number, number]),
        lambda model, number: model.set_textured_rectangle(1, 1, [number] * 4),
        lambda model, number: setattr(model, "indices", [number] * 6) or model[0],
    ],
)
def test_a_conversion_that_empties_the_model_writes_nowhere(write):
    model = rectangle()

    class Saboteur(object):
        def __int__(self):
            model.vertex_count = model.index_count = 0
            return 1

        def __float__(self):
            return float(int(self))

    pytest.raises(IndexError, write, model, Saboteur())


@pytest.mark.parametrize(
    "config",
    [SPRITE, TURNING, FormatConfig(None, [("uvs", 2, "float", 0), ("pos", 2, "short", 8)], 12)],
)
def test_a_textured_rectangle(config):
    model = rectangle(config)
    assert column(model, "pos") == [[-50, -25], [-50, 25], [50, 25], [50, -25]]
    assert column(model, "uvs") == [[0, 0.25], [0, 0.75], [1, 0.75], [1, 0.25]]
    assert model.indices == [0, 1, 2, 2, 3, 0]


def test_a_rectangle_leaves_other_attributes_and_needs_four_uvs():
    model = make_model(TINTED)
    model.set_all_vertex_attribute("vColor", (1, 2, 3, 4))
    model.set_textured_rectangle(2, 2, [0, 0, 1, 1])
    assert column(model, "vColor") == [[1, 2, 3, 4]] * 4
    for uvs, error, message in [
        ([0, 0, 1], ValueError, "need more than 3 values to unpack"),
        ([0] * 5, ValueError, "too many values to unpack (expected 4)"),
        (None, TypeError, "'NoneType' object is not iterable"),
    ]:
        with raises(error, message):
            model.set_textured_rectangle(8, 8, uvs)
    pytest.raises(TypeError, model.set_textured_rectangle, 8, 8, (0, 0, 1, 1))
    assert model[2].pos == [1, 1]


def test_resizing_keeps_what_fits_and_never_shows_old_bytes():
    buffer = master_buffer(1)
    used = VertexModel(32, 256, SPRITE, buffer, buffer, None)
    used.set_all_vertex_attribute("pos", [9, 9])
    used.indices = [9] * 256
    del used

    model = VertexModel(2, 2, SPRITE, buffer, buffer, None)
    assert (column(model, "pos"), model.indices) == ([[0, 0]] * 2, [0, 0])
    model[1].pos, model.indices = [1, 2], [3, 4]
    model.vertex_count, model.index_count = 3, 3
    assert (column(model, "pos"), model.indices) == ([[0, 0], [1, 2], [0, 0]], [3, 4, 0])
    model.index_count = 1
    assert model.indices == [3]


def test_memory_comes_back_after_a_resize_and_after_any_failure():
    indices, vertices = master_buffer(1), master_buffer(1)
    for count, error in (65, MemoryError), (2**28, OverflowError):
        pytest.raises(error, VertexModel, count, 512, SPRITE, indices, vertices, None)
    model = VertexModel(32, 512, SPRITE, indices, vertices, None)
    model[31].pos = [1, 2]
    for count, error in (33, MemoryError), (2**28 + 1, OverflowError), (-1, OverflowError):
        pytest.raises(error, setattr, model, "vertex_count", count)
    assert model.vertex_count == 32 and model[31].pos == [1, 2]
    model.vertex_count = 16
    model.vertex_count = 32


def test_a_model_in_a_cycle_is_collected_and_gives_its_memory_back():
    class Owner(VertexModel):
        pass

    buffer = master_buffer(1)
    model = Owner(64, 0, SPRITE, buffer, buffer, None)
    model.corner = model[0]
    gone = weakref.ref(model)
    del model
    gc.collect()
    assert gone() is None
    VertexModel(64, 0, SPRITE, buffer, buffer, None)


def test_indices_and_vertices_are_written_whole_and_stop_at_the_first_fault():
    model = make_model(vertices=3, indices=3)
    with raises(Exception, WRONG_SIZE):
        model.indices = [0, 1, 2, 3]
    with raises(OverflowError, "value too large to convert to GLushort"):
        model.indices = [5, 65535, 70000]
    pytest.raises(TypeError, setattr, model, "indices", (0, 1, 2))
    assert model.indices == [5, 65535, 0]

    with raises(Exception, WRONG_SIZE):
        model.vertices = {1: {}, 2: {}, 3: {}}
    with raises(KeyError, "1"):
        model.vertices = {0: {"pos": [1, 2]}, 2: {"pos": [3, 4]}}
    pytest.raises(ValueError, setattr, model, "vertices", {})
    pytest.raises(TypeError, setattr, model, "vertices", {0: None, 2: {}})
    assert [vertex.pos for vertex in model.vertices] == [[1, 2], [0, 0], [0, 0]]

    pytest.raises(IndexError, lambda: model[3])
    pytest.raises(OverflowError, lambda: model[-1])


def test_a_copy_takes_counts_layout_and_contents_of_the_same_record_size():
    source = rectangle(FormatConfig("twin", attrib_layout_4f, 16))
    target = VertexModel(10, 12, SPRITE, master_buffer(1), master_buffer(1), "target")
    pytest.raises(ValueError, target.copy_vertex_model, rectangle(TURNING))
    assert (target.vertex_count, target.index_count, target.format_config) == (10, 12, SPRITE)

    target.copy_vertex_model(source)
    target.copy_vertex_model(target)
    assert (column(target, "uvs"), target.indices) == (column(source, "uvs"), source.indices)
    assert (target.name, target.format_config.name) == ("target", "twin")


def test_arithmetic_on_an_attribute_of_every_vertex():
    model = rectangle(TURNING)
    model.mult_all_vertex_attribute("pos", 2)
    model.add_all_vertex_attribute("pos", [100, 50, "ignored"])
    model.add_all_vertex_attribute("rot", 90)
    model.mult_all_vertex_attribute("rot", 0.5)
    for value, error in ((1, 2), TypeError), ([1], AttributeCountError):
        pytest.raises(error, model.add_all_vertex_attribute, "pos", value)
    assert column(model, "pos") == [[0, 0], [0, 100], [200, 100], [200, 0]]
    assert column(model, "rot") == [45] * 4
    pytest.raises(AttributeError, make_model(vertices=0).set_all_vertex_attribute, "rot", 1)


def test_the_sample_model():
    model = get_test_model()
    assert (column(model, "pos"), model.indices) == ([[0, 0]] * 4, [0] * 6)
