#pragma once

#include "python/python.hpp"

namespace plovix {

/// "attrib_layout_9f4ub": a corner of the model, with all that the shader needs to place, size, turn and tint it.
struct AttribLayout9F4UB {
    float pos[2];
    float uvs[2];
    float center[2];
    float scale[2];
    u8 v_color[4];
    float rotate;
};
static_assert(sizeof(AttribLayout9F4UB) == 40 && offsetof(AttribLayout9F4UB, uvs) == 8);
static_assert(offsetof(AttribLayout9F4UB, center) == 16 && offsetof(AttribLayout9F4UB, scale) == 24);
static_assert(offsetof(AttribLayout9F4UB, v_color) == 32 && offsetof(AttribLayout9F4UB, rotate) == 36);

/// The list of its attributes. Importing that module registers the layout, which must precede a world's `allocate`.
inline constinit const py::Global attrib_layout_9f4ub{"plovix_particles.spark_layouts", "attrib_layout_9f4ub"};

}  // namespace plovix
