#pragma once

#include "batching/attrib_layout.hpp"
#include "memory/block.hpp"

namespace plovix {

/// A GL buffer and the block that holds its data. The buffer is made at the first bind, and filled at every bind.
/// Only generating, updating, binding and unbinding need the GL context.
class GpuBank : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.rendering.gpubank";
    static constinit inline const py::Global VBOTargetException{python_module, "VBOTargetException"};
    static constinit inline const py::Global VBOUsageException{python_module, "VBOUsageException"};

    enum Flag : u16 { FLAG_NEEDS_GEN = 1, FLAG_HAS_ID = 4 };

    /// `usage` is "stream"; `target` is "array" or "elements".
    GpuBank(PXAttribLayout& attrib_layout, MemoryBlock& memory_block, const std::optional<py::Str>& usage,
            const std::optional<py::Str>& target);
    /// Leaves the GL buffer for Kivy to delete, and the block's memory taken.
    ~GpuBank() override;

    bool have_id() const { return flags_ & FLAG_HAS_ID; }
    void generate_buffer();
    void update_buffer();
    /// Leaves the buffer bound and filled and, for an array buffer, the shader's attributes pointed into it.
    void bind();
    void unbind() const;
    void return_memory() { memory_block_->remove_from_buffer(); }
    /// Forgets what was reserved and uploaded, but keeps the GL buffer.
    void clear();

    py::Str repr() const;

    MemoryBlock& memory_block() const { return *memory_block_; }
    u32 id() const { return id_; }
    /// How many bytes from the start of the block a bind uploads; at first, all.
    u32 data_size() const { return data_size_; }
    void set_data_size(u64 bytes);

    void references(py::Visitor& visit) override { visit(memory_block_, attrib_layout_); }

private:
    const py::Ref<MemoryBlock> memory_block_;
    u32 usage_ = 0;
    u32 id_ = 0;
    u16 flags_ = FLAG_NEEDS_GEN;
    u32 target_;
    u32 size_last_frame_ = 0;
    u32 data_size_;
    py::Ref<PXAttribLayout> attrib_layout_;
};

}  // namespace plovix
