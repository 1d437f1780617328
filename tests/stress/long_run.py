"""Creates and removes entities for a long time in a process of its own, and exits with a world still full."""

import gc
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))

from kivy.clock import Clock  # noqa: E402
from kivy.core.window import Window  # noqa: E402, F401
from scene import RENDERERS, TEXTURES, TICK, Scene  # noqa: E402

from support.pixels import gl_buffer_count  # noqa: E402

sys.stderr = sys.__stderr__
# AddressSanitizer holds freed memory back on purpose.
SANITIZED = "ASAN_OPTIONS" in os.environ


def fill(scene):
    for n in range(50):
        texture, renderer = TEXTURES[n % 3], RENDERERS[n // 3 % 3]
        components = {"position": (n, n), "rotate": n, "color": (n, n, n, n), renderer: {"texture": texture}}
        components["emitters"] = [texture] if n < 4 else []
        scene.world.init_entity(components, ["position", "rotate", "color", renderer, "emitters"])
    for _ in range(3):
        scene.world.update(2 * TICK)
    scene.draw()


def churn(scene, rounds):
    for number in range(rounds):
        scene.world.clear_entities()
        fill(scene)
        if number % 100 == 0:
            fill(Scene())
            gc.collect()
            Clock.tick()
    gc.collect()
    Clock.tick()


def resident_kib():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") // 1024


def growth_over(rounds):
    before = resident_kib()
    churn(scene, rounds)
    return resident_kib() - before


scene = Scene()
churn(scene, 300)
buffers = gl_buffer_count()
# The allocators take some time to settle, but a leak of one small object for each entity adds a MiB to every stretch.
assert SANITIZED or any(growth_over(800) < 400 for _ in range(8))
churn(scene, 200)
assert 0 < gl_buffer_count() <= buffers
print("flat")
