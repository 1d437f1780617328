"""Drawing the real window and reading it back. See the fixtures `draw` and `textures`."""

import os

from kivy.graphics import opengl as gl
from kivy.graphics.context import get_context
from kivy.graphics.texture import Texture

from support import ROOT

BLACK, WHITE = (0, 0, 0), (255, 255, 255)
RED, GREEN, BLUE = (255, 0, 0), (0, 255, 0), (0, 0, 255)


def shader(name):
    """The path of one of the example's shader files: `shader("positionshader")`."""
    return os.path.join(ROOT, "examples", "shaders", name + ".glsl")


def striped_texture(colors, size=(8, 8)):
    """An opaque texture of upright stripes of equal width, from left to right, without smoothing."""
    width, height = size
    row = bytearray()
    for x in range(width):
        row.extend(colors[x * len(colors) // width] + (255,))
    texture = Texture.create(size=size, colorfmt="rgba")
    texture.mag_filter = texture.min_filter = "nearest"
    texture.blit_buffer(bytes(row * height), colorfmt="rgba", bufferfmt="ubyte")
    return texture


class Picture(object):
    """The lower left corner of what GL has drawn. Colours are (r, g, b), and y runs upwards as in the window."""

    def __init__(self, size):
        self.width, self.height = size
        self._rgba = bytearray(gl.glReadPixels(0, 0, self.width, self.height, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE))

    def at(self, x, y):
        assert 0 <= x < self.width and 0 <= y < self.height
        start = 4 * (y * self.width + x)
        return tuple(self._rgba[start : start + 3])

    def boxes(self):
        """For each colour but black, the (left, bottom, right, top) of the edges around all its pixels."""
        boxes = {}
        for index, color in enumerate(zip(self._rgba[0::4], self._rgba[1::4], self._rgba[2::4])):
            if color != BLACK:
                y, x = divmod(index, self.width)
                left, bottom, right, _ = boxes.get(color, (x, y, x, y))
                boxes[color] = (min(left, x), bottom, max(right, x + 1), y + 1)
        return boxes


def gl_buffer_count():
    """How many GL buffers exist, once Kivy has deleted those that were left to it."""
    get_context().gl_dealloc()
    return sum(1 for name in range(1, 50000) if gl.glIsBuffer(name))
