// What each kind of renderer writes into a vertex.

#include "renderers/renderer_kinds.hpp"

#include "transforms/records.hpp"

namespace plovix {
namespace {

constinit const py::Global layout_4f{Renderer::python_module, "attrib_layout_4f"};
constinit const py::Global layout_7f{Renderer::python_module, "attrib_layout_7f"};
constinit const py::Global layout_4f4ub{Renderer::python_module, "attrib_layout_4f4ub"};

AttribLayout4F moved(const AttribLayout4F& model, const PositionStruct2D& position) {
    return {{model.pos[0] + position.x, model.pos[1] + position.y}, {model.uvs[0], model.uvs[1]}};
}

AttribLayout7F turned(const AttribLayout4F& model, const PositionStruct2D& position, const RotateStruct2D& rotation) {
    return {{model.pos[0], model.pos[1]}, {model.uvs[0], model.uvs[1]}, rotation.r, {position.x, position.y}};
}

AttribLayout8F tinted(const AttribLayout4F& model, const PositionStruct2D& position, const ColorStruct& tint) {
    const auto [r, g, b, a] = tint.color;
    return {{model.pos[0] + position.x, model.pos[1] + position.y}, {model.uvs[0], model.uvs[1]}, {r, g, b, a}};
}

}  // namespace

void Renderer::setup_batch_manager(Buffer& master_buffer) {
    build_batch_manager(master_buffer, frame_format<moved>(layout_4f));
}

void RotateRenderer::setup_batch_manager(Buffer& master_buffer) {
    build_batch_manager(master_buffer, frame_format<turned>(layout_7f));
}

void ColorRenderer::setup_batch_manager(Buffer& master_buffer) {
    build_batch_manager(master_buffer, frame_format<tinted>(layout_4f4ub));
}

}  // namespace plovix
