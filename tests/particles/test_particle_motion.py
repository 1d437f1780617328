"""Saved effects are tuned to the exact arithmetic, so it is worked out again here and compared bit for bit."""

import ctypes
from math import cos, sin, sqrt

import pytest

from support.particles import single as f

libc = ctypes.CDLL(None)
NAN, INF = float("nan"), float("inf")

LIVELY = {
    "pos_offset": (3.3, -1.7),
    "emit_angle_offset": 21.5,
    "emit_angle_variance": 170,
    "life_span": 0.7,
    "life_span_variance": 0.9,  # so that some lifetimes are drawn again
    "speed": 33.3,
    "speed_variance": 7.7,
    "gravity": (1.1, -9.8),
    "pos_variance": (4.4, 5.5),
    "radial_acceleration": 6.1,
    "radial_acceleration_variance": 2.3,
    "tangential_acceleration": -8.7,
    "tangential_acceleration_variance": 3.9,
    "max_radius": 41.3,
    "max_radius_variance": 9.1,
    "min_radius": 5.2,
    "rotate_per_second": 77,
    "rotate_per_second_variance": 31,
    "start_scale": 0.3,
    "start_scale_variance": 0.6,
    "end_scale": 0.2,
    "end_scale_variance": 0.7,
    "start_rotation": 12,
    "start_rotation_variance": 34,
    "end_rotation": -56,
    "end_rotation_variance": 78,
    "start_color": (250, 5, 100, 200),
    "start_color_variance": (20, 30, 40, 50),
    "end_color": (3, 252, 90, 10),
    "end_color_variance": (60, 70, 80, 90),
}


def radians(degrees):
    return f(f(degrees) * 0.017453292519943295)


def draw(base, variance):
    return f(base + variance * (2 * f((libc.rand() & 0x7FFF) * 3.0518509447574615e-05) - 1))


def channel(value):
    return min(max(value, 0), 255)


class Expected(object):
    """A particle of LIVELY, from an entity at `where` that is turned by `degrees`."""

    def __init__(self, mode, where, degrees):
        def vary(name, unit=f):
            return draw(unit(LIVELY[name]), unit(LIVELY[name + "_variance"]))

        def vary_color(name):
            return [int(channel(draw(*pair))) for pair in zip(LIVELY[name], LIVELY[name + "_variance"])]

        self.mode, self.time = mode, 0
        self.start = self.follow(where, degrees)
        self.angle = draw(self.direction, radians(LIVELY["emit_angle_variance"]))
        speed = vary("speed")
        self.velocity = [f(cos(self.angle) * speed), f(sin(self.angle) * speed)]
        self.life = 0
        while self.life <= 0:
            self.life = vary("life_span")
        k = f(1 / self.life)
        self.radius = vary("max_radius")
        self.shrink = f(f(f(LIVELY["max_radius"]) - f(LIVELY["min_radius"])) * k)
        self.turn = vary("rotate_per_second", radians)
        self.radial, self.tangential = vary("radial_acceleration"), vary("tangential_acceleration")
        self.scale = max(vary("start_scale"), f(0.1))
        self.growth = f(f(max(vary("end_scale"), f(0.1)) - self.scale) * k)
        self.color = vary_color("start_color")
        self.fade = [f((end - start) * k) for start, end in zip(self.color, vary_color("end_color"))]
        self.rotation = vary("start_rotation", radians)
        self.spin = f(f(vary("end_rotation", radians) - self.rotation) * k)
        if mode == 0:
            self.position = [draw(at, f(variance)) for at, variance in zip(self.start, LIVELY["pos_variance"])]
        else:
            self.position = self.on_circle() if mode == 1 else [0, 0]

    def follow(self, where, degrees):
        self.direction = f(radians(degrees) + radians(LIVELY["emit_angle_offset"]))
        c, s = f(cos(self.direction)), f(sin(self.direction))
        x, y = map(f, LIVELY["pos_offset"])
        self.centre = [f(f(f(c * x) + where[0]) - f(s * y)), f(f(f(x * s) + f(c * y)) + where[1])]
        return self.centre

    def on_circle(self):
        return [f(self.centre[0] - cos(self.angle) * self.radius), f(self.centre[1] - sin(self.angle) * self.radius)]

    def advance(self, dt):
        """Gives whether it still lives."""
        step = min(dt, f(self.life - self.time))
        self.time = f(self.time + dt) if step == dt else self.life

        def moved(value, rate):
            return f(value + f(step * rate))

        if self.mode == 1:
            self.angle, self.radius = moved(self.angle, self.turn), moved(self.radius, -self.shrink)
            self.position = self.on_circle()
        else:
            dx, dy = [f(now - start) for now, start in zip(self.position, self.start)]
            distance = max(f(sqrt(f(f(dx * dx) + f(dy * dy)))), f(0.01))
            rx, ry = f(dx / distance), f(dy / distance)
            gx, gy = map(f, LIVELY["gravity"])
            ax = f(f(f(rx * self.radial) + gx) - f(ry * self.tangential))
            ay = f(f(f(rx * self.tangential) + gy) + f(ry * self.radial))
            self.velocity = list(map(moved, self.velocity, (ax, ay)))
            self.position = list(map(moved, self.position, self.velocity))
        self.scale, self.rotation = moved(self.scale, self.growth), moved(self.rotation, self.spin)
        self.color = [channel(value) for value in map(moved, self.color, self.fade)]
        return self.time < self.life and not (self.mode == 1 and self.radius < f(LIVELY["min_radius"]))

    def check(self, entity):
        particle, tint = entity.particles, entity.color
        assert (particle.current_time, particle.total_time) == (self.time, self.life)
        assert (particle.start_pos, particle.velocity) == (self.start, self.velocity)
        assert (particle.radial_acceleration, particle.tangential_acceleration) == (self.radial, self.tangential)
        assert (particle.emit_radius, particle.emit_radius_delta) == (self.radius, self.shrink)
        assert (particle.rotation_delta, particle.scale_delta, particle.color_delta) == (
            self.spin,
            self.growth,
            self.fade,
        )
        assert list(entity.position.pos) == self.position
        assert (entity.rotate.r, entity.scale.sx, entity.scale.sy) == (self.rotation, self.scale, self.scale)
        assert [tint.r, tint.g, tint.b, tint.a] == [int(value) for value in self.color]


@pytest.mark.parametrize("mode", [0, 1, 2], ids=["gravity", "radial", "unknown"])
def test_whole_lives_bit_for_bit(fireworks, mode):
    ship = fireworks.carrier([fireworks.load(emitter_type=mode, number_of_particles=25, **LIVELY)], (100, 50), 30)
    libc.srand(7)
    entities = fireworks.emit(5)
    libc.srand(7)
    living = [(entity, Expected(mode, (100, 50), 30)) for entity in entities]
    assert len(living) == 25

    # Only radial particles follow their emitter.
    ship.position.pos, ship.rotate.r = (-20, 8), 200
    fireworks.emitters.update(0)
    while living:
        for entity, expected in living:
            expected.check(entity)
            expected.follow((-20, 8), 200)
        fireworks.particles.update(1 / 60.0)
        living = [(entity, expected) for entity, expected in living if expected.advance(f(1 / 60.0))]
        assert fireworks.alive() == [entity for entity, _ in living]


def test_a_particle_at_its_origin_feels_only_gravity(fireworks):
    fireworks.emitter(gravity=(0, -8), radial_acceleration=100, tangential_acceleration=100)
    (spark,) = fireworks.emit(0.25)
    fireworks.particles.update(0.5)
    assert (spark.particles.velocity, spark.position.pos) == ([10, -4], (5, -2))


def test_a_game_steers_a_particle_through_its_view(fireworks):
    emitter = fireworks.emitter()
    (spark,) = fireworks.emit(0.25)
    particle = spark.particles
    particle.velocity, particle.velocity_y, particle.start_pos, particle.start_x = (2, 3), 4, (5, 6), 7
    with pytest.raises(IndexError):
        particle.color_delta = (-100, NAN, 100)
    fireworks.particles.update(0.5)
    assert (spark.position.pos, particle.velocity_x, particle.start_pos, particle.start_y) == ((1, 2), 2, [7, 6], 6)
    assert (spark.color.r, spark.color.g, spark.color.b, particle.emitter) == (205, 0, 255, emitter)

    particle.total_time = NAN
    fireworks.particles.update(0.01)
    assert fireworks.alive() == []
    assert (particle.entity_id, particle.emitter, particle.color_delta) == (0xFFFFFFFF, None, [0] * 4)


@pytest.mark.parametrize("value", [NAN, INF, -INF, 3e38, -3e38, 1e-44])
def test_no_value_hangs_or_spoils_an_emitter(fireworks, value):
    """The sanitizers see to the conversions."""
    emitter = fireworks.emitter(**LIVELY)
    names = [name for name, usual in LIVELY.items() if not isinstance(usual, tuple)] + ["gravity_x", "x_offset"]
    for name, dt in [(name, 0.2) for name in names] + [(None, value)]:
        for emitter.emitter_type in (0, 1):
            if name:
                setattr(emitter, name, value)
            try:
                fireworks.emitters.update(dt)
            except ValueError:
                assert name == "life_span_variance" and value != value
            fireworks.particles.update(dt)
        for spark in fireworks.alive():
            fireworks.world.remove_entity(spark.entity_id)

        emitter.life_span, emitter.life_span_variance = LIVELY["life_span"], 0
        assert len(fireworks.emit(1)) == 4, name
        fireworks.particles.update(1)
        assert fireworks.alive() == []
        fireworks.emitters.copy_data_into_emitter(emitter, "sparks")
