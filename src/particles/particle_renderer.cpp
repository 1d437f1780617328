/*
 * Gives the particle renderer its vertex format: `particle_vertex` joins one vertex of the model
 * with a particle's records, and `setup_batch_manager` builds the batches with it.
 */
#include "particles/particle_renderer.hpp"

#include "particles/particle_vertex.hpp"
#include "transforms/records.hpp"

namespace plovix {
namespace {

constinit const py::Global layout{ParticleRenderer::python_module, "attrib_layout_9f4ub"};

AttribLayout9F4UB particle_vertex(const AttribLayout4F& model, const PositionStruct2D& position,
                                  const ScaleStruct2D& scale, const RotateStruct2D& rotation, const ColorStruct& tint) {
    const auto [r, g, b, a] = tint.color;
    // The model's position passes through unchanged, with the particle's centre, scale and
    // rotation beside it; nothing is transformed here.
    return {.pos = {model.pos[0], model.pos[1]},
            .uvs = {model.uvs[0], model.uvs[1]},
            .center = {position.x, position.y},
            .scale = {scale.sx, scale.sy},
            .v_color = {r, g, b, a},
            .rotate = rotation.r};
}

}  // namespace

void ParticleRenderer::setup_batch_manager(Buffer& master_buffer) {
    build_batch_manager(master_buffer, frame_format<particle_vertex>(layout),
                        "plovix_particles.spark_painters.ParticleRenderer.setup_batch_manager");
}

}  // namespace plovix
