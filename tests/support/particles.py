"""A world with all that particles need, and short ways to put effects in it."""

import struct

from plovix_core.memory_handlers.utils import memrange
from plovix_core.systems.placement_units import PositionSystem2D
from plovix_core.systems.size_units import ScaleSystem2D
from plovix_core.systems.tint_units import ColorSystem
from plovix_core.systems.turn_units import RotateSystem2D
from plovix_particles.emitter import EmitterSystem
from plovix_particles.particle import ParticleSystem
from plovix_particles.spark_painters import ParticleRenderer
from support.pixels import shader
from support.world import live, make_world


def single(number):
    """Rounded to a 32-bit float."""
    return struct.unpack("f", struct.pack("f", number))[0]


class Fireworks(object):
    """Needs the `textures` fixture. Keywords are the world's; the particle zone has room for some dozens."""

    def __init__(self, emitters=None, particles=None, renderer=None, **properties):
        self.particles = particles or ParticleSystem()
        self.emitters = emitters or EmitterSystem()
        self.emitters.particle_system = self.particles
        self.renderer = renderer or ParticleRenderer(size_of_batches=16, max_batches=3)
        self.renderer.shader_source = shader("particleshader")
        self.transforms = [PositionSystem2D(), RotateSystem2D(), ScaleSystem2D(), ColorSystem()]
        properties.setdefault("zones", {"general": 20, "particles": 30})
        self.world = make_world(*self.transforms + [self.emitters, self.particles, self.renderer], **properties)

    def load(self, name="sparks", **parameters):
        """By default four white particles a second, which live for a second."""
        self.emitters.load_effect_from_data(dict({"texture": "white", "number_of_particles": 4}, **parameters), name)
        return name

    def carrier(self, effects, position=(0, 0), rotate=0):
        """A new entity with these effects."""
        components = {"position": position, "rotate": rotate, "emitters": effects}
        return self.world.entities[self.world.init_entity(components, ["position", "rotate", "emitters"])]

    def emitter(self, position=(0, 0), rotate=0, **parameters):
        """The emitter of a new entity with one effect."""
        return self.carrier([self.load(**parameters)], position, rotate).emitters.emitters[0]

    def emit(self, dt):
        """Steps the emitters alone, and gives the new particles' entities."""
        before = set(live(self.particles.components))
        self.emitters.update(dt)
        return [entity for entity in self.alive() if entity.entity_id not in before]

    def alive(self):
        return [self.world.entities[view.entity_id] for view in memrange(self.particles.components)]

    def census(self):
        """Who has a row of the entity table, and who a slot in each system."""
        systems = self.transforms + [self.emitters, self.particles, self.renderer]
        return [live(self.world.entities)] + [live(system.components) for system in systems]
