#pragma once

#include <cmath>

namespace plovix {

/// Runs `advance` once for each whole `step` in `time`, and gives the time that is left over.
/// Time is kept in single precision, so a backlog can be too large for a step to lessen it: that one is dropped.
template <class Advance>
float run_fixed_steps(float time, double step, Advance advance) {
    while (time >= step) {
        advance();
        const auto rest = static_cast<float>(time - step);
        time = rest < time ? rest : 0;
    }
    return std::isfinite(time) ? time : 0;
}

}  // namespace plovix
