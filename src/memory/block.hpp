#pragma once

#include "memory/buffer.hpp"
#include "memory/record_kind.hpp"

namespace plovix {

/// A `Buffer` whose area is a run of another. Only `remove_from_buffer` gives the run back; destruction does not.
class MemoryBlock : public Buffer {
public:
    static constexpr const char* python_module = "plovix_core.memory_handlers.block";

    using Buffer::Buffer;

    /// Reserves `size_in_blocks` of the master's blocks. If it throws, nothing has changed.
    std::byte* allocate_memory_with_buffer(Buffer& master);
    /// Leaves the block without memory; does nothing when it has none.
    void remove_from_buffer();

    const py::Ref<Buffer>& master_buffer() const { return master_buffer_; }
    u32 master_index() const { return master_index_; }
    Buffer& root() override { return master_buffer_ ? master_buffer_->root() : *this; }

    /// Declares what the block holds, for good. Raises if such records do not fit it, or if it holds another kind.
    void hold_records(const RecordKind& kind);
    const std::optional<RecordKind>& record_kind() const { return record_kind_; }

    // The master is never taken away by the collector, since `data` points into it.
    void references(py::Visitor& visit) override { visit(std::as_const(master_buffer_)); }

private:
    /// Less than `real_size` when the master's blocks are smaller than they were said to be.
    u64 held_bytes() const;

    py::Ref<Buffer> master_buffer_;
    u32 master_index_ = 0;
    std::optional<RecordKind> record_kind_;
};

/// A block of `count` elements of `type_size` bytes, carved from a master that counts in bytes.
py::Ref<MemoryBlock> carve(Buffer& master, u32 count, u32 type_size);

}  // namespace plovix
