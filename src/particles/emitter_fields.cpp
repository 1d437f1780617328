#include "particles/emitter_fields.hpp"

#include <cmath>
#include <limits>

namespace plovix {

void EmitterFields::calculate_emission_rate() {
    constexpr double too_short_to_emit = 0.001;
    const double seconds = life_span;
    emission_rate = seconds <= too_short_to_emit ? 0 : static_cast<float>(number_of_particles / seconds);
}

void EmitterFields::place(const PositionStruct2D& position, const RotateStruct2D& rotation) {
    emit_angle = to_radians(rotation.r) + emit_angle_offset;
    const auto cos = static_cast<float>(std::cos(double{emit_angle}));
    const auto sin = static_cast<float>(std::sin(double{emit_angle}));
    const auto [x, y] = pos_offset;
    current_pos = {(cos * x + position.x) - sin * y, (x * sin + cos * y) + position.y};
}

i32 EmitterFields::take_due_emissions(float dt) {
    if (!(emission_rate > 0) || !(dt >= 0)) {
        return 0;
    }
    const float elapsed = frame_time + dt;
    const float interval = 1 / emission_rate;
    const float intervals = elapsed / interval;
    if (!(std::abs(intervals) < 0x1p31f)) {
        frame_time = 0;
        return intervals > 0 ? std::numeric_limits<i32>::max() : 0;
    }
    const auto due = static_cast<i32>(intervals);
    // The interval of a very slow emitter is infinite, and that times zero is NaN.
    frame_time = due == 0 ? elapsed : elapsed - interval * static_cast<float>(due);
    return due;
}

}  // namespace plovix
