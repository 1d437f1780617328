#pragma once

// The vertex records of the built-in layouts, as the GPU reads them.

#include "python/integers.hpp"

namespace plovix {

/// "attrib_layout_4f"; also how the vertices of every model that a renderer draws begin.
struct AttribLayout4F {
    float pos[2];
    float uvs[2];
};
static_assert(sizeof(AttribLayout4F) == 16 && offsetof(AttribLayout4F, uvs) == 8);

/// "attrib_layout_7f"
struct AttribLayout7F {
    float pos[2];
    float uvs[2];
    float rot;
    float center[2];
};
static_assert(sizeof(AttribLayout7F) == 28 && offsetof(AttribLayout7F, uvs) == 8);
static_assert(offsetof(AttribLayout7F, rot) == 16 && offsetof(AttribLayout7F, center) == 20);

/// "attrib_layout_4f4ub"
struct AttribLayout8F {
    float pos[2];
    float uvs[2];
    u8 vColor[4];
};
static_assert(sizeof(AttribLayout8F) == 20 && offsetof(AttribLayout8F, uvs) == 8);
static_assert(offsetof(AttribLayout8F, vColor) == 16);

}  // namespace plovix
