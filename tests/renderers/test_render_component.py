import json

import pytest
from PIL import Image

from plovix_core.rendering.batching import MaxBatchException
from support import other_string
from support.pixels import BLUE, GREEN, RED
from support.stage import square
from support.world import frames


@pytest.fixture
def atlas(textures, tmpdir):
    """One page with the regions "left", which is red, and "right", which is green."""
    page = Image.new("RGBA", (32, 16), RED)
    page.paste(GREEN + (255,), (16, 0, 32, 16))
    page.save(str(tmpdir / "page.png"))
    tmpdir.join("page.atlas").write(json.dumps({"page.png": {"left": [4, 4, 8, 8], "right": [20, 4, 8, 8]}}))
    textures.load_atlas(str(tmpdir / "page.atlas"))
    yield
    textures.unload_texture("page.png")


def test_width_and_height_reshape_the_model(stage):
    stage = stage()
    sprite = stage.add("flag", 50, 50)
    sprite.width, sprite.height = 40, 10
    sprite.width = 0
    assert stage.boxes() == {RED: (30, 45, 50, 55), BLUE: (50, 45, 70, 55)}

    sprite.width = -20
    assert (sprite.width, sprite.height) == (20, 10)
    assert stage.boxes() == {BLUE: (40, 45, 50, 55), RED: (50, 45, 60, 55)}


def test_a_texture_of_the_same_page_keeps_the_batch_and_any_other_changes_it(stage, atlas):
    stage = stage()
    sprite = stage.add("left")
    stage.add("right", -20)
    assert stage.boxes() == {RED: square(20, 20)}

    for name, batch_id, color in [("right", 0, GREEN), ("blue", 1, BLUE), ("left", 0, RED)]:
        sprite.texture_key = name
        assert (sprite.texture_key, sprite.batch_id) == (name, batch_id)
        assert stage.boxes() == {color: square(20, 20)}


def test_another_model_takes_over_the_entity_and_keeps_its_texture(stage):
    stage = stage()
    sprite = stage.add("red")
    old = sprite.model.name
    sprite.model = stage.models.load_textured_rectangle("attrib_layout_4f", 30, 30, "green", "large")
    assert stage.boxes() == {RED: square(20, 20, 30)}
    assert (stage.models.model_register[old], stage.models.model_register["large"]) == ({}, {0: "renderer"})


def test_counts_resize_the_model_and_the_room(stage):
    stage = stage()
    sprite = stage.add("red", copy=True)
    stage.add("red", -20)
    sprite.vertex_count, sprite.index_count = 60.5, 3
    assert (sprite.vertex_count, sprite.model.vertex_count, sprite.index_count, sprite.batch_id) == (60, 60, 3, 1)
    picture = stage.picture()
    assert (picture.at(17, 22), picture.at(22, 17)) == (RED, (0, 0, 0))


@pytest.mark.parametrize(
    "name, value, error",
    [
        ("model", "typo", KeyError),
        ("model", None, KeyError),
        ("model", other_string("wide"), TypeError),
        ("model", "wide", MaxBatchException),
        ("texture_key", "typo", KeyError),
        ("texture_key", "green", MaxBatchException),
        ("vertex_count", -1, OverflowError),
        ("vertex_count", 60, MaxBatchException),
        ("index_count", 10**8, MemoryError),
        ("index_count", "6", TypeError),
        ("width", "8", TypeError),
        ("render", 0, TypeError),
        ("batch_id", 1, AttributeError),
    ],
)
def test_a_failed_assignment_changes_nothing(stage, name, value, error):
    stage = stage(max_batches=1)
    stage.models.load_model("attrib_layout_4f", 60, 6, "wide")
    sprite = stage.add("red")
    stage.add("red", -20)

    def state():
        registered = {model: dict(users) for model, users in stage.models.model_register.items()}
        return sprite.model, sprite.texture_key, sprite.batch_id, sprite.vertex_count, registered, stage.boxes()

    before = state()
    with pytest.raises(error):
        setattr(sprite, name, value)
    assert state() == before


def test_a_static_renderer_redraws_the_batch_that_a_failed_assignment_emptied(stage):
    stage = stage(static_rendering=True, force_update=True, size_of_batches=128)
    sprite = stage.add("red")
    frames()
    with pytest.raises(MemoryError):
        sprite.vertex_count = 8000  # the batch has room for them, but the model manager has not
    frames()
    assert stage.boxes() == {RED: square(20, 20)}


def test_what_needs_a_batch_a_texture_or_four_corners_raises_without(stage):
    stage = stage()
    hidden = stage.add("red")
    stage.renderer.unbatch_entity(hidden.entity_id)
    triangle = stage.add("red", model_key=stage.models.load_model("attrib_layout_4f", 3, 3, "triangle"))
    for sprite, name, value, error in [
        (hidden, "vertex_count", 5, IndexError),
        (hidden, "model", "triangle", IndexError),
        (hidden, "texture_key", "green", IndexError),
        (triangle, "width", 10, IndexError),
        (triangle, "texture_key", "green", IndexError),
        (stage.add(None, model_key=hidden.model.name), "texture_key", "red", KeyError),
    ]:
        before = getattr(sprite, name)
        with pytest.raises(error):
            setattr(sprite, name, value)
        assert getattr(sprite, name) == before
