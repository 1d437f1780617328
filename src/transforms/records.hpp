#pragma once

// The records that renderers and particles read in place. Their default values are those of a cleared slot.

#include <array>

#include "python/integers.hpp"

namespace plovix {

/// Of the entity's centre.
struct PositionStruct2D {
    u32 entity_id = no_index;
    float x = 0;
    float y = 0;
};

/// About the entity's centre, in degrees; a particle's is in radians.
struct RotateStruct2D {
    u32 entity_id = no_index;
    float r = 0;
};

struct ScaleStruct2D {
    u32 entity_id = no_index;
    float sx = 1;
    float sy = 1;
};

/// Red, green, blue and alpha.
struct ColorStruct {
    u32 entity_id = no_index;
    std::array<u8, 4> color = {255, 255, 255, 255};
};

static_assert(sizeof(PositionStruct2D) == 12 && offsetof(PositionStruct2D, x) == 4);
static_assert(sizeof(RotateStruct2D) == 8 && offsetof(RotateStruct2D, r) == 4);
static_assert(sizeof(ScaleStruct2D) == 12 && offsetof(ScaleStruct2D, sx) == 4);
static_assert(sizeof(ColorStruct) == 8 && offsetof(ColorStruct, color) == 4);

}  // namespace plovix
