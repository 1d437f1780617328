"""Ways to get a world that is ready for entities."""

from kivy.clock import Clock

from plovix_core.arenacore import ArenaCore
from plovix_core.memory_handlers.utils import memrange


def make_world(*systems, **properties):
    """An allocated world whose children are these systems, with no tick scheduled: call `update` yourself.

    A system that names no zones gets all of the world's.
    """
    properties.setdefault("zones", {"general": 20})
    world = properties.pop("cls", ArenaCore)(**properties)
    for system in systems:
        system.arenacore = world
        system.zones = system.zones or list(world.zones)
        world.add_system(system)
        world.add_widget(system)
    world.allocate()
    return world


def frames(count=1):
    """Runs the real clock's callbacks for some frames, without drawing."""
    for _ in range(count):
        Clock.tick()


def live(store):
    """The entity ids of the records in use in `world.entities` or in a pooled system's `components`."""
    return [view.entity_id for view in memrange(store)]


class LogLines(list):
    """Takes the place of a module's Logger, and keeps (level, line)."""

    def __getattr__(self, level):
        return lambda line: self.append((level, line))


def in_use(system):
    """The entity ids of a system's components, plain or pooled."""
    if isinstance(system.components, list):
        return [component.entity_id for component in system.components if component]
    return live(system.components)


def fill(make, full=MemoryError):
    """Calls `make` until it raises `full`, and gives what it made."""
    made = []
    while True:
        try:
            made.append(make())
        except full:
            return made
