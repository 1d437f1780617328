#pragma once

// How a particle is born and how it moves. Saved effects are tuned to this arithmetic: keep the order of the random
// draws, the order of the operations and the precision of each.

#include "particles/emitter_fields.hpp"

namespace plovix {

class ParticleEmitter;

/// Each delta is a change per second. The default values are those of a cleared slot.
struct ParticleStruct {
    u32 entity_id = no_index;
    float current_time = 0;
    float total_time = 0;
    Pair start_pos;
    Pair velocity;
    float radial_acceleration = 0;
    float tangential_acceleration = 0;
    float emit_radius = 0;
    float emit_radius_delta = 0;  // by which the radius shrinks
    float emit_rotation = 0;
    float emit_rotation_delta = 0;
    float rotation_delta = 0;
    float scale_delta = 0;
    u32 component_index = no_index;
    ParticleEmitter* emitter = nullptr;  // set only through `EmitterHolds`
    std::array<float, 4> color_delta = {};
    std::array<float, 4> color = {255, 255, 255, 255};

    /// Also true once a game has made either time NaN.
    bool has_ended() const { return !(current_time < total_time); }
};

static_assert(sizeof(ParticleStruct) == 104 && offsetof(ParticleStruct, scale_delta) == 56);
static_assert(offsetof(ParticleStruct, emitter) == 64 && offsetof(ParticleStruct, color) == 88);

/// The records of one particle entity.
struct ParticleRecords {
    ParticleStruct& particle;
    PositionStruct2D& position;
    RotateStruct2D& rotation;
    ScaleStruct2D& scale;
    ColorStruct& tint;
};

/// Draws a new particle's values from the C library's `rand`; the ids and the `emitter` are left alone.
/// Throws `std::invalid_argument`, with nothing changed, if no lifetime that it could draw is above 0.
void spawn_particle(const ParticleRecords& records, const EmitterFields& emitter);

/// Moves, turns, scales and fades a particle for `dt` seconds, or for what is left of its life.
void advance_particle(const ParticleRecords& records, const EmitterFields& emitter, float dt);

}  // namespace plovix
