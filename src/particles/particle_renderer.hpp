#pragma once

#include "renderers/renderer.hpp"

namespace plovix {

/// Leaves placing, sizing, turning and tinting to its shader: each vertex carries the particle's own values.
class ParticleRenderer : public Renderer {
public:
    static constexpr const char* python_module = "plovix_particles.spark_painters";

protected:
    void setup_batch_manager(Buffer& master_buffer) override;
};

}  // namespace plovix
