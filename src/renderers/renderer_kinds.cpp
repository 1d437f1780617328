// What each kind of renderer writes into a vertex.

#include "renderers/renderer_kinds.hpp"

#include <bit>

#include "transforms/records.hpp"

namespace plovix {
namespace {

// Each layout object is paired below with the function whose returned record it describes, so a
// change to one of these records needs the same change in its layout.
constinit const py::Global layout_4f{Renderer::python_module, "attrib_layout_4f"};
constinit const py::Global layout_7f{Renderer::python_module, "attrib_layout_7f"};
constinit const py::Global layout_4f4ub{Renderer::python_module, "attrib_layout_4f4ub"};

AttribLayout4F moved(const AttribLayout4F& model, const PositionStruct2D& position) {
    // As one addition, which the compiler does not find by itself.
    using Floats [[gnu::vector_size(sizeof model)]] = float;
    // Lanes 0 and 1 are pos, 2 and 3 uvs, so the zeros keep uvs as they are. A corner at (-5, 10)
    // of an entity at (100, 50) becomes (95, 60).
    return std::bit_cast<AttribLayout4F>(std::bit_cast<Floats>(model) + Floats{position.x, position.y, 0, 0});
}

AttribLayout7F turned(const AttribLayout4F& model, const PositionStruct2D& position, const RotateStruct2D& rotation) {
    // The corner is passed on unmoved, followed by angle and position: 2 + 2 + 1 + 2 = 7 floats.
    return {{model.pos[0], model.pos[1]}, {model.uvs[0], model.uvs[1]}, rotation.r, {position.x, position.y}};
}

AttribLayout8F tinted(const AttribLayout4F& model, const PositionStruct2D& position, const ColorStruct& tint) {
    const auto [r, g, b, a] = tint.color;
    // The sum is done here as in `moved`, and the four colour bytes are passed on unscaled, from 0
    // to 255.
    const auto [pos, uvs] = moved(model, position);
    return {{pos[0], pos[1]}, {uvs[0], uvs[1]}, {r, g, b, a}};
}

}  // namespace

void Renderer::setup_batch_manager(Buffer& master_buffer) {
    build_batch_manager(master_buffer, frame_format<moved>(layout_4f),
                        "plovix_core.systems.renderers.Renderer.setup_batch_manager");
}

void RotateRenderer::setup_batch_manager(Buffer& master_buffer) {
    build_batch_manager(master_buffer, frame_format<turned>(layout_7f),
                        "plovix_core.systems.renderers.RotateRenderer.setup_batch_manager");
}

void ColorRenderer::setup_batch_manager(Buffer& master_buffer) {
    build_batch_manager(master_buffer, frame_format<tinted>(layout_4f4ub),
                        "plovix_core.systems.renderers.ColorRenderer.setup_batch_manager");
}

}  // namespace plovix
