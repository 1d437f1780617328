"""A small world with every kind of system, drawn off screen. Its zones are easy to fill."""

import os

from kivy.graphics import Fbo
from kivy.graphics.opengl import glFinish
from kivy.graphics.texture import Texture

from plovix_core.managers.asset_depots import texture_manager
from plovix_core.systems.camerarig import CameraRig
from plovix_core.systems.fieldplan import FieldPlan
from plovix_core.systems.placement_units import PositionSystem2D
from plovix_core.systems.renderers import ColorRenderer, Renderer, RotateRenderer
from plovix_core.systems.size_units import ScaleSystem2D
from plovix_core.systems.tint_units import ColorSystem
from plovix_core.systems.turn_units import RotateSystem2D
from plovix_particles.emitter import EmitterSystem
from plovix_particles.particle import ParticleSystem
from plovix_particles.spark_painters import ParticleRenderer
from support import ROOT
from support.world import make_world

TEXTURES = ["stress_a", "stress_b", "stress_c"]
RENDERERS = ["renderer", "rotate_renderer", "color_renderer"]
ZONES = {"general": 60, "few": 4, "particles": 60}
TICK = 1 / 60.0


def load_texture(name):
    texture_manager.load_texture(name, Texture.create(size=(4, 4)))


def unload_textures():
    for name in set(TEXTURES) & set(texture_manager.loaded_textures):
        texture_manager.unload_texture(name)


class Scene(object):
    def __init__(self, *own_systems):
        def renderer(kind, shader):
            path = os.path.join(ROOT, "examples", "shaders", shader + "shader.glsl")
            return kind(size_of_batches=2, max_batches=12, shader_source=path)

        particles = ParticleSystem()
        self.systems = list(own_systems) + [
            PositionSystem2D(),
            RotateSystem2D(),
            ScaleSystem2D(),
            ColorSystem(),
            EmitterSystem(particle_system=particles),
            particles,
            renderer(Renderer, "position"),
            renderer(RotateRenderer, "rotate"),
            renderer(ColorRenderer, "color"),
            renderer(ParticleRenderer, "particle"),
            CameraRig(currentmap=FieldPlan()),
        ]
        self.world = make_world(*self.systems, zones=ZONES, system_count=16, size_of_arenacore=2048)
        self.emitters = self.world.host_registry["emitters"]
        unload_textures()
        for emitter_type, name in enumerate(TEXTURES):
            load_texture(name)
            effect = {"texture": name, "number_of_particles": 6, "life_span": 0.1, "emitter_type": emitter_type % 2}
            self.emitters.load_effect_from_data(effect, name)
        self.fbo = Fbo(size=(32, 32))
        self.fbo.add(self.world.canvas)

    def draw(self):
        self.fbo.ask_update()
        self.fbo.draw()
        glFinish()  # as showing a frame would; until then the driver keeps all that was uploaded
