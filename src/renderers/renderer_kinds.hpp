#pragma once

#include "renderers/renderer.hpp"

namespace plovix {

/// A `Renderer` under another name.
class PhysicsRenderer : public Renderer {};

/// Leaves moving and turning to its shader: each vertex carries the entity's position and rotation.
class RotateRenderer : public Renderer {
protected:
    void setup_batch_manager(Buffer& master_buffer) override;
};

/// Each vertex carries the entity's colour.
class ColorRenderer : public Renderer {
protected:
    void setup_batch_manager(Buffer& master_buffer) override;
};

}  // namespace plovix
