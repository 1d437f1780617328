#pragma once

#include "batching/gpu_bank.hpp"

namespace plovix {

/// One slot of a batch's frame ring: a buffer of 16-bit indices, at first empty, and a buffer of vertices.
class FixedFrameData : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.rendering.cycle_records";

    FixedFrameData(MemoryBlock& index_block, MemoryBlock& vertex_block, PXAttribLayout& attrib_layout)
        : index_vbo_(py::make<GpuBank>(attrib_layout, index_block, py::Str("stream"), py::Str("elements"))),
          vertex_vbo_(py::make<GpuBank>(attrib_layout, vertex_block, py::Str("stream"), py::Str("array"))) {
        index_vbo_->set_data_size(0);
    }

    void return_memory() {
        index_vbo_->return_memory();
        vertex_vbo_->return_memory();
    }
    void clear() {
        index_vbo_->clear();
        vertex_vbo_->clear();
    }

    /// The batch that draws the frame may clear it, and so empty the room that slot 0 keeps: one batch has it.
    bool in_a_batch() const { return in_a_batch_; }
    void join_batch() { in_a_batch_ = true; }

    GpuBank& index_vbo() const { return *index_vbo_; }
    GpuBank& vertex_vbo() const { return *vertex_vbo_; }

    void references(py::Visitor& visit) override { visit(index_vbo_, vertex_vbo_); }

private:
    const py::Ref<GpuBank> index_vbo_;
    const py::Ref<GpuBank> vertex_vbo_;
    bool in_a_batch_ = false;
};

}  // namespace plovix
