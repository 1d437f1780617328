"""Measures the engine beside plain Kivy Rectangles in one run, and prints medians and ratios. See scripts/bench."""

import ctypes
import gc
import os
import random
import subprocess
import sys
from statistics import median
from time import perf_counter

os.environ.update(KIVY_NO_ARGS="1", KIVY_NO_FILELOG="1", KIVY_LOG_MODE="PYTHON")

from kivy.core.window import Window  # noqa: E402
from kivy.graphics import Canvas, Mesh, Rectangle  # noqa: E402
from kivy.graphics.opengl import glFinish  # noqa: E402
from kivy.graphics.texture import Texture  # noqa: E402

from plovix_core.arenacore import ArenaCore  # noqa: E402
from plovix_core.managers.asset_depots import texture_manager  # noqa: E402
from plovix_core.systems.placement_units import PositionSystem2D  # noqa: E402
from plovix_core.systems.renderers import Renderer  # noqa: E402
from plovix_core.systems.size_units import ScaleSystem2D  # noqa: E402
from plovix_core.systems.tint_units import ColorSystem  # noqa: E402
from plovix_core.systems.turn_units import RotateSystem2D  # noqa: E402
from plovix_particles.emitter import EmitterSystem, ParticleEmitter  # noqa: E402
from plovix_particles.particle import ParticleSystem  # noqa: E402
from plovix_particles.spark_painters import ParticleRenderer  # noqa: E402

SHADERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "examples", "shaders")
SPRITES, MANY_SPRITES, PARTICLES = 20000, 200000, 10000
SIDE = 8
TICK = 1 / 60
BYTES_PER_SPRITE = 4 * 16 + 6 * 2  # four vertices and six indices
SPRITES_PER_BATCH = 256 * 1024 // 16 // 4

texture = Texture.create(size=(SIDE, SIDE))
texture.blit_buffer(b"\xff" * SIDE * SIDE * 4, colorfmt="rgba")
texture_manager.load_texture("square", texture)


def seconds(work):
    start = perf_counter()
    work()
    return perf_counter() - start


def median_seconds(work, repetitions=21):
    work()
    return median(seconds(work) for _ in range(repetitions))


def places(count):
    generator = random.Random(1)
    return [(generator.uniform(0, Window.width), generator.uniform(0, Window.height)) for _ in range(count)]


def draw():
    Window.dispatch("on_draw")
    glFinish()


def show(canvas, work):
    """The result of `work`, run while the canvas is in the window."""
    Window.canvas.add(canvas)
    result = work()
    Window.canvas.remove(canvas)
    return result


def make_world(systems, zones, kib):
    world = ArenaCore(zones=zones, size_of_arenacore=kib)
    for system in systems:
        system.arenacore, system.zones = world, list(zones)
        world.add_system(system)
        world.add_widget(system)
    world.allocate()
    return world


class Rectangles:
    def __init__(self, count):
        self.canvas, self.places = Canvas(), places(count)

    def create(self):
        with self.canvas:
            self.items = [Rectangle(texture=texture, pos=place, size=(SIDE, SIDE)) for place in self.places]

    def move(self):
        for item in self.items:
            x, y = item.pos
            item.pos = (x + 0.125, y + 0.125)

    def frame(self):
        self.move()
        draw()


class Sprites:
    def __init__(self, count):
        batches = count // SPRITES_PER_BATCH + 1
        self.renderer = Renderer(max_batches=batches, shader_source=os.path.join(SHADERS, "positionshader.glsl"))
        kib = batches * 1100 + count // 10 + 1024
        self.world = make_world([PositionSystem2D(), self.renderer], {"general": count}, kib)
        self.canvas, self.places = self.world.canvas, places(count)

    def create(self):
        init_entity, order = self.world.init_entity, ["position", "renderer"]
        self.ids = [init_entity({"position": place, "renderer": {"texture": "square"}}, order) for place in self.places]

    def remove(self):
        remove_entity = self.world.remove_entity
        for entity_id in self.ids:
            remove_entity(entity_id)

    def look_up_views(self):
        self.items = [self.world.entities[entity_id].position for entity_id in self.ids]

    move = Rectangles.move

    def update(self):
        self.renderer.update(False, TICK)

    def frame(self):
        self.move()
        self.world.update(TICK)
        draw()


def measure_rectangles():
    def create():
        gc.collect()
        return seconds(Rectangles(SPRITES).create)

    times = {"create": median(create() for _ in range(5))}
    few, rectangles = Rectangles(PARTICLES), Rectangles(SPRITES)
    few.create()
    rectangles.create()
    times["move few"] = median_seconds(few.move)
    times["move"] = median_seconds(rectangles.move)
    times["frame"] = show(rectangles.canvas, lambda: median_seconds(rectangles.frame, 9))
    return times


def measure_sprites(count):
    sprites = Sprites(count)
    samples = {"create": [], "remove": [], "remove in order": []}
    for removal in ["remove", "remove in order"] * 5:
        samples["create"].append(seconds(sprites.create))
        if removal == "remove":
            random.shuffle(sprites.ids)
        samples[removal].append(seconds(sprites.remove))
    times = {name: median(values) for name, values in samples.items()}

    sprites.create()
    sprites.look_up_views()
    times["move"] = median_seconds(sprites.move)
    times["update"] = median_seconds(sprites.update)
    if count == SPRITES:
        times["frame"] = show(sprites.canvas, lambda: median_seconds(sprites.frame))
    return times


def measure_memmove(size):
    source, target = ctypes.create_string_buffer(b"x" * size), ctypes.create_string_buffer(size)
    return median_seconds(lambda: ctypes.memmove(target, source, size), 101)


def measure_meshes():
    """Drawing the same squares from meshes that never change: what is left of a frame when the engine costs nothing."""
    canvas, squares = Canvas(), places(SPRITES)
    for first in range(0, SPRITES, SPRITES_PER_BATCH):
        vertices, indices = [], []
        for x, y in squares[first : first + SPRITES_PER_BATCH]:
            indices += [len(vertices) // 4 + corner for corner in (0, 1, 2, 2, 3, 0)]
            for u, v in (0, 0), (0, 1), (1, 1), (1, 0):
                vertices += [x + SIDE * u, y + SIDE * v, u, v]
        canvas.add(Mesh(vertices=vertices, indices=indices, mode="triangles", texture=texture))
    return show(canvas, lambda: median_seconds(draw))


def measure_particles():
    particles = ParticleSystem()
    emitters = EmitterSystem(particle_system=particles)
    renderer = ParticleRenderer(max_batches=8, shader_source=os.path.join(SHADERS, "particleshader.glsl"))
    data = [PositionSystem2D(), RotateSystem2D(), ScaleSystem2D(), ColorSystem()]
    world = make_world(data + [emitters, particles, renderer], {"general": 1, "particles": PARTICLES + 100}, 16 * 1024)

    effect = ParticleEmitter("spray")
    effect.texture, effect.number_of_particles, effect.life_span = "square", PARTICLES, 1.0
    effect.speed, effect.emit_angle_variance, effect.gravity = 200, 180, (0, -100)
    emitters.load_effect_from_data(emitters.flatten_effect_to_dict(effect), "spray")
    world.init_entity({"position": (400, 300), "rotate": 0, "emitters": ["spray"]}, ["position", "rotate", "emitters"])
    for _ in range(120):
        world.update(TICK)
    return median_seconds(lambda: world.update(TICK), 121)


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def print_memory_of(kind):
    """Runs in a process of its own, where no memory that was freed earlier hides the growth."""

    def populate(count):
        scene = kind(count)
        scene.create()
        scene.places = None
        if kind is Sprites:
            scene.ids = scene.items = []
        show(scene.canvas, lambda: [scene.frame() for _ in range(4)])
        return scene

    scenes = [populate(10)]
    before = resident_bytes()
    scenes.append(populate(SPRITES))
    print((resident_bytes() - before) / SPRITES)


def measure_memory(kind):
    return float(subprocess.check_output([sys.executable, __file__, kind.__name__]).split()[-1])


def main():
    plain, engine, many = measure_rectangles(), measure_sprites(SPRITES), measure_sprites(MANY_SPRITES)
    micro, milli = ("us", 1e6 / SPRITES), ("ms", 1e3)
    rows = [
        ("create a sprite", engine["create"], "creating a Rectangle", plain["create"], 0.6, micro),
        ("remove one, in random order", engine["remove"], "creating a Rectangle", plain["create"], 0.6, micro),
        ("remove one, in random order", engine["remove"], "in creation order", engine["remove in order"], 1.5, micro),
        ("move all through their views", engine["move"], "moving the Rectangles", plain["move"], 0.55, milli),
        ("the renderer's update", engine["update"], "memmove", measure_memmove(SPRITES * BYTES_PER_SPRITE), 5, milli),
        ("a frame: move, update, draw", engine["frame"], "the same with Rectangles", plain["frame"], 0.25, milli),
        ("(drawing ready-made meshes)", measure_meshes(), "a frame with Rectangles", plain["frame"], None, milli),
        (
            "a tick with 10,000 particles",
            measure_particles(),
            "moving 10,000 Rectangles",
            plain["move few"],
            1.5,
            milli,
        ),
    ]
    for work in "create", "remove", "update":
        each = many[work] * SPRITES / MANY_SPRITES
        rows.append((work + " for each of 200,000", each, "for each of 20,000", engine[work], 2, micro))
    memory = measure_memory(Sprites), "a drawn Rectangle's", measure_memory(Rectangles)
    rows.append(("resident memory for a sprite",) + memory + (0.2, ("B", 1)))

    print("\n%d sprites of %d by %d pixels, on %d cores\n" % (SPRITES, SIDE, SIDE, len(os.sched_getaffinity(0))))
    line = "| {:<30} | {:>10} | {:<26} | {:>10} | {:>5} | {:<12} |"
    print(line.format("work", "median", "compared with", "median", "ratio", "aim"))
    print("|---|--:|---|--:|--:|---|")
    for work, cost, reference, reference_cost, aim, (unit, scale) in rows:
        ratio = cost / reference_cost
        verdict = "" if aim is None else "%g%s" % (aim, "" if ratio <= aim else " (missed)")
        shown = ["%.*f %s" % (0 if unit == "B" else 3, value * scale, unit) for value in (cost, reference_cost)]
        print(line.format(work, shown[0], reference, shown[1], "%.2f" % ratio, verdict))


if __name__ == "__main__":
    if len(sys.argv) > 1:
        print_memory_of(globals()[sys.argv[1]])
    else:
        main()
