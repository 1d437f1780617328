#pragma once

#include "memory/block.hpp"

namespace plovix {

/// A model's vertices, or its indices: a run of equal elements, carved from a buffer and given back to it.
class ModelStore {
public:
    /// The elements start zeroed. A buffer that cannot give them the alignment is refused.
    ModelStore(Buffer& buffer, u32 count, u32 element_size, u32 alignment);
    ModelStore(const ModelStore&) = delete;
    ~ModelStore() { release(); }

    /// Moves to a new block, which must fit beside the old one. If it throws, nothing has changed.
    void resize(u32 count);
    /// Gives the block back ahead of destruction.
    void release() { block_->remove_from_buffer(); }

    std::byte* data() const { return data_; }
    u32 count() const { return count_; }
    u32 element_size() const { return element_size_; }
    std::size_t byte_size() const { return std::size_t{count_} * element_size_; }
    MemoryBlock& block() const { return *block_; }

    // Never taken away by the collector, since `data` points into them.
    void references(py::Visitor& visit) const { visit(block_, buffer_); }

private:
    py::Ref<MemoryBlock> carve_zeroed(u32 count) const;

    u32 count_;
    u32 element_size_;
    u32 alignment_;
    py::Ref<Buffer> buffer_;
    py::Ref<MemoryBlock> block_;
    std::byte* data_;  // the block's, kept here to spare the renderers a cache miss for each model
};

}  // namespace plovix
