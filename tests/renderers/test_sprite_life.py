"""How entities get their models and their batches, and what is left when they, or their world, are gone."""

import gc
import os
import random
import weakref

import pytest

from plovix_core.entity import NoComponentActiveError
from plovix_core.managers import asset_depots
from plovix_core.managers.asset_depots import ModelManager
from plovix_core.rendering import batching
from plovix_core.rendering.attrib_layouts import FormatConfig
from plovix_core.rendering.batching import MaxBatchException
from plovix_core.rendering.facetset import FacetSet
from plovix_core.rendering.model import VertexModel
from plovix_core.systems import renderers
from plovix_core.systems.comphost import CompHost
from plovix_core.systems.placement_units import PositionSystem2D
from plovix_core.systems.renderers import ColorRenderer, Renderer
from plovix_core.systems.tint_units import ColorSystem
from support import NO_INDEX, ROOT, master_buffer, native_entries, other_string, run_python
from support.pixels import BLUE, GREEN, RED, WHITE, gl_buffer_count
from support.stage import Stage, small_renderer, square
from support.world import LogLines, live, make_world

SHARED = "attrib_layout_4f_red"


def batches_on_canvas(renderer):
    return sum(isinstance(each, FacetSet) for each in renderer.canvas.children)


def test_entities_of_one_texture_share_a_model_of_the_last_size(stage):
    stage = stage()
    first, second = stage.add("red"), stage.add("red", size=(20, 4))
    assert first.model is second.model is stage.models.models[SHARED]
    assert (first.width, first.height) == (20, 4)
    assert stage.models.model_register[SHARED] == {first.entity_id: "renderer", second.entity_id: "renderer"}

    stage.remove(first)
    assert stage.models.model_register[SHARED] == {second.entity_id: "renderer"}
    assert (first.entity_id, first.batch_id, first.texture_key, first.render) == (NO_INDEX, NO_INDEX, None, False)


@pytest.mark.parametrize("copy_name, shared_name", [(None, SHARED), ("mine", "mine")])
def test_even_the_first_copy_is_a_model_of_its_own(stage, copy_name, shared_name):
    stage = stage()
    copy = stage.add("red", copy=True, copy_name=copy_name, size=(2, 2))
    copy_model = copy.model.name
    assert list(stage.models.models) == [copy_model] == [shared_name + "_0"]
    # The name is the later sharers': their model is built when the first of them comes.
    shared = stage.add("red", 60, 60, copy_name=copy_name)
    stage.add("red", 100, 100, copy_name=copy_name, size=(4, 4))
    assert (copy.width, shared.width, shared.model.name) == (2, 4, shared_name)
    assert stage.boxes() == {RED: (19, 19, 102, 102)}

    stage.remove(copy)
    stage.models.unload_model(copy_model)
    assert list(stage.models.models) == [shared_name] and len(stage.models.model_register[shared_name]) == 2


def test_a_model_by_name_is_shared_or_copied_and_needs_no_texture(stage):
    stage = stage()
    stage.models.load_textured_rectangle("attrib_layout_4f", 10, 10, "red", "tile")
    shared = stage.add(None, model_key="tile", copy_name="unused")
    copy = stage.add("green", 60, 60, model_key="tile", copy=True, copy_name="mine")
    assert (shared.model.name, shared.texture_key, copy.model.name) == ("tile", None, "mine_0")
    assert sorted(stage.models.models) == ["mine_0", "tile"]
    # A later entity that names the copy's base name shares, and resizes, a model that is built for it then.
    namesake = stage.add("blue", 100, 100, copy_name="mine", size=(4, 4))
    assert (namesake.model.name, namesake.width, copy.width) == ("mine", 4, 10)
    assert stage.boxes() == {WHITE: square(20, 20, 10), GREEN: square(60, 60, 10), BLUE: square(100, 100, 4)}


def test_a_subclass_of_the_model_manager_is_called_by_name(stage):
    calls = []

    def watched(name):
        return lambda *args, **kwargs: calls.append(name) or getattr(ModelManager, name)(*args, **kwargs)

    names = ["load_textured_rectangle", "register_entity_with_model", "unregister_entity_with_model"]
    stage = stage()
    stage.world.model_manager = type("Watched", (ModelManager,), {name: watched(name) for name in names})()
    stage.world.model_manager.allocate(stage.world.master_buffer, {})
    stage.remove(stage.add("red"))
    assert calls == names


def test_a_texture_manager_of_the_games_own_is_called_by_name(stage, textures, monkeypatch):
    class Renaming(object):
        """Knows the textures in capitals, at twice their size, mirrored, and under other keys."""

        def get_texkey_from_name(self, name):
            return textures.get_texkey_from_name(name.lower()) + 1000

        def get_texname_from_texkey(self, key):
            return textures.get_texname_from_texkey(key - 1000).upper()

        def get_size(self, key):
            return 16, 16

        def get_uvs(self, key):
            return [1, 0, 0, 1]

        def get_groupkey_from_texkey(self, key):
            return key

        def get_texkey_in_group(self, key, group_key):
            return key == group_key

        def get_texture(self, key):
            return textures.get_texture(key - 1000)

    for module in (asset_depots, batching, renderers):
        monkeypatch.setattr(module, "texture_manager", Renaming())
    stage = stage()
    sprite = stage.add("FLAG")
    assert stage.boxes() == {BLUE: (12, 12, 20, 28), RED: (20, 12, 28, 28)}
    sprite.texture_key = "GREEN"
    assert (sprite.texture_key, stage.boxes()) == ("GREEN", {GREEN: square(20, 20, 16)})


@pytest.mark.parametrize(
    "arguments, error, message",
    [
        ({"texture": "typo"}, KeyError, "typo"),
        ({"texture": None}, KeyError, "None"),
        ({"texture": None, "model_key": "typo"}, KeyError, "typo"),
        ({"copy": 1}, TypeError, "Cannot convert int to bool"),
        ({"render": 1}, TypeError, "Cannot convert int to bool"),
        ({"size": (10,)}, ValueError, "need more than 1 value to unpack"),
        ({"size": (1, 2, 3)}, ValueError, r"too many values to unpack \(expected 2\)"),
        ({"copy_name": other_string("mine")}, TypeError, "incorrect type"),
        ({"model_key": other_string("tile")}, TypeError, "incorrect type"),
        ({"texture": None, "copy": True, "copy_name": "mine"}, KeyError, "None"),
        ({"model_key": "typo", "copy": True, "copy_name": "mine"}, KeyError, "typo"),
    ],
)
def test_bad_arguments_leave_no_component_and_no_model(stage, arguments, error, message):
    stage = stage()
    stage.models.load_textured_rectangle("attrib_layout_4f", 10, 10, "red", "tile")
    with pytest.raises(error, match=message):
        stage.add(**dict({"texture": "red"}, **arguments))
    assert live(stage.renderer.components) == []
    assert (list(stage.models.models), stage.models.key_counts) == (["tile"], {"tile": 0})


def test_a_model_too_narrow_for_pos_and_uvs_is_refused(stage):
    stage, memory = stage(), master_buffer(1)
    narrow = FormatConfig("narrow", [("pos", 2, "float", 0, False)], 8)
    stage.models.models["thin"] = VertexModel(4, 6, narrow, memory, memory, "thin")
    with pytest.raises(ValueError, match="too small"):
        stage.add("red", model_key="thin")
    with pytest.raises(ValueError, match="too small"):
        stage.add("red").model = "thin"


def test_a_failed_creation_takes_the_sprite_off_its_model_whatever_its_renderer_raised(textures, ignored):
    class Raising(Renderer):
        def remove_component(self, index):
            raise LookupError("remove_component broke")

    class Failing(CompHost):
        def init_component(self, index, entity_id, zone, args):
            raise ZeroDivisionError

    sprites = small_renderer(Raising)
    world = make_world(PositionSystem2D(), sprites, Failing(system_id="failing"))
    order = ["position", "renderer", "failing"]
    with pytest.raises(ZeroDivisionError):
        world.init_entity({"position": (1, 2), "renderer": {"texture": "red"}, "failing": {}}, order)
    assert "remove_component broke" in ignored()
    assert live(sprites.components) == [] and world.model_manager.model_register[SHARED] == {}


@pytest.mark.parametrize(
    "sprite, made",
    [
        ({"copy": True}, []),
        ({"copy": True, "copy_name": "q"}, []),
        ({"model_key": "tile", "copy": True}, []),
        ({"copy": False}, [SHARED]),  # shared, and made for the first sharer, who happened to fail
    ],
    ids=["copy", "named copy", "copy of a model", "shared"],
)
@pytest.mark.parametrize("failure", ["later system", "and a raising renderer", "full batches", "by create_component"])
def test_a_failed_creation_unloads_the_copy_that_it_made(textures, ignored, sprite, made, failure):
    class Raising(Renderer):
        def remove_component(self, index):
            if failure == "and a raising renderer":
                raise LookupError("remove_component broke")
            super(Raising, self).remove_component(index)

    class Failing(CompHost):
        def init_component(self, index, entity_id, zone, args):
            raise ZeroDivisionError

    sprites = small_renderer(Raising, max_batches=1)
    # Room for sixteen rectangles.
    world = make_world(
        PositionSystem2D(),
        sprites,
        Failing(system_id="failing"),
        model_format_allocations={"attrib_layout_4f": (16 * 64, 16 * 12)},
    )
    models = world.model_manager
    models.load_textured_rectangle("attrib_layout_4f", 10, 10, "red", "tile")
    order = ["position", "renderer", "failing"]
    if failure in ("full batches", "by create_component"):
        order.remove("failing")
        for _ in range(16):
            world.init_entity({"position": (1, 2), "renderer": {"model_key": "tile"}}, order)
    lone = world.init_entity({"position": (1, 2)}, ["position"])
    before = dict(models.models)

    for _ in range(20):
        with pytest.raises((ZeroDivisionError, MaxBatchException)):
            if failure == "by create_component":
                sprites.create_component(lone, "general", dict(sprite, texture="red"))
            else:
                world.init_entity({"position": (1, 2), "renderer": dict(sprite, texture="red"), "failing": {}}, order)
    assert [name for name in models.models if name not in before] == made
    assert all(models.models[name] is model for name, model in before.items())
    assert [name for name, entities in models.model_register.items() if name != "tile" and entities] == []
    assert models.copy_model("tile") in models.models  # and the memory is free again


def copies_world(manager=ModelManager, systems=(), **renderer):
    """A world with room for sixteen rectangles besides the model "tile", and its renderer."""
    sprites = small_renderer(**renderer)
    world = make_world(PositionSystem2D(), sprites, *systems, zones={"general": 64})
    world.model_manager = manager()
    world.model_manager.allocate(world.master_buffer, {"attrib_layout_4f": (17 * 64, 17 * 12)})
    world.model_manager.load_textured_rectangle("attrib_layout_4f", 10, 10, "red", "tile")
    return world, sprites


def test_a_copy_that_the_game_unloads_gives_its_memory_back_while_its_entity_lives(textures):
    world = copies_world()[0]
    models = world.model_manager
    entity_ids = []
    for _ in range(40):
        entity_ids.append(
            world.init_entity(
                {"position": (1, 2), "renderer": {"model_key": "tile", "copy": True}}, ["position", "renderer"]
            )
        )
        sprite = world.entities[entity_ids[-1]].renderer
        copy = sprite.model.name
        sprite.model = "tile"
        models.unload_model(copy)
    assert list(models.models) == ["tile"] and len(models.model_register["tile"]) == 40
    # And the game goes on: its entities leave, and their model stays with the game.
    for entity_id in entity_ids:
        world.remove_entity(entity_id)
    assert list(models.models) == ["tile"] and live(world.entities) == []


def test_a_failed_creation_unloads_no_model_that_was_there_before_its_copy(textures):
    class Pooling(ModelManager):
        """Hands out a spare made before, and makes the next spare meanwhile."""

        def copy_model(self, model_to_copy, model_name=None):
            self.load_textured_rectangle("attrib_layout_4f", 10, 10, "red", "spare%d" % len(self.models))
            return "spare"

    world, sprites = copies_world(Pooling, max_batches=1)
    models = world.model_manager
    models.load_textured_rectangle("attrib_layout_4f", 10, 10, "red", "spare")
    for _ in range(16):
        world.init_entity({"position": (1, 2), "renderer": {"model_key": "tile"}}, ["position", "renderer"])
    lone = world.init_entity({"position": (1, 2)}, ["position"])
    for _ in range(3):
        with pytest.raises(MaxBatchException):
            sprites.create_component(lone, "general", {"model_key": "tile", "copy": True})
    assert sorted(models.models) == ["spare", "spare2", "spare3", "spare4", "tile"]


def test_a_failed_load_takes_back_only_a_model_that_it_made(textures):
    class Pooling(ModelManager):
        """Once there is a "spare", hands it out for any load, and makes the next spare meanwhile."""

        def load_model(self, format_name, vertex_count, index_count, name, do_copy=False):
            if "spare" not in self.models:
                return ModelManager.load_model(self, format_name, vertex_count, index_count, name, do_copy)
            ModelManager.load_model(self, format_name, 4, 6, "spare%d" % len(self.models))
            return "spare"

    world = copies_world(Pooling)[0]
    models = world.model_manager
    models.load_textured_rectangle("attrib_layout_4f", 10, 10, "red", "spare")
    drawn = world.entities[
        world.init_entity({"position": (1, 2), "renderer": {"model_key": "spare"}}, ["position", "renderer"])
    ]
    with pytest.raises(KeyError):
        models.load_textured_rectangle("attrib_layout_4f", 10, 10, "no such texture", "other")
    assert models.models["spare"] is drawn.renderer.model
    assert sorted(models.models) == ["spare", "spare2", "tile"]


class Nester(CompHost):
    """Runs `inner` for its entity as it fills a component, may catch what batches raise, and may fail after it."""

    inner = catches = fails_after = None

    def init_component(self, index, entity_id, zone, args):
        super(Nester, self).init_component(index, entity_id, zone, args)
        try:
            self.made.append(self.inner(entity_id))
        except MaxBatchException:
            if not self.catches:
                raise
        if self.fails_after:
            raise ZeroDivisionError


COPY = {"model_key": "tile", "copy": True}


@pytest.mark.parametrize("outer", ["init_entity", "create_component"])
@pytest.mark.parametrize("inner", ["same entity", "another entity"])
@pytest.mark.parametrize(
    "inner_fails, catches, fails_after",
    [(True, True, False), (True, False, False), (False, False, True)],
    ids=["inner fails and is caught", "inner fails and ends the outer", "inner succeeds and the outer fails"],
)
def test_a_creation_inside_another_takes_back_what_it_made_when_it_fails(
    textures, outer, inner, inner_fails, catches, fails_after
):
    nester = Nester(system_id="nester")
    world, sprites = copies_world(systems=[nester], max_batches=1)
    models = world.model_manager
    nester.catches, nester.fails_after = catches, fails_after
    if inner == "same entity":
        nester.inner = lambda entity_id: sprites.create_component(entity_id, "general", COPY)
    else:
        nester.inner = lambda _: world.init_entity({"position": (3, 4), "renderer": COPY}, ["position", "renderer"])
    # Full batches make the inner call fail once it has made its copy.
    fillers = [
        world.init_entity({"position": (1, 2), "renderer": {"model_key": "tile"}}, ["position", "renderer"])
        for _ in range(16 if inner_fails else 0)
    ]
    outer_lives, other_lives = catches, inner == "another entity" and fails_after

    # More rounds than model memory has rooms, each as the game would go on after it.
    for _ in range(20):
        nester.made, made = [], None
        lone = world.init_entity({"position": (1, 2)}, ["position"])
        try:
            if outer == "init_entity":
                made = world.init_entity({"position": (1, 2), "nester": {}}, ["position", "nester"])
            else:
                nester.create_component(lone, "general", {})
                made = lone
        except (MaxBatchException, ZeroDivisionError):
            assert not outer_lives
        else:
            assert outer_lives
        other = nester.made[0] if other_lives else None

        kept = (
            fillers + [lone] + ([made] if outer_lives and outer == "init_entity" else []) + ([other] if other else [])
        )
        assert sorted(live(world.entities)) == sorted(kept)
        assert live(sprites.components) == fillers + ([other] if other else [])
        assert [part.entity_id for part in nester.components if part] == ([made] if outer_lives else [])
        row = world.id_ledger.get_entity_entry(lone)
        assert row[1 + sprites.system_index] == NO_INDEX
        assert (row[1 + nester.system_index] != NO_INDEX) == (made == lone)
        copies = [world.entities[other].renderer.model.name] if other else []
        assert sorted(models.models) == sorted(["tile"] + copies)
        registered = {name: sorted(entities) for name, entities in models.model_register.items() if entities}
        assert registered == dict({"tile": fillers} if fillers else {}, **{name: [other] for name in copies})

        for name in copies:
            models.unload_model(name)
        if made == lone:  # not in its order, so its removal would leave it
            nester.remove_component(row[1 + nester.system_index])
        for entity_id in set(kept) - set(fillers):
            world.remove_entity(entity_id)

    # Every room of the batch and of model memory is free again.
    for entity_id in fillers:
        world.remove_entity(entity_id)
    nester.inner, nester.fails_after = (lambda entity_id: sprites.create_component(entity_id, "general", COPY)), False
    for _ in range(16):
        world.init_entity({"position": (1, 2), "nester": {}}, ["position", "nester"])
    assert len(live(sprites.components)) == len(models.models) - 1 == 16


def test_batches_fill_in_order_and_the_longest_parked_is_reused_first(stage):
    stage = stage()
    reds = [stage.add("red") for _ in range(17)]
    green, blue = stage.add("green"), stage.add("blue")
    assert [sprite.batch_id for sprite in reds + [green, blue]] == [0] * 16 + [1, 2, 3]
    stage.remove(reds[3])
    assert stage.add("red").batch_id == 0

    with pytest.raises(MaxBatchException) as caught:
        stage.add("white")
    assert caught.value.args[:2] == ("Cannot allocate another batch: Max batches: ", 4)
    assert caught.value.args[2].startswith("raise your max_batches or size_of_batches for this renderer\n")
    assert native_entries(caught)[-6:] == [
        "plovix_core.systems.renderers.Renderer.init_component",
        "plovix_core.systems.renderers.Renderer._init_component",
        "plovix_core.systems.renderers.Renderer._batch_entity",
        "plovix_core.rendering.batching.BatchManager.batch_entity",
        "plovix_core.rendering.batching.BatchManager.get_batch_with_space",
        "plovix_core.rendering.batching.BatchManager.create_batch",
    ]

    stage.remove(blue, reds[16])
    assert batches_on_canvas(stage.renderer) == 2
    assert [stage.add(texture).batch_id for texture in ("white", "flag")] == [3, 1]


def test_failed_batching_keeps_no_room_and_no_batch(stage):
    stage = stage(max_batches=2)
    stage.models.load_model("attrib_layout_4f", 65, 6, "huge")
    with pytest.raises(MemoryError) as caught:
        stage.add("green", model_key="huge")
    # The bare MemoryError of the batch's room, under the batch's name.
    assert native_entries(caught)[-5:] == [
        "plovix_core.systems.renderers.Renderer.init_component",
        "plovix_core.systems.renderers.Renderer._init_component",
        "plovix_core.systems.renderers.Renderer._batch_entity",
        "plovix_core.rendering.batching.BatchManager.batch_entity",
        "plovix_core.rendering.batching.IndexedBatch.add_entity",
    ]
    assert batches_on_canvas(stage.renderer) == 0

    sprites = [stage.add("red")]
    for _ in range(20):
        with pytest.raises(NoComponentActiveError):
            stage.world.init_entity({"renderer": {"texture": "red"}}, ["renderer"])
    sprites += [stage.add("red") for _ in range(15)]
    assert {sprite.batch_id for sprite in sprites} == {0}
    assert len(stage.models.model_register[SHARED]) == 16


def test_a_full_model_memory_is_named_in_the_traceback(stage):
    stage = stage()
    with pytest.raises(MemoryError) as caught:
        for _ in range(10000):
            stage.remove(stage.add("red", copy=True))
    entries = native_entries(caught)
    after = entries.index("plovix_core.systems.renderers.Renderer.init_component") + 1
    assert entries[after] == "plovix_core.managers.asset_depots.ModelManager.load_textured_rectangle"


def test_batching_by_hand(stage):
    stage = stage()
    renderer, sprite = stage.renderer, stage.add("red")
    renderer.batch_entity(sprite.entity_id)
    renderer.unbatch_entity(sprite.entity_id)
    assert (sprite.batch_id, batches_on_canvas(renderer)) == (NO_INDEX, 0)
    with pytest.raises(IndexError) as caught:
        renderer.unbatch_entity(sprite.entity_id)
    assert native_entries(caught) == [
        "plovix_core.systems.renderers.Renderer.unbatch_entity",
        "plovix_core.systems.renderers.Renderer._unbatch_entity",
        "plovix_core.rendering.batching.BatchManager.unbatch_entity",
    ]
    with pytest.raises(NoComponentActiveError):
        renderer.batch_entity(stage.world.init_entity({"position": (0, 0)}, ["position"]))

    stage.remove(sprite)
    assert live(renderer.components) == [] and not stage.models.model_register[SHARED]


def test_hooks_called_by_hand_leave_no_row_behind(stage):
    stage = stage()
    renderer, cleared, refilled = stage.renderer, stage.add("red"), stage.add("red", 60, 60)
    entity_ids = cleared.entity_id, refilled.entity_id
    renderer.clear_component(0)
    renderer.init_component(1, refilled.entity_id, "general", {"texture": "green"})
    assert stage.boxes() == {GREEN: square(60, 60)}
    assert refilled.entity_id not in stage.models.model_register[SHARED]

    for entity_id in entity_ids:
        stage.world.remove_entity(entity_id)
    for hook in (renderer.remove_component, lambda index: renderer.init_component(index, 0, None, {"texture": "red"})):
        with pytest.raises(ValueError):
            hook(0)


def test_one_entity_may_have_two_renderers_of_one_model(textures):
    world = make_world(PositionSystem2D(), ColorSystem(), small_renderer(), small_renderer(ColorRenderer))
    sprite = {"texture": "red"}
    components = {"position": (0, 0), "color": (0, 0, 0, 0), "renderer": sprite, "color_renderer": sprite}
    world.remove_entity(world.init_entity(components, ["position", "color", "renderer", "color_renderer"]))
    assert live(world.entities) == []


def test_an_entity_outlives_the_unloading_of_its_model_and_texture(stage, textures):
    stage = stage()
    sprite = stage.add("red")
    stage.models.unload_model(SHARED)
    textures.unload_texture("red")
    stage.add("green", 60, 60, size=(4, 4))
    assert stage.boxes() == {RED: square(20, 20), GREEN: square(60, 60, 4)}
    stage.remove(sprite)
    assert stage.boxes() == {GREEN: square(60, 60, 4)}


def test_traces_and_what_their_handler_may_not_do(stage, monkeypatch, ignored):
    stage = stage()
    stage.add("red")
    monkeypatch.setattr(batching, "debug", True)
    monkeypatch.setattr(batching, "Logger", LogLines())
    stage.remove(stage.add("red"))
    assert batching.Logger == [
        ("debug", "Plovix: Entity: 1 batched at vertex#: 4 indices#: 6"),
        ("debug", "Plovix: Entity: 1 removed from batch at vertex#: 4 indices#: 6"),
    ]

    batching.Logger.debug = lambda line: stage.renderer.clear_component(0)
    stage.add("red", 60, 20)
    assert "while it is changing its batches" in ignored()
    assert stage.boxes() == {RED: (16, 16, 64, 24)}


def test_gl_buffers_stay_few_and_go_with_their_world(window, draw, textures):
    gc.collect()
    before = gl_buffer_count()
    stage, choose = Stage(draw), random.Random(1)
    window.add_widget(stage.world)
    for _ in range(30):
        sprites = [stage.add(choose.choice(["red", "green", "blue"])) for _ in range(10)]
        stage.world.update(0)
        draw((1, 1))
        stage.remove(*choose.sample(sprites, 10))
    assert 0 < gl_buffer_count() - before <= 3 * 2 * 2

    window.remove_widget(stage.world)
    del stage
    gc.collect()
    assert gl_buffer_count() == before


def test_a_view_that_outlives_its_world_raises(draw, textures):
    class Mortal(Renderer):
        pass

    stage = Stage(draw, Mortal)
    sprite, renderer = stage.add("red"), weakref.ref(stage.renderer)
    del stage
    gc.collect()
    assert renderer() is None and sprite.entity_id == NO_INDEX
    for name, value in [("width", 1), ("vertex_count", 4), ("model", SHARED)]:
        with pytest.raises(NoComponentActiveError):
            getattr(sprite, name)
        with pytest.raises(NoComponentActiveError):
            setattr(sprite, name, value)


def test_a_process_that_has_drawn_exits_cleanly():
    script = """
import sys
errors = sys.stderr
from kivy.core.window import Window
from plovix_core.managers import asset_depots
from plovix_core.managers.asset_depots import texture_manager
from support.pixels import RED, striped_texture
from support.stage import Stage
sys.stderr = errors
texture_manager.load_texture("red", striped_texture([RED]))
stages = [Stage(lambda: Window.dispatch("on_draw")) for _ in range(2)]
for stage in stages:
    Window.add_widget(stage.world)
    sprite = stage.add("red")
    stage.picture()
Window.remove_widget(stage.world)
"""
    assert "plovix" not in run_python("-c", script, cwd=os.path.join(ROOT, "tests"))
