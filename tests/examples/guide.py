"""Builds the guide's worlds from its own snippets, as a reader would, and runs its code in them: guide.py WORLD.

"first" is the world that the guide starts with. "particles" is that world with the particle systems added as the
guide says: the rotation, scale and colour systems, a zone "particles" of 500, and the size that it gives.
"""

import os
import re
import sys

from kivy.app import App
from kivy.clock import Clock
from kivy.lang import Builder

from plovix_core import arenacore  # noqa: F401
from plovix_core.memory_handlers.utils import memrange
from plovix_core.systems import placement_units, renderers, size_units, tint_units, turn_units  # noqa: F401
from plovix_particles import emitter, particle, spark_painters  # noqa: F401

with open("docs/guide.md") as guide:
    text = guide.read()
layouts = re.findall(r"```yaml\n(.*?)```", text, re.S)
snippets = re.findall(r"```python\n(.*?)```", text, re.S)
first_world, particle_systems = layouts[0], layouts[1]
bullets, particles = snippets[0], snippets[3]


def indented(lines):
    return "".join("    " + line if line.strip() else line for line in lines.splitlines(True))


def with_particles(layout):
    layout = layout.replace("size_of_arenacore: 4096", "size_of_arenacore: 8192")
    layout = layout.replace('"bullets": 5000}', '"bullets": 5000, "particles": 500}')
    layout = layout.replace('zones: ["general", "bullets"]', 'zones: ["general", "bullets", "particles"]', 1)
    added = [
        "%s:\n    arenacore: world\n    zones: %s\n" % (name, zones)
        for name, zones in [
            ("RotateSystem2D", '["general", "particles"]'),
            ("ScaleSystem2D", '["particles"]'),
            ("ColorSystem", '["particles"]'),
        ]
    ]
    return layout + indented("".join(added) + particle_systems)


class Reader(App):
    def build(self):
        layout = first_world if sys.argv[1] == "first" else with_particles(first_world)
        self.world = Builder.load_string(layout)
        Clock.schedule_once(lambda dt: self.world.init_arenacore(["renderer"], callback=self.read_on))
        Clock.schedule_once(self.give_up, 60)
        return self.world

    def give_up(self, dt):
        # The world waits for a missing system without end.
        print("the world never started")
        sys.stdout.flush()
        os._exit(1)

    def read_on(self):
        names = {"world": self.world}
        exec(bullets, names)
        assert list(memrange(self.world.entities)) == []
        if sys.argv[1] == "first":
            self.read_to_the_end()
        else:
            # After the first snippet, as the guide says: its atlas has the smoke's texture.
            exec(particles, names)
            # The smoke starts at once. A system without the particles' zone would fail at the first of them.
            Clock.schedule_interval(self.smoking, 0)

    def smoking(self, dt):
        if list(memrange(self.world.entities, zone="particles")):
            self.read_to_the_end()
            return False

    def read_to_the_end(self):
        print("read to the end")
        self.stop()


Reader().run()
