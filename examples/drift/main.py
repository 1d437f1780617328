"""Drift: a ship, a belt of rocks and a vortex. The world and its systems are declared in drift.kv."""

import math
import os
import random

from kivy.app import App
from kivy.clock import Clock
from kivy.factory import Factory
from kivy.properties import BooleanProperty, StringProperty

# Importing a module is what lets the layout file name its classes.
from plovix_core import arenacore  # noqa: F401
from plovix_core.managers.asset_depots import texture_manager
from plovix_core.systems import (  # noqa: F401
    camerarig,
    fieldplan,
    placement_units,
    renderers,
    size_units,
    tint_units,
    turn_units,
)
from plovix_core.systems.comphost import CompHost
from plovix_core.uix import stagepanes  # noqa: F401
from plovix_particles import emitter, particle, spark_painters  # noqa: F401

HERE = os.path.dirname(os.path.abspath(__file__))
MAP_WIDTH, MAP_HEIGHT = 2400, 1600
CENTRE = (MAP_WIDTH / 2.0, MAP_HEIGHT / 2.0)


class OrbitSystem(CompHost):
    """Carries entities round an ellipse about the map's centre. Without a `spin`, one faces where it goes."""

    system_id = StringProperty("orbit")
    updateable = BooleanProperty(True)

    def init_component(self, component_index, entity_id, zone, args):
        super(OrbitSystem, self).init_component(component_index, entity_id, zone, args)
        # A view lasts as long as its entity, so it pays to look it up once.
        orbit, entity = self.components[component_index], self.arenacore.entities[entity_id]
        orbit.position = entity.position
        orbit.rotate = entity.rotate if "rotate" in entity.load_order else None
        self.advance(orbit, 0)

    def update(self, dt):
        for orbit in filter(None, self.components):
            self.advance(orbit, dt)

    def advance(self, orbit, dt):
        orbit.phase += orbit.speed / orbit.radius * dt
        across, up = math.cos(orbit.phase), math.sin(orbit.phase)
        orbit.position.pos = (CENTRE[0] + orbit.radius * across, CENTRE[1] + 0.62 * orbit.radius * up)
        if orbit.rotate and orbit.spin is None:
            orbit.rotate.r = math.degrees(math.atan2(0.62 * across, -up))
        elif orbit.rotate:
            orbit.rotate.r += orbit.spin * dt


class TwinkleSystem(CompHost):
    """Lets stars drift slowly to the left, and brighten and fade."""

    system_id = StringProperty("twinkle")
    updateable = BooleanProperty(True)

    def update(self, dt):
        entities = self.arenacore.entities
        for twinkle in filter(None, self.components):
            star = entities[twinkle.entity_id]
            twinkle.phase += 2 * dt
            star.color.a = 190 + 65 * math.sin(twinkle.phase)
            star.position.x = (star.position.x - 6 * dt) % MAP_WIDTH


Factory.register("OrbitSystem", cls=OrbitSystem)
Factory.register("TwinkleSystem", cls=TwinkleSystem)


class DriftApp(App):
    kv_file = os.path.join(HERE, "drift.kv")
    following = BooleanProperty(True)
    random = random.Random(7)

    def shader(self, name):
        return os.path.join(HERE, os.pardir, "shaders", name + ".glsl")

    def on_start(self):
        self.world = self.root.world
        # The systems join the world a frame after they are built.
        Clock.schedule_once(lambda dt: self.world.init_arenacore(["camera", "rotate_renderer"], self.populate))

    def populate(self):
        texture_manager.load_image(os.path.join(HERE, "assets", "nebula.png"))
        texture_manager.load_atlas(os.path.join(HERE, "assets", "sprites.atlas"))
        for effect in ("exhaust", "vortex"):
            self.world.host_registry["emitters"].load_effect(os.path.join(HERE, "assets", effect + ".pxp"))

        self.create(position=CENTRE, renderer={"texture": "nebula", "size": (MAP_WIDTH, MAP_HEIGHT)})
        self.create(position=CENTRE, rotate=0, emitters=["vortex"])
        self.create_stars(1500)
        self.create_rocks(260)
        self.create(position=(0, 0), planet_renderer={"texture": "giant"}, orbit=self.orbit(450, 8, phase=1.1))
        self.create(position=(0, 0), planet_renderer={"texture": "moon"}, orbit=self.orbit(400, 14, phase=2.4))
        self.ship = self.create(
            position=(0, 0),
            rotate=0,
            rotate_renderer={"texture": "ship", "size": (72, 72)},
            emitters=["exhaust"],
            orbit=self.orbit(290, 150, phase=1.6),
        )

        self.camera = self.world.host_registry["camera"]
        self.camera.look_at(CENTRE)
        self.camera.entity_to_focus = self.ship
        self.world.add_state("menu", "menu", systems_paused=["orbit", "camera"])
        self.world.add_state("play", "play", systems_unpaused=["orbit", "camera"])
        self.camera.update_render_state()
        self.world.state = "menu"

    def on_following(self, app, following):
        self.camera.focus_entity = following

    def create(self, zone="general", **components):
        """A component may need others that the entity has already, so the plain data goes first."""
        first = ["position", "rotate", "color"]
        order = [name for name in first if name in components] + sorted(set(components) - set(first))
        return self.world.init_entity(components, order, zone)

    def orbit(self, radius, speed, phase, spin=None):
        return {"radius": float(radius), "speed": speed, "phase": phase, "spin": spin}

    def create_stars(self, count):
        uniform, choice = self.random.uniform, self.random.choice
        # Sprites of one texture share a model, and with it their size, so each size of star needs its own.
        dim, bright = [self.model("star", side) for side in (6, 9, 13)], self.model("star", 24)
        for n in range(count):
            star = {
                "position": (uniform(0, MAP_WIDTH), uniform(0, MAP_HEIGHT)),
                "color": choice([(255, 255, 255, 220), (170, 200, 255, 220), (255, 220, 170, 200)]),
                "color_renderer": {"texture": "star", "model_key": choice(dim) if n % 12 else bright},
            }
            if n % 12 == 0:
                star["twinkle"] = {"phase": uniform(0, 7)}
            self.create("stars", **star)

    def create_rocks(self, count):
        uniform = self.random.uniform
        kinds = [("rock%d" % (n % 3), side) for n, side in enumerate((12, 14, 18, 22, 30, 46))]
        kinds = [{"texture": texture, "model_key": self.model(texture, side)} for texture, side in kinds]
        for _ in range(count):
            self.create(
                "rocks",
                position=(0, 0),
                rotate=uniform(0, 360),
                rotate_renderer=self.random.choice(kinds),
                orbit=self.orbit(
                    self.random.gauss(690, 70), uniform(15, 40), uniform(0, 2 * math.pi), uniform(-70, 70)
                ),
            )

    def model(self, texture, side):
        name = "%s_%d" % (texture, side)
        return self.world.model_manager.load_textured_rectangle("attrib_layout_4f", side, side, texture, name)


if __name__ == "__main__":
    DriftApp().run()
