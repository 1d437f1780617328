#pragma once

#include <array>

#include "python/integers.hpp"
#include "transforms/records.hpp"

namespace plovix {

struct Pair {
    float x = 0;
    float y = 0;
};

/// Red, green, blue and alpha.
using Rgba = std::array<u8, 4>;

/// The values of `emitter_type`. Any other moves as `gravity_emitter` does, from wherever the particle was created.
inline constexpr i32 gravity_emitter = 0;
inline constexpr i32 radial_emitter = 1;

/// An emitter's numbers: the parameters of its effect, and its running state. Angles are in radians.
/// A particle draws each value from within its variance on either side. Nothing here is checked: any may be NaN.
struct EmitterFields {
    void calculate_emission_rate();
    /// Moves the emitter to an entity, and turns it and its offset with that entity.
    void place(const PositionStruct2D& position, const RotateStruct2D& rotation);
    /// Lets time pass, and gives the number of emissions that have fallen due. They are never due again.
    i32 take_due_emissions(float dt);
    bool is_at_limit() const { return active_particles >= number_of_particles; }

    float emit_angle_offset = 0;
    float emit_angle = 0;  // running state
    Pair current_pos;      // running state
    Pair pos_offset;
    float life_span = 1;
    i32 paused = 0;
    i32 emitter_type = gravity_emitter;
    i32 number_of_particles = 0;
    i32 active_particles = 0;  // running state
    float frame_time = 0;      // running state: the seconds that have not become particles yet
    Pair gravity;
    Pair pos_variance;
    float start_scale = 1;
    float emission_rate = 1;  // particles a second
    float start_scale_variance = 0;
    float end_scale = 0;
    float end_scale_variance = 0;
    float emit_angle_variance = 0;
    float start_rotation = 0;
    float start_rotation_variance = 0;
    float end_rotation = 0;
    float end_rotation_variance = 0;
    float life_span_variance = 0;
    float speed = 10;
    float speed_variance = 0;
    float radial_acceleration = 0;
    float radial_acceleration_variance = 0;
    float tangential_acceleration = 0;
    float tangential_acceleration_variance = 0;
    float max_radius = 25;
    float max_radius_variance = 0;
    float min_radius = 0;
    float rotate_per_second = 0;
    float rotate_per_second_variance = 0;
    Rgba start_color = {255, 255, 255, 255};
    Rgba start_color_variance = {};
    Rgba end_color = {255, 255, 255, 255};
    Rgba end_color_variance = {};
};

inline float to_radians(float degrees) { return static_cast<float>(degrees * 0.017453292519943295); }
inline float to_degrees(float radians) { return static_cast<float>(radians * 57.29577951308232); }

}  // namespace plovix
