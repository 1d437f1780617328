import pytest

from plovix_core.managers import asset_depots
from plovix_core.managers.asset_depots import ModelManager, texture_manager
from plovix_core.rendering.model import AttributeCountError
from support import master_buffer
from support.world import LogLines

SPRITE = "attrib_layout_4f"


class Recording(ModelManager):
    def __init__(self):
        ModelManager.__init__(self)
        self.loads = []

    def load_model(self, *arguments, **options):
        self.loads.append((arguments, options))
        return ModelManager.load_model(self, *arguments, **options)


def with_room_for(sprites, cls=ModelManager):
    manager = cls()
    manager.allocate(master_buffer(4), {SPRITE: (64 * sprites, 12 * sprites)})
    return manager


@pytest.fixture
def ball():
    texture_manager.load_texture("managed ball", type("Sized", (object,), {"size": (8, 8)}))
    yield "managed ball"
    texture_manager.unload_texture("managed ball")


def test_an_empty_reservation_is_filled_in_for_every_layout_and_logged(monkeypatch):
    monkeypatch.setattr(asset_depots, "Logger", LogLines())
    reserved = {}
    assert ModelManager().allocate(master_buffer(1024), reserved) == 102400 * len(reserved)
    assert reserved[SPRITE] == reserved["attrib_layout_4f4ub"] == (76800, 25600)
    assert len(asset_depots.Logger) == len(reserved)
    assert (
        "info",
        "Plovix: Model Manager reserved space for attrib layout: attrib_layout_7f. 75 KiB was reserved for vertices, "
        "fitting a total of 2742. 25 KiB was reserved for indices fitting a total of 12800.",
    ) in asset_depots.Logger

    reserved = {}
    ModelManager(allocation_size=1001).allocate(master_buffer(16), reserved)
    assert reserved[SPRITE] == (751, 250)
    pytest.raises(OverflowError, ModelManager(2**31).allocate, master_buffer(1), {})


@pytest.mark.parametrize(
    "reserved, error",
    [
        (None, TypeError),
        ({SPRITE: (1, 2, 3)}, ValueError),
        ({"unknown": (64, 12)}, KeyError),
        ({SPRITE: (64, -1)}, OverflowError),
        ({SPRITE: (1024, 12)}, MemoryError),
        ({SPRITE: (2**32 - 1, 12)}, MemoryError),
    ],
)
def test_a_refused_reservation_leaves_its_layout_without_memory(reserved, error):
    manager = ModelManager()
    pytest.raises(error, manager.allocate, master_buffer(1), reserved)
    pytest.raises(KeyError, manager.load_model, SPRITE, 1, 1, "model")


def test_a_loaded_name_is_shared_and_copies_count_on_to_a_free_name():
    manager = with_room_for(8)
    assert manager.load_model(SPRITE, 1, 2, "m", do_copy=True, indices=[4, 5], vertices={0: {"pos": (1, 2)}}) == "m"
    assert manager.load_model("attrib_layout_7f", 9, 9, "m") == "m"
    manager.load_model(SPRITE, 3, 3, "m_1")
    assert [manager.copy_model("m"), manager.load_model(SPRITE, 1, 1, "m", True)] == ["m_0", "m_2"]
    assert [manager.copy_model("m", model_name=name) for name in ("m_0", "new")] == ["m_0_0", "new"]
    assert manager.key_counts == {"m": 3, "m_0": 1, "m_1": 0, "m_2": 0, "m_0_0": 0, "new": 0}
    assert all(model.name == name for name, model in manager.models.items())

    manager.models["m"][0].pos = [7, 7]
    assert (manager.models["new"][0].pos, manager.models["new"].indices) == ([1, 2], [4, 5])
    assert manager.models["m_1"].vertex_count == 3


@pytest.mark.parametrize("cls", [ModelManager, Recording])
@pytest.mark.parametrize("name", ["new", "taken"])
@pytest.mark.parametrize(
    "load, error",
    [
        (lambda manager, name: manager.load_model("attrib_layout_7f", 4, 6, name, True), KeyError),
        (lambda manager, name: manager.load_model(SPRITE, 5, 6, name, True), MemoryError),
        (lambda manager, name: manager.load_model(SPRITE, 4, 6, name, True, indices=(0,) * 6), TypeError),
        (
            lambda manager, name: manager.load_model(SPRITE, 4, 6, name, True, None, {0: {"pos": 1}, 3: {}}),
            AttributeCountError,
        ),
        (lambda manager, name: manager.load_textured_rectangle(SPRITE, 1, 1, "no such texture", name, True), KeyError),
    ],
)
def test_a_failed_load_records_nothing_and_holds_no_memory(cls, name, load, error):
    manager = with_room_for(2, cls)
    manager.load_model(SPRITE, 4, 6, "taken")
    pytest.raises(error, load, manager, name)
    assert (list(manager.models), manager.key_counts) == (["taken"], {"taken": 0})
    assert manager.copy_model("taken") == "taken_0"


def test_a_rectangle_reshapes_the_shared_model_and_goes_through_a_subclass(ball):
    manager = with_room_for(2, Recording)
    for size in 10, 20:
        assert manager.load_textured_rectangle(SPRITE, size, 4, ball, "sprite") == "sprite"
    assert manager.load_textured_rectangle(SPRITE, 30, 4, ball, "sprite", do_copy=True) == "sprite_0"
    pytest.raises(KeyError, manager.load_textured_rectangle, SPRITE, 40, 4, "no such texture", "sprite")
    assert {name: (model[2].pos, model[2].uvs) for name, model in manager.models.items()} == {
        "sprite": ([10, 2], [1, 1]),
        "sprite_0": ([15, 2], [1, 1]),
    }
    assert manager.loads[2] == ((SPRITE, 4, 6, "sprite"), {"do_copy": True})


def test_a_counted_name_without_a_model_is_built_under_itself_and_keeps_its_count(ball):
    manager = with_room_for(2)
    manager.key_counts["kept"] = 2
    pytest.raises(KeyError, manager.load_textured_rectangle, SPRITE, 10, 4, "no such texture", "kept")
    assert (manager.models, manager.key_counts) == ({}, {"kept": 2})
    assert manager.load_textured_rectangle(SPRITE, 10, 4, ball, "kept") == "kept"
    assert manager.load_model(SPRITE, 4, 6, "kept", do_copy=True) == "kept_2"
    assert manager.models["kept"][2].pos == [5, 2] and manager.key_counts == {"kept": 3, "kept_2": 0}


def test_an_unloaded_model_frees_its_memory_when_the_last_holder_lets_go():
    manager = with_room_for(1)
    held = manager.models[manager.load_model(SPRITE, 4, 6, "m")]
    manager.unload_model("m")
    assert manager.models == manager.key_counts == {}
    pytest.raises(KeyError, manager.unload_model, "m")
    pytest.raises(MemoryError, manager.load_model, SPRITE, 4, 6, "m")
    del held
    manager.load_model(SPRITE, 4, 6, "m")


@pytest.mark.parametrize("systems, removals", [("a", 1), ("aa", 1), ("ab", 2), ("abc", 3)])
def test_an_entity_stays_registered_until_its_last_renderer_lets_go(systems, removals):
    manager = ModelManager()
    register = manager.model_register
    for system in systems:
        manager.register_entity_with_model(7, system, "m")
    for _ in range(removals):
        assert register == {"m": {7: systems[-1]}}
        manager.unregister_entity_with_model(7, "m")
    assert register == {"m": {}}
    for model in "m", "unknown":
        pytest.raises(KeyError, manager.unregister_entity_with_model, 7, model)


def test_the_entities_of_an_unloaded_model_can_be_unregistered_beside_those_of_its_successor():
    manager = with_room_for(1)
    manager.load_model(SPRITE, 4, 6, "m")
    for entity, system in (1, "a"), (2, "a"), (2, "b"):
        manager.register_entity_with_model(entity, system, "m")
    manager.unload_model("m")
    assert manager.model_register == {}

    for entity in 1, 3:
        manager.register_entity_with_model(entity, "a", "m")
    for entity in 1, 2, 2:
        manager.unregister_entity_with_model(entity, "m")
    assert manager.model_register == {"m": {1: "a", 3: "a"}}
    manager.unregister_entity_with_model(1, "m")
    assert manager.model_register == {"m": {3: "a"}}
    pytest.raises(KeyError, manager.unregister_entity_with_model, 2, "m")
