import pytest

from plovix_particles import spark_layouts
from plovix_particles.spark_painters import ParticleRenderer
from support import master_buffer, native_entries, run_python
from support.particles import Fireworks
from support.pixels import BLUE, GREEN, RED, WHITE, shader
from support.stage import square


def test_particles_share_a_model_in_their_own_layout(fireworks):
    fireworks.emitter()
    model = fireworks.emit(0.25)[0].particle_renderer.model
    layout = model.format_config
    assert model.name == "attrib_layout_9f4ub_white"
    assert (layout.size, spark_layouts.rotate_offset, spark_layouts.color_offset) == (40, 36, 32)
    assert layout.format is spark_layouts.attrib_layout_9f4ub
    assert layout.format == [
        ("pos", 2, "float", 0, False),
        ("uvs", 2, "float", 8, False),
        ("center", 2, "float", 16, False),
        ("rotate", 1, "float", 36, False),
        ("scale", 2, "float", 24, False),
        ("v_color", 4, "ubyte", 32, True),
    ]


def test_batches_without_room_name_the_particle_renderer():
    with pytest.raises(MemoryError) as caught:
        ParticleRenderer().allocate(master_buffer(64), {"general": 10})
    assert native_entries(caught)[1] == "plovix_particles.spark_painters.ParticleRenderer.setup_batch_manager"


def test_two_imports_let_a_layout_name_every_system():
    run_python(
        "-c",
        "import plovix_particles.emitter, plovix_particles.spark_painters\n"
        "from kivy.factory import Factory as F\n"
        "F.EmitterSystem, F.ParticleSystem, F.ParticleRenderer, F.ScaleSystem2D, F.ColorSystem",
    )


def test_each_particle_is_placed_sized_turned_and_tinted(fireworks, show, draw):
    show(fireworks.world)
    fireworks.emitter((20, 20), start_color=(255, 128, 0, 255), start_scale=2)
    fireworks.emitter((50, 20), start_color=(0, 255, 0, 51))
    fireworks.emitter((40, 80), texture="flag", start_rotation=90)
    first, _, flag = fireworks.emit(0.25)
    flag.scale.sx, flag.scale.sy = 4, 1.5

    fireworks.renderer.update(False, 0)
    turned = {RED: (34, 64, 46, 80), BLUE: (34, 80, 46, 96), (0, 51, 0): square(50, 20)}
    assert draw().boxes() == dict(list(turned.items()) + [((255, 128, 0), square(20, 20, 16))])
    fireworks.world.remove_entity(first.entity_id)
    fireworks.renderer.update(False, 0)
    assert draw().boxes() == turned


def test_a_broken_or_resized_shared_model_is_drawn_safely(fireworks, show, draw):
    show(fireworks.world)
    fireworks.emitter((20, 20))
    fireworks.emitter((60, 60), texture="green")
    white, _ = fireworks.emit(0.25)
    model = white.particle_renderer.model
    model.indices = [0, 1, 2, 2, 3, 4]
    fireworks.renderer.update(False, 0)
    assert draw().boxes() == {GREEN: square(60, 60)}

    model.vertex_count, model.index_count = 7, 9
    for index, pos in zip((4, 5, 6), ([-14, -14], [-14, 0], [0, -14])):
        model[index].pos = pos
    model.indices = [0, 1, 2, 2, 3, 0, 4, 5, 6]
    fireworks.renderer.update(False, 0)
    assert draw().boxes() == {WHITE: (6, 6, 24, 24), GREEN: square(60, 60)}


def test_a_static_renderer_keeps_its_last_forced_frame(textures, show, draw):
    fireworks = Fireworks(renderer=ParticleRenderer(static_rendering=True, size_of_batches=1))
    show(fireworks.world)
    fireworks.emitter((20, 20))
    (spark,) = fireworks.emit(0.25)
    fireworks.renderer.update(True, 0)
    spark.position.x = 60
    for _ in range(3):
        assert draw().boxes() == {WHITE: square(20, 20)}
        fireworks.renderer.update(False, 0)


GAME = """
    ArenaCore:
        id: world
        zones: {{"general": 10, "particles": 10}}
        size_of_arenacore: 4096
        PositionSystem2D:
            arenacore: world
            zones: ["general", "particles"]
        RotateSystem2D:
            arenacore: world
            zones: ["general", "particles"]
        ScaleSystem2D:
            arenacore: world
            zones: ["particles"]
        ColorSystem:
            arenacore: world
            zones: ["particles"]
        EmitterSystem:
            arenacore: world
            zones: ["general"]
            update_time: 0.25
            particle_system: particles
        ParticleSystem:
            id: particles
            arenacore: world
            zones: ["particles"]
            update_time: 0.25
        ParticleRenderer:
            arenacore: world
            zones: ["particles"]
            size_of_batches: 4
            shader_source: {!r}
"""


def test_an_effect_runs_its_course_in_a_game_from_a_layout(start, textures, show, draw):
    world = show(start(GAME.format(shader("particleshader")), "emitters", "particles", "particle_renderer"))
    emitters = world.host_registry["emitters"]
    effect = {"texture": "green", "number_of_particles": 4, "speed": 80, "end_scale": 1}
    emitters.load_effect_from_data(effect, "exhaust")
    components = {"position": (20, 10), "rotate": 90, "emitters": ["exhaust"]}
    ship = world.init_entity(components, ["position", "rotate", "emitters"])

    def heights_after_a_step():
        world.update(0.25)
        picture = draw()
        return [y for y in range(30, 128, 10) if picture.at(20, y) == GREEN]

    seen = [heights_after_a_step() for _ in range(6)]
    assert seen[-2:] == [[30, 50, 70]] * 2
    world.remove_entity(ship)
    assert [heights_after_a_step() for _ in range(3)] == [[50, 70], [70], []]
