/*
 * Draws a particle's starting values from its emitter's parameters, then ages and moves it step by
 * step. `spawn_particle` also draws the end values and divides each difference by the lifetime, so
 * `advance_particle` only has to multiply a change per second by the time that passed. Radial
 * particles get their position anew from an angle and a radius around the emitter, while the
 * others add up velocity and acceleration. All that lasts between steps is in the records, and a
 * particle has ended when its `current_time` reaches its `total_time`.
 */
#include "particles/particle_motion.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plovix {
namespace {

// Also the mask for `rand`, so it has to be a run of one bits. C guarantees that `rand` reaches at
// least this value.
constexpr int highest_roll = 0x7FFF;
constexpr float smallest_scale = 0.1f;
// Nearer to its origin than this, a particle has no direction to speak of, and its accelerations fade out.
constexpr float smallest_distance = 0.01f;

/// NaN gives the floor.
float at_least(float value, float floor) { return value > floor ? value : floor; }

// NaN becomes 0 here, which matters because callers cast the result to a byte, and casting NaN is
// undefined.
float clamp_channel(float value) { return std::min(at_least(value, 0), 255.0f); }

// Maps roll 0 to base - variance and the highest roll to about base + variance: base 10 with
// variance 4 gives 6 to 14. The sum is done in double and rounded to float once.
float vary(float base, float variance, int roll) {
    const double spread = 2.0 * (static_cast<float>(roll) * (1.0f / highest_roll)) - 1.0;
    return static_cast<float>(base + variance * spread);
}

// Uses up a roll even when the variance is 0, so setting a variance does not shift the later
// draws.
float draw(float base, float variance) { return vary(base, variance, std::rand() & highest_roll); }

Rgba draw(const Rgba& base, const Rgba& variance) {
    Rgba color;
    for (std::size_t i = 0; i < color.size(); ++i) {
        // Base 250 with variance 20 can draw 265, which is held at 255. The cast drops the
        // fraction.
        color[i] = static_cast<u8>(clamp_channel(draw(base[i], variance[i])));
    }
    return color;
}

// A lifetime changes in one direction as the roll grows, so the two extreme rolls suffice. Life
// span 1 with variance 2 spans -1 to 3 and passes; 0 with 0 throws, and so does NaN.
void require_possible_lifetime(const EmitterFields& emitter) {
    const auto lives = [&](int roll) { return vary(emitter.life_span, emitter.life_span_variance, roll) > 0; };
    if (!lives(0) && !lives(highest_roll)) {
        throw std::invalid_argument("the emitter's life_span and life_span_variance allow no lifetime above 0");
    }
}

float draw_lifetime(const EmitterFields& emitter) {
    float lifetime = 0;
    // Draws again until the lifetime is above 0, so the number of rolls varies.
    // `require_possible_lifetime` has to come first, or this might never end.
    while (!(lifetime > 0)) {
        lifetime = draw(emitter.life_span, emitter.life_span_variance);
    }
    return lifetime;
}

void put_on_circle(PositionStruct2D& position, const ParticleStruct& particle, Pair centre) {
    const double angle = particle.emit_rotation;
    // Subtracts, so the particle lies opposite to its angle: centre (100, 50), radius 10 and angle
    // 0 give (90, 50).
    position.x = static_cast<float>(centre.x - std::cos(angle) * particle.emit_radius);
    position.y = static_cast<float>(centre.y - std::sin(angle) * particle.emit_radius);
}

void orbit(ParticleStruct& particle, PositionStruct2D& position, const EmitterFields& emitter, float step) {
    particle.emit_rotation += step * particle.emit_rotation_delta;
    particle.emit_radius -= step * particle.emit_radius_delta;
    // Uses the emitter's present place, so live radial particles move along with it.
    put_on_circle(position, particle, emitter.current_pos);
    if (emitter.min_radius > particle.emit_radius) {
        particle.current_time = particle.total_time;
    }
}

float calc_distance(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

void fly(ParticleStruct& particle, PositionStruct2D& position, Pair gravity, float step) {
    const float dx = position.x - particle.start_pos.x;
    const float dy = position.y - particle.start_pos.y;
    // At the origin itself dx / distance would be 0 / 0. With the floor, a distance of 0.005 gives
    // a direction of length 0.5, and so half the acceleration.
    const float distance = at_least(calc_distance(dx, dy), smallest_distance);
    const Pair outwards{dx / distance, dy / distance};
    const float radial = particle.radial_acceleration;
    const float tangential = particle.tangential_acceleration;

    // The tangential direction is the outward one turned by a quarter, (-y, x). Velocity changes
    // before position, so the step already uses the new velocity.
    particle.velocity.x += (outwards.x * radial + gravity.x - outwards.y * tangential) * step;
    particle.velocity.y += (outwards.x * tangential + gravity.y + outwards.y * radial) * step;
    position.x += particle.velocity.x * step;
    position.y += particle.velocity.y * step;
}

/// Gives the seconds by which the particle has aged.
float age(ParticleStruct& particle, float dt) {
    const float remaining = particle.total_time - particle.current_time;
    // With 0.3 seconds left and dt 0.5, the particle ages by 0.3 only, so its changes stop at
    // their end values.
    if (remaining <= dt) {
        particle.current_time = particle.total_time;  // the sum could be rounded to either side of it
        return remaining;
    }
    particle.current_time += dt;
    return dt;
}

}  // namespace

void spawn_particle(const ParticleRecords& records, const EmitterFields& emitter) {
    // Comes before the first write, so a throw leaves the records as they were.
    require_possible_lifetime(emitter);
    auto& [particle, position, rotation, scale, tint] = records;

    particle.current_time = 0;
    particle.start_pos = emitter.current_pos;
    // One angle serves both the velocity and the orbit. Both sets of values are drawn whatever the
    // emitter's type.
    const float angle = draw(emitter.emit_angle, emitter.emit_angle_variance);
    const float speed = draw(emitter.speed, emitter.speed_variance);
    particle.velocity = {static_cast<float>(std::cos(double{angle}) * speed),
                         static_cast<float>(std::sin(double{angle}) * speed)};
    particle.total_time = draw_lifetime(emitter);
    const float per_second = 1 / particle.total_time;

    particle.emit_radius = draw(emitter.max_radius, emitter.max_radius_variance);
    // Based on the undrawn `max_radius`: with 25, `min_radius` 5 and a lifetime of 2 the radius
    // shrinks by 10 a second, so a particle born at 20 passes 5 after 1.5 seconds and ends early.
    particle.emit_radius_delta = (emitter.max_radius - emitter.min_radius) * per_second;
    particle.emit_rotation = angle;
    particle.emit_rotation_delta = draw(emitter.rotate_per_second, emitter.rotate_per_second_variance);
    particle.radial_acceleration = draw(emitter.radial_acceleration, emitter.radial_acceleration_variance);
    particle.tangential_acceleration = draw(emitter.tangential_acceleration, emitter.tangential_acceleration_variance);

    scale.sx = scale.sy = at_least(draw(emitter.start_scale, emitter.start_scale_variance), smallest_scale);
    const float end_scale = at_least(draw(emitter.end_scale, emitter.end_scale_variance), smallest_scale);
    particle.scale_delta = (end_scale - scale.sx) * per_second;

    tint.color = draw(emitter.start_color, emitter.start_color_variance);
    const Rgba end_color = draw(emitter.end_color, emitter.end_color_variance);
    for (std::size_t i = 0; i < end_color.size(); ++i) {
        particle.color[i] = tint.color[i];
        // The bytes are subtracted as ints, so fading from 200 to 50 over 2 seconds gives -75 a
        // second.
        particle.color_delta[i] = static_cast<float>(end_color[i] - tint.color[i]) * per_second;
    }

    rotation.r = draw(emitter.start_rotation, emitter.start_rotation_variance);
    particle.rotation_delta = (draw(emitter.end_rotation, emitter.end_rotation_variance) - rotation.r) * per_second;

    if (emitter.emitter_type == gravity_emitter) {
        position.x = draw(emitter.current_pos.x, emitter.pos_variance.x);
        position.y = draw(emitter.current_pos.y, emitter.pos_variance.y);
    } else if (emitter.emitter_type == radial_emitter) {
        put_on_circle(position, particle, emitter.current_pos);
    }
}

void advance_particle(const ParticleRecords& records, const EmitterFields& emitter, float dt) {
    auto& [particle, position, rotation, scale, tint] = records;
    // A NaN dt would make `current_time` NaN and so end the particle; it counts as no time
    // instead.
    const float step = age(particle, std::isnan(dt) ? 0 : dt);
    if (emitter.emitter_type == radial_emitter) {
        orbit(particle, position, emitter, step);
    } else {
        fly(particle, position, emitter.gravity, step);
    }
    scale.sx += step * particle.scale_delta;
    scale.sy += step * particle.scale_delta;
    rotation.r += step * particle.rotation_delta;
    for (std::size_t i = 0; i < particle.color.size(); ++i) {
        // Kept as a float, since a change of 0.4 a step would be lost if each step were cut to a
        // byte.
        particle.color[i] = clamp_channel(particle.color[i] + step * particle.color_delta[i]);
    }
    std::ranges::transform(particle.color, tint.color.begin(), [](float channel) { return static_cast<u8>(channel); });
}

}  // namespace plovix
