"""Draws the example's art and saves its two effects. Run it again after changing either; it needs Pillow."""

import math
import os
import random
import shutil
import tempfile

from kivy.atlas import Atlas
from PIL import Image, ImageDraw, ImageFilter

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "assets")
OVERSAMPLING = 4

EFFECTS = {
    "exhaust": {
        "texture": "glow",
        "emitter_type": 0,
        "number_of_particles": 220,
        "life_span": 1.1,
        "life_span_variance": 0.3,
        "pos_offset": [30, 0],
        "emit_angle_offset": 180,
        "emit_angle_variance": 11,
        "speed": 150,
        "speed_variance": 50,
        "gravity": [0, -40],
        "start_scale": 0.42,
        "end_scale": 0.12,
        "start_color": [255, 170, 70, 210],
        "end_color": [200, 40, 140, 0],
    },
    "vortex": {
        "texture": "glow",
        "emitter_type": 1,
        "number_of_particles": 900,
        "life_span": 4.0,
        "emit_angle_variance": 180,
        "max_radius": 150,
        "max_radius_variance": 25,
        "min_radius": 22,
        "rotate_per_second": 70,
        "rotate_per_second_variance": 30,
        "start_scale": 0.12,
        "end_scale": 0.36,
        "end_scale_variance": 0.15,
        "start_color": [50, 110, 255, 90],
        "start_color_variance": [40, 60, 0, 40],
        "end_color": [90, 230, 255, 150],
    },
}


def noise(size, cells, seed):
    """Smooth grey clouds with about `cells` features across, as a function of a pixel that gives 0 to 1."""
    rng = random.Random(seed)
    layers = []
    for octave in range(4):
        side = cells * 2**octave
        coarse = Image.new("L", (side, side))
        coarse.putdata([rng.randrange(256) for _ in range(side * side)])
        layers.append((0.5**octave / 1.875 / 255, coarse.resize(size, Image.BICUBIC).load()))
    return lambda x, y: sum(weight * pixels[x, y] for weight, pixels in layers)


def paint(size, colour_at):
    """An image from a function of a pixel and of its place, from -1 to 1, that gives RGBA from 0 to 255."""
    width, height = size
    image = Image.new("RGBA", size)
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            colour = colour_at(x, y, (2 * x + 1.0) / width - 1, (2 * y + 1.0) / height - 1)
            pixels[x, y] = tuple(int(max(0, min(255, channel))) for channel in colour)
    return image


def nebula():
    size = (480, 320)
    violet, teal = noise(size, 4, 5), noise(size, 5, 12)

    def colour_at(x, y, u, v):
        a, b = max(0, violet(x, y) - 0.38) ** 1.5 * 3, max(0, teal(x, y) - 0.42) ** 1.5 * 3
        return 7 + 120 * a + 5 * b, 8 + 25 * a + 90 * b, 22 + 130 * a + 120 * b, 255

    return paint(size, colour_at).convert("RGB")


def glow():
    return paint((64, 64), lambda x, y, u, v: (255, 255, 255, 255 * max(0, 1 - math.hypot(u, v)) ** 2))


def star():
    def colour_at(x, y, u, v):
        fade = max(0, 1 - math.hypot(u, v))
        return 255, 255, 255, 255 * (1.6 * fade**4 + fade * max(0, 1 - 9 * min(abs(u), abs(v))))

    return paint((32, 32), colour_at)


def planet(side, dark, light, seed):
    clouds = noise((side, side), 3, seed)

    def colour_at(x, y, u, v):
        reach = math.hypot(u, v) / 0.9
        if reach > 1:
            return light + (150 * max(0, 1 - (reach - 1) * 9) ** 2,)
        depth = math.sqrt(1 - reach**2)
        band = 0.5 + 0.5 * math.sin(9 * (v + 0.25 * u) + 2 * depth + 7 * clouds(x, y))
        lit = max(0.07, 0.62 * depth - 0.55 * u - 0.5 * v) + 0.5 * (1 - depth) ** 4
        return tuple(lit * (a + band * (b - a)) for a, b in zip(dark, light)) + (255,)

    return paint((side, side), colour_at)


def polygons(side, shapes):
    """Smooth-edged shapes, each a colour and points from -1 to 1."""
    large = side * OVERSAMPLING
    image = Image.new("RGBA", (large, large), shapes[0][0] + (0,))
    for colour, points in shapes:
        ImageDraw.Draw(image).polygon([((1 + u) * large / 2, (1 - v) * large / 2) for u, v in points], colour + (255,))
    return image.filter(ImageFilter.SMOOTH).resize((side, side), Image.LANCZOS)


def rock(seed):
    rng = random.Random(seed)

    def ring(radius, count=9):
        polar = [
            (2 * math.pi * (n + rng.uniform(-0.3, 0.3)) / count, radius * rng.uniform(0.72, 1)) for n in range(count)
        ]
        return [(reach * math.cos(angle), reach * math.sin(angle)) for angle, reach in polar]

    outer, inner = ring(0.95), ring(0.55)
    shapes = [((84, 80, 98), outer), ((132, 124, 140), inner)]
    for n in range(len(outer)):
        shade = int(92 + 42 * math.sin(2 * math.pi * n / len(outer)) + rng.uniform(-10, 10))
        shapes.append(((shade, shade - 5, shade + 12), [outer[n - 1], outer[n], inner[n], inner[n - 1]]))
    return polygons(64, shapes)


def ship():
    """It points along x, which is an angle of 0."""
    half = [
        ((232, 93, 76), [(0.25, 0.12), (-0.55, 0.85), (-0.85, 0.85), (-0.5, 0.15)]),
        ((70, 78, 104), [(-0.45, 0), (-0.45, 0.2), (-0.82, 0.16), (-0.82, 0)]),
        ((236, 240, 250), [(0.97, 0), (0.3, 0.22), (-0.6, 0.27), (-0.68, 0)]),
        ((70, 200, 255), [(0.55, 0), (0.2, 0.12), (-0.05, 0.1), (-0.05, 0)]),
    ]
    shaded = [(tuple(int(0.78 * c) for c in colour), [(u, -v) for u, v in points]) for colour, points in half]
    return polygons(96, half + shaded)


def save_art():
    nebula().save(os.path.join(ASSETS, "nebula.png"), optimize=True)
    sprites = {"glow": glow(), "star": star(), "ship": ship()}
    sprites["giant"] = planet(256, (150, 70, 60), (255, 205, 150), 3)
    sprites["moon"] = planet(96, (40, 110, 150), (170, 240, 230), 8)
    sprites.update(("rock%d" % n, rock(n)) for n in range(3))

    folder = tempfile.mkdtemp()
    paths = [os.path.join(folder, name + ".png") for name in sorted(sprites)]
    for path, name in zip(paths, sorted(sprites)):
        sprites[name].save(path)
    Atlas.create(os.path.join(ASSETS, "sprites"), paths, 512)
    shutil.rmtree(folder)


def save_effects():
    from plovix_particles.emitter import EmitterSystem, ParticleEmitter

    for name, parameters in EFFECTS.items():
        emitter = ParticleEmitter(name)
        for parameter, value in parameters.items():
            setattr(emitter, parameter, value)
        EmitterSystem().pickle_effect(emitter, os.path.join(ASSETS, name + ".pxp"))


if __name__ == "__main__":
    save_art()
    save_effects()
