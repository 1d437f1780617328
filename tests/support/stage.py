"""A world with one renderer, and short ways to put sprites in it and to look at them."""

from plovix_core.systems.placement_units import PositionSystem2D
from plovix_core.systems.renderers import ColorRenderer, Renderer, RotateRenderer
from plovix_core.systems.tint_units import ColorSystem
from plovix_core.systems.turn_units import RotateSystem2D
from support.pixels import shader
from support.world import make_world

SHADERS = {RotateRenderer: "rotateshader", ColorRenderer: "colorshader"}


def small_renderer(kind=Renderer, **properties):
    """A renderer with its shader, and by default with four batches of 1 KiB: 16 sprites each in a `Renderer`."""
    properties.setdefault("shader_source", shader(SHADERS.get(kind, "positionshader")))
    properties.setdefault("size_of_batches", 1)
    properties.setdefault("max_batches", 4)
    return kind(**properties)


def square(x, y, size=8):
    """The box, as `Picture.boxes` gives it, of a square around a point."""
    return (x - size // 2, y - size // 2, x + size // 2, y + size // 2)


class Stage(object):
    def __init__(self, draw, kind=Renderer, entities=100, **properties):
        self.draw = draw
        self.renderer = small_renderer(kind, **properties)
        systems = PositionSystem2D(), RotateSystem2D(), ColorSystem(), self.renderer
        self.world = make_world(*systems, zones={"general": entities}, size_of_arenacore=6000 + entities)
        self.models = self.world.model_manager

    def add(self, texture, x=20, y=20, rotate=0, color=(255, 255, 255, 255), **arguments):
        """Creates an entity and gives its render component. `arguments` are the renderer's."""
        if texture is not None:
            arguments["texture"] = texture
        name = self.renderer.system_id
        components = {"position": (x, y), "rotate": rotate, "color": color, name: arguments}
        entity_id = self.world.init_entity(components, ["position", "rotate", "color", name])
        return getattr(self.world.entities[entity_id], name)

    def remove(self, *sprites):
        for sprite in sprites:
            self.world.remove_entity(sprite.entity_id)

    def position(self, sprite):
        return self.world.entities[sprite.entity_id].position

    def picture(self):
        """After one tick."""
        self.world.update(1 / 60.0)
        return self.draw()

    def boxes(self):
        return self.picture().boxes()
